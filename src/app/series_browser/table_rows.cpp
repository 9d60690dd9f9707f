// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/table_rows.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include "settings/ansi_text.h"

namespace quellon {

void FillTable(QTableWidget& table, const TableRows& rows,
               const std::function<bool(std::size_t column)>& holdsNumber) {
    // Columns sized to their contents would be measured again for every cell
    // put into a shown table: they are measured once, when all are in.
    QHeaderView& header = *table.horizontalHeader();
    const QHeaderView::ResizeMode sizing =
        header.count() > 0 ? header.sectionResizeMode(0) : QHeaderView::Interactive;
    header.setSectionResizeMode(QHeaderView::Interactive);
    table.clearContents();
    if (!rows.Headings.empty()) {
        QStringList headings;
        for (const std::string& heading : rows.Headings) {
            headings << AnsiToUnicode(heading);
        }
        table.setColumnCount(static_cast<int>(rows.Headings.size()));
        table.setHorizontalHeaderLabels(headings);
    }
    table.setRowCount(static_cast<int>(rows.Rows.size()));
    for (std::size_t r = 0; r < rows.Rows.size(); ++r) {
        const std::vector<std::string>& cells = rows.Rows[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(AnsiToUnicode(cells[c]));
            if (holdsNumber(c)) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table.setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    header.setSectionResizeMode(sizing);
    // A table as high as its rows asks for its new height now, not once the
    // view has laid out its items.
    table.updateGeometry();
}

}  // namespace quellon
