// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/earlier_reads/archive_search_filter.h"

#include "archive/listing/archive_search.h"

namespace quellon {

// Makes the texts a search looks in and hides the rows that do not match. ArchiveSearchFilter
// splits the typed text into words once, in SetSearch, then fetches each row's text through
// searchTextOf_ as the base class filters.
ReadSearchTexts MakeSearchTexts(const ArchivedReadSummary& read, std::string_view dateSeparator) {
    ReadSearchTexts texts{ArchiveSearchText(read, dateSeparator), {}};
    ArchivedReadSummary one;
    one.Read = read.Read;
    one.Job = read.Job;
    one.Instrument = read.Instrument;
    for (const ArchivedSeries& series : read.Series) {
        // Replaces the series before, so a read with three series gives three texts, each with the
        // same job and instrument.
        one.Series = {series};
        texts.Series.push_back(ArchiveSearchText(one, dateSeparator));
    }
    return texts;
}

ArchiveSearchFilter::ArchiveSearchFilter(SearchTextOf searchTextOf, QObject* parent)
    : QSortFilterProxyModel(parent), searchTextOf_(std::move(searchTextOf)) {}

void ArchiveSearchFilter::SetSearch(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    words_ = ArchiveSearchWords(text);
    invalidateFilter();
}

bool ArchiveSearchFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (words_.isEmpty()) {
        return true;
    }
    const QString* searchText = searchTextOf_(sourceRow, sourceParent);
    return searchText != nullptr && MatchesArchiveSearch(*searchText, words_);
}

}  // namespace quellon
