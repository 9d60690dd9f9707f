// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "export/archive_listing.h"
#include "export/cached_texts.h"

namespace quellon {

// Whether an archived read matches what was typed into a search: every word
// of text (split at blanks, letter case ignored) is found in one of its
// measuring points, its job fields (customer, site, technician, remarks), its
// adapter's serial number or description, or a date: the moment of the read
// or the first or last record of one of its series, each as the lists show it
// (the language's date form) and as ISO 8601 ("2026-03-14 09:30:00"). Blank
// text matches every read; a file that is no data file matches by its moment.
bool MatchesArchiveSearch(const ArchivedReadSummary& read, const QString& text, CachedTexts& texts);

// The same in two steps for a list that is searched at every keystroke: the
// text a read is searched in, made once per read (and language), and the words
// of what was typed looked for in it.
QString ArchiveSearchText(const ArchivedReadSummary& read, CachedTexts& texts);
QStringList ArchiveSearchWords(const QString& text);
bool MatchesArchiveSearch(const QString& searchText, const QStringList& words);

}  // namespace quellon
