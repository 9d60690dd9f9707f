// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include "archive/listing/archive_listing.h"

namespace quellon {

// What a search looks in (ArchiveSearchText), made once for each listing and
// language: for a read, and for each of its series that read cut down to the
// series.
struct ReadSearchTexts {
    QString Read;
    std::vector<QString> Series;  // in the order of the read's series
};
ReadSearchTexts MakeSearchTexts(const ArchivedReadSummary& read, std::string_view dateSeparator);

// Shows the rows of a list of the archive whose read (or series) matches what
// was typed into the search, as MatchesArchiveSearch decides (the matching of
// `quellon reads --search`), and sorts them.
class ArchiveSearchFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // What the search looks in for a row of the source; nullptr for a row
    // that only groups others, which shows when one of them does.
    using SearchTextOf =
        std::function<const QString*(int sourceRow, const QModelIndex& sourceParent)>;

    ArchiveSearchFilter(SearchTextOf searchTextOf, QObject* parent);

    void SetSearch(const QString& text);
    const QString& Search() const { return text_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    SearchTextOf searchTextOf_;
    QString text_;
    QStringList words_;  // of text_, split once
};

}  // namespace quellon
