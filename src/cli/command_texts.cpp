// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_texts.h"

#include <QCoreApplication>

namespace quellon::cli {

namespace {

// The settings are filled in first: the language file is one of them.
const QString& FilledLanguageFile(ValueSettings& settings, const IniAccess& ini) {
    FillFromSettings(settings, ini);
    return settings.LanguageFile;
}

// The shipped language files beside the program hold the texts a language file
// lacks, a --language file's too.
QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

}  // namespace

CommandTexts::CommandTexts(ValueSettings& settings)
    : ini_(dialogs_, ProgramFolder()),
      language_(ini_, FilledLanguageFile(settings, ini_)),
      cached_(language_),
      messages_(language_) {}

CommandTexts::CommandTexts(const QString& languageFile)
    : ini_(dialogs_, ProgramFolder()),
      language_(ini_, languageFile.isEmpty() ? SettingsLanguageFile(ini_) : languageFile),
      cached_(language_),
      messages_(language_) {}

}  // namespace quellon::cli
