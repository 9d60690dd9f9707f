// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/archive_search_filter.h"

#include "export/archive_search.h"

namespace quellon {

ArchiveSearchFilter::ArchiveSearchFilter(const IniAccess& ini, SummaryOf summaryOf,
                                         QObject* parent)
    : QSortFilterProxyModel(parent), ini_(ini), summaryOf_(std::move(summaryOf)) {
    SetLanguage({});
}

void ArchiveSearchFilter::SetLanguage(const QString& languageFilePath) {
    texts_.reset();
    language_ = std::make_unique<LanguageTexts>(ini_, languageFilePath);
    texts_ = std::make_unique<CachedTexts>(*language_);
    invalidateFilter();
}

void ArchiveSearchFilter::SetSearch(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    invalidateFilter();
}

bool ArchiveSearchFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (text_.trimmed().isEmpty()) {
        return true;
    }
    const ArchivedReadSummary* read = summaryOf_(sourceRow, sourceParent);
    return read != nullptr && MatchesArchiveSearch(*read, text_, *texts_);
}

}  // namespace quellon
