// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include <QString>
#include <QStringList>

#include "files/file_reason.h"
#include "files/output_target.h"
#include "series/cached_texts.h"
#include "session/conversation_outcome.h"
#include "settings/language_texts.h"

namespace quellon::cli {

// What a command says about its work, in its language: section "cli" of the
// language file for the command's own sentences, section "dialog" for why a
// file or the instrument failed, in the window's words. Each text is looked up
// once: a progress line comes many times, and a missing text is reported once.
class CommandMessages {
public:
    explicit CommandMessages(const LanguageTexts& texts) : texts_(texts) {}
    CommandMessages(const CommandMessages&) = delete;
    CommandMessages& operator=(const CommandMessages&) = delete;

    // The text of `key` with `values` in place of "%1", "%2", ...; a value that
    // holds such a mark itself is put in as it is.
    QString Text(std::string_view key, const QStringList& values = {}) const;

    QString Reason(const FileReason& reason) const;
    // Why a conversation failed, with the port's own words where the window
    // shows them too.
    QString Failure(const ConversationOutcome& outcome) const;

    // "cannot write FILE: reason", and the same for an output a job refuses.
    QString CannotWrite(const QString& path, const FileReason& reason) const;
    QString Refused(const QString& path, const OutputRefusal& refusal) const;

private:
    mutable CachedTexts texts_;
};

}  // namespace quellon::cli
