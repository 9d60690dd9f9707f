// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_location.h"

#include <unistd.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quellon {

namespace {

constexpr const char* kSettingsName = "settings.ini";

bool MayWrite(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Replacing the file goes through a temporary file in its folder, so both
// must be writable.
bool MayReplace(const QString& file) {
    return MayWrite(QFileInfo(file).absolutePath()) && (!QFileInfo::exists(file) || MayWrite(file));
}

// Copies the shipped file to the user's place in one step: a half-written copy
// never takes the place of the user's settings.
bool Seed(const QString& shipped, const QString& userFile) {
    QFile source(shipped);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError ||
        !QDir().mkpath(QFileInfo(userFile).absolutePath())) {
        return false;
    }
    QSaveFile out(userFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// A folder from the environment as a file name, or nullopt when its bytes
// have no exact file name here (they are not UTF-8): a lossy name would be
// another folder.
std::optional<QString> EnvironmentFolder(const char* variable) {
    const QByteArray bytes = qgetenv(variable);
    QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes) {
        return std::nullopt;
    }
    return name;
}

// An XDG base folder: the variable when it holds an absolute path, else its
// default below the home folder; nullopt when the folder has no exact name.
std::optional<QString> XdgFolder(const char* variable, const QString& belowHome) {
    std::optional<QString> xdg = EnvironmentFolder(variable);
    if (xdg && QDir::isAbsolutePath(*xdg)) {
        return xdg;
    }
    if (!xdg && !qgetenv(variable).isEmpty() && qgetenv(variable).startsWith('/')) {
        return std::nullopt;
    }
    const std::optional<QString> home = EnvironmentFolder("HOME");
    return home ? std::optional(*home + belowHome) : std::nullopt;
}

}  // namespace

QString SettingsFilePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kSettingsName));
}

bool IsInstalledProgramFolder(const QString& programFolder) {
    return QFileInfo(QDir(programFolder).filePath(QString::fromLatin1(kInstalledMarkName)))
        .isFile();
}

QString UserConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")).value_or(QString());
}

std::optional<QString> UserDataHome() {
    return XdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

std::optional<QString> UserStateHome() {
    return XdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
}

std::optional<QString> UserCacheHome() {
    return XdgFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

QString ActiveSettingsFile(const QString& programFolder) {
    return ActiveSettingsFile(programFolder, UserConfigHome());
}

QString ActiveSettingsFile(const QString& programFolder, const QString& configHome) {
    QString shipped = SettingsFilePath(programFolder);
    const bool mayReplaceShipped = MayReplace(shipped);
    // Without a configuration folder that can be named, the shipped file is
    // all there is.
    if ((mayReplaceShipped && !IsInstalledProgramFolder(programFolder)) || configHome.isEmpty()) {
        return shipped;
    }
    QString user =
        QDir(configHome)
            .filePath(QStringLiteral("quellon-view/") + QString::fromLatin1(kSettingsName));
    if (QFileInfo::exists(user)) {
        return user;
    }
    // Without a shipped file there is nothing to copy; the user's file starts
    // with the first setting written.
    if (!QFileInfo::exists(shipped) || Seed(shipped, user)) {
        return user;
    }
    // No copy: the shipped file is read only where writing it would be refused.
    return mayReplaceShipped ? user : shipped;
}

QString LanguageFileFor(const QString& programFolder, const QString& name) {
    if (QDir::isAbsolutePath(name)) {
        return name;
    }
    return programFolder + QLatin1Char('/') + name;
}

}  // namespace quellon
