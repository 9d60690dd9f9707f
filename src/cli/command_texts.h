// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_messages.h"
#include "cli/stderr_dialogs.h"
#include "cli/value_option_args.h"
#include "series/cached_texts.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

namespace quellon::cli {

// The texts of a command: settings.ini read with its messages on stderr, what
// the options left open filled in from it (FillFromSettings), the language
// file's texts (those it lacks from the shipped files beside the program), also
// looked up once each for a listing, and the command's messages in that
// language.
class CommandTexts {
public:
    explicit CommandTexts(ValueSettings& settings);
    // For a command that shows no values: `languageFile` from --language, or
    // empty for the one of the settings.
    explicit CommandTexts(const QString& languageFile);
    CommandTexts(const CommandTexts&) = delete;
    CommandTexts& operator=(const CommandTexts&) = delete;

    const LanguageTexts& Language() const { return language_; }
    CachedTexts& Cached() { return cached_; }
    const CommandMessages& Messages() const { return messages_; }

private:
    StderrDialogs dialogs_;
    IniAccess ini_;
    LanguageTexts language_;
    CachedTexts cached_;
    CommandMessages messages_;
};

}  // namespace quellon::cli
