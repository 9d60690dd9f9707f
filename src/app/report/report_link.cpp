// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/report_link.h"

#include <QAction>
#include <QMenu>

#include "app/main_window/main_window.h"
#include "settings/ansi_text.h"

namespace quellon {

void AttachReportEntry(MainWindow& window) {
    const MainWindowControls& c = window.Controls();
    auto* entry = new QAction(c.FileMenu);
    entry->setObjectName(QStringLiteral("mnu_report"));
    const QList<QAction*> entries = c.FileMenu->actions();
    const auto* series = c.FileMenu->findChild<QAction*>(QStringLiteral("mnu_series"));
    const qsizetype after = entries.indexOf(series != nullptr ? series : c.CsvExportEntry);
    c.FileMenu->insertAction(after + 1 < entries.size() ? entries[after + 1] : nullptr, entry);

    const auto applyLanguage = [&window, entry] {
        // Its "&" marks the entry's Alt letter, as in every menu text.
        entry->setText(AnsiToUnicode(window.ReportServices().Ini->ReadIniString(
            window.State().LanguageFilePath, "menu", "report")));
    };
    applyLanguage();
    QObject::connect(&window, &MainWindow::LanguageChanged, entry, applyLanguage);
    QObject::connect(entry, &QAction::triggered, &window, &MainWindow::MakeReport);
    window.SetReportEntry(entry);
}

}  // namespace quellon
