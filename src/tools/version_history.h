// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QString>

namespace quellon {

class LanguageTexts;
class UserDialogs;

// Opens a document with the user's viewer; false when no viewer could be found
// or started.
using DocumentOpener = std::function<bool(const QString& path)>;

enum class VersionHistoryResult { Missing, Opened, NoViewer };

// Opens programFolder + "/history.txt" with the user's viewer. A missing file
// is left alone without a message; a missing viewer gets the "open_error" box.
VersionHistoryResult ShowVersionHistory(const QString& programFolder, const LanguageTexts& texts,
                                        UserDialogs& dialogs, const DocumentOpener& open);

}  // namespace quellon
