// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_messages.h"

#include <QDir>

#include "files/file_reason_text.h"
#include "settings/ansi_text.h"

namespace quellon::cli {

QString CommandMessages::Text(std::string_view key, const QStringList& values) const {
    const QString text = AnsiToUnicode(texts_.Text("cli", key));
    QString out;
    out.reserve(text.size());
    // One pass, so that a file name holding "%2" is never filled in again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // One digit is read after the mark, so the marks run from %1 to %9 and "%10" is value 1
        // followed by "0". digitValue gives -1 for a character that is no digit. A mark without a
        // value stays as written: with one value, "%2" is copied through.
        const int n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (c == u'%' && n >= 1 && n <= values.size()) {
            out += values[n - 1];
            // Skips the digit; the loop's own step then moves past it.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString CommandMessages::Reason(const FileReason& reason) const {
    return AnsiToUnicode(FileReasonText(
        [this](std::string_view key) { return texts_.Text("dialog", key); }, reason));
}

QString CommandMessages::Failure(const ConversationOutcome& outcome) const {
    // An outcome without a reason key is reported as "stopped".
    const char* key = ConversationReasonKey(outcome.Failure);
    if (key == nullptr) {
        return Text("stopped");
    }
    QString text = AnsiToUnicode(texts_.Text("dialog", key));
    // Only an unavailable port brings words of its own, added after a space.
    if (outcome.Failure == ConversationFailure::PortUnavailable && !outcome.PortDetail.isEmpty()) {
        text += u' ' + outcome.PortDetail;
    }
    return text;
}

QString CommandMessages::CannotWrite(const QString& path, const FileReason& reason) const {
    return Text("cannot_write", {QDir::toNativeSeparators(path), Reason(reason)});
}

QString CommandMessages::Refused(const QString& path, const OutputRefusal& refusal) const {
    // A failed Reason is a file error; otherwise the output is the input file named in the
    // refusal.
    if (refusal.Reason.Failed()) {
        return CannotWrite(path, refusal.Reason);
    }
    return Text("is_input",
                {QDir::toNativeSeparators(path), QDir::toNativeSeparators(refusal.Input)});
}

}  // namespace quellon::cli
