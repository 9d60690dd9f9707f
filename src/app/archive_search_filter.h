// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QSortFilterProxyModel>
#include <QString>

#include "export/archive_listing.h"
#include "export/cached_texts.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

namespace quellon {

// Shows the rows of a list of the archive whose read matches what was typed
// into the search, as MatchesArchiveSearch decides (the same matching as
// `quellon reads --search`), and sorts them.
class ArchiveSearchFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // What a row of the source stands for: a read, or a read cut down to one
    // series; nullptr for a row that only groups others, which shows when one
    // of them does.
    using SummaryOf = std::function<const ArchivedReadSummary*(int sourceRow,
                                                               const QModelIndex& sourceParent)>;

    ArchiveSearchFilter(const IniAccess& ini, SummaryOf summaryOf, QObject* parent);

    // Dates are matched as this language writes them.
    void SetLanguage(const QString& languageFilePath);
    void SetSearch(const QString& text);
    const QString& Search() const { return text_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    const IniAccess& ini_;
    SummaryOf summaryOf_;
    QString text_;
    // Looked up once for each language, not at each row.
    std::unique_ptr<LanguageTexts> language_;
    std::unique_ptr<CachedTexts> texts_;
};

}  // namespace quellon
