// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quellon::test {

// The locales our users have (de_DE.UTF-8, nl_NL.UTF-8, en_US.UTF-8), made
// with localedef into a private folder of this user, since build machines
// generate none of them. Returns that folder for LOCPATH, or an empty string
// when localedef could not make the locale (the caller fails).
inline QString UsersLocaleFolder(const QString& name) {
    QString folder = QDir::temp().filePath(QStringLiteral("quellon-test-locales-%1").arg(getuid()));
    const QString target = folder + '/' + name;
    if (QFileInfo(target + QStringLiteral("/LC_NUMERIC")).exists()) {
        return folder;
    }
    QDir().mkpath(folder);
    // Made beside its place and renamed there, so that test programs running at
    // once never see half a locale.
    QTemporaryDir made(folder + QStringLiteral("/making-XXXXXX"));
    const QString language = name.section('.', 0, 0);
    const QString charmap = name.section('.', 1);
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), language, QStringLiteral("-f"), charmap,
                     made.path() + QStringLiteral("/locale")});
    localedef.waitForFinished(120000);
    if (!QFileInfo(made.path() + QStringLiteral("/locale/LC_NUMERIC")).exists()) {
        return {};
    }
    QDir().rename(made.path() + QStringLiteral("/locale"), target);
    return QFileInfo(target + QStringLiteral("/LC_NUMERIC")).exists() ? folder : QString();
}

// Sets a category of the C library's locale (LC_NUMERIC, or LC_ALL as a
// desktop session does) to one of our users' for the lifetime of the object,
// LOCPATH pointing at the private folder, and back to what it was after.
class UsersLocale {
public:
    explicit UsersLocale(const QString& name, int category = LC_NUMERIC) : category_(category) {
        const char* before = std::setlocale(category, nullptr);
        before_ = before != nullptr ? before : "C";
        const QString folder = UsersLocaleFolder(name);
        if (folder.isEmpty()) {
            return;
        }
        setenv("LOCPATH", QFile::encodeName(folder).constData(), 1);
        set_ = std::setlocale(category, name.toLatin1().constData()) != nullptr;
    }
    ~UsersLocale() { std::setlocale(category_, before_.c_str()); }
    UsersLocale(const UsersLocale&) = delete;
    UsersLocale& operator=(const UsersLocale&) = delete;

    // False when the locale could not be made or set.
    bool IsSet() const { return set_; }

private:
    int category_;
    std::string before_;
    bool set_ = false;
};

}  // namespace quellon::test
