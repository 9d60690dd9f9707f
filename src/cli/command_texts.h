// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/export_settings.h"
#include "cli/stderr_dialogs.h"
#include "export/cached_texts.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

namespace quellon::cli {

// The texts a command shows values in: settings.ini read with its messages on
// stderr, what the options left open filled in from it (FillFromSettings), and
// the language file's texts, also looked up once each for a listing.
class CommandTexts {
public:
    explicit CommandTexts(ValueSettings& settings);
    CommandTexts(const CommandTexts&) = delete;
    CommandTexts& operator=(const CommandTexts&) = delete;

    const LanguageTexts& Language() const { return language_; }
    CachedTexts& Cached() { return cached_; }

private:
    StderrDialogs dialogs_;
    IniAccess ini_;
    LanguageTexts language_;
    CachedTexts cached_;
};

}  // namespace quellon::cli
