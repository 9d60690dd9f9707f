// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/driver_tools.h"

#include <QFileInfo>
#include <QProcess>

#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

void ShowToolError(std::string_view key, const LanguageTexts& texts, UserDialogs& dialogs) {
    const std::string text = texts.Text("usb", key);
    const std::string title = texts.Text("usb", "error");
    dialogs.ShowMessage(text, title, UserDialogs::Icon::Critical, UserDialogs::Buttons::Ok);
}

}  // namespace

qint64 StartDetachedProgram(const QString& program, const QString& workingFolder) {
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {}, workingFolder, &pid)) {
        return 0;
    }
    return pid;
}

DriverToolResult RunDriverTool(const DriverTool& tool, const QString& programFolder,
                               const LanguageTexts& texts, UserDialogs& dialogs,
                               const ProgramStarter& start) {
    const std::string question = texts.Text("usb", tool.QuestionKey);
    const std::string header = texts.Text("usb", "header");
    if (dialogs.ShowMessage(question, header, UserDialogs::Icon::Information,
                            UserDialogs::Buttons::YesNo) != UserDialogs::Answer::Yes) {
        return DriverToolResult::Declined;
    }

    const QString program = programFolder + QLatin1Char('/') +
                            QString::fromLatin1(tool.ProgramName.data(),
                                                static_cast<qsizetype>(tool.ProgramName.size()));

    if (!QFileInfo::exists(program)) {
        ShowToolError(tool.MissingKey, texts, dialogs);
        return DriverToolResult::Missing;
    }
    if (start(program, programFolder) == 0) {
        ShowToolError(tool.StartFailedKey, texts, dialogs);
        return DriverToolResult::StartFailed;
    }
    return DriverToolResult::Started;
}

}  // namespace quellon
