// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/common/qt_user_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include "settings/ansi_text.h"

namespace quellon {

namespace {

QMessageBox::Icon ToQtIcon(UserDialogs::Icon icon) {
    switch (icon) {
        case UserDialogs::Icon::Information:
            return QMessageBox::Information;
        case UserDialogs::Icon::Question:
            return QMessageBox::Question;
        case UserDialogs::Icon::Exclamation:
            return QMessageBox::Warning;
        case UserDialogs::Icon::Critical:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(UserDialogs::Buttons buttons) {
    switch (buttons) {
        case UserDialogs::Buttons::Ok:
            return QMessageBox::Ok;
        case UserDialogs::Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case UserDialogs::Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
    }
    return QMessageBox::Ok;
}

UserDialogs::Answer FromQtButton(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return UserDialogs::Answer::Ok;
        case QMessageBox::Yes:
            return UserDialogs::Answer::Yes;
        case QMessageBox::No:
            return UserDialogs::Answer::No;
        default:
            return UserDialogs::Answer::Cancel;
    }
}

std::optional<QString> ChosenPath(const QString& path) {
    // QFileDialog reports a cancel as an empty path.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

UserDialogs::Answer QtUserDialogs::ShowMessage(const std::string& text, const std::string& title,
                                               Icon icon, Buttons buttons) {
    QMessageBox box(ToQtIcon(icon), AnsiToUnicode(title), AnsiToUnicode(text), ToQtButtons(buttons),
                    parent_);
    return FromQtButton(box.exec());
}

std::optional<QString> QtUserDialogs::OpenFileDialog(const std::string& filter,
                                                     const QString& folder) {
    return ChosenPath(
        QFileDialog::getOpenFileName(parent_, {}, folder, QtFileFilter(AnsiToUnicode(filter))));
}

std::optional<QString> QtUserDialogs::SaveFileDialog(const std::string& filter,
                                                     const QString& suggested) {
    // The program asks its own overwrite question, on the name with its
    // extension, so the dialog must not.
    QString chosenFilter;
    const QString path =
        QFileDialog::getSaveFileName(parent_, {}, suggested, QtFileFilter(AnsiToUnicode(filter)),
                                     &chosenFilter, QFileDialog::DontConfirmOverwrite);
    return ChosenPath(path.isEmpty() ? path : WithFilterExtension(path, chosenFilter));
}

QString QtFileFilter(const QString& filter) {
    if (!filter.contains(u'|')) {
        return filter;
    }
    // "Description|patterns|Description|patterns" pairs become "Description (patterns);;...".
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        entries << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

QString WithFilterExtension(const QString& path, const QString& chosenFilter) {
    if (QFileInfo(path).fileName().contains(u'.')) {
        return path;
    }
    static const QRegularExpression kExtension(QStringLiteral(R"(\*\.(\w+))"));
    const QRegularExpressionMatch found = kExtension.match(chosenFilter);
    return found.hasMatch() ? path + u'.' + found.captured(1) : path;
}

}  // namespace quellon
