// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's CSV exports, from the button and the menu: the byte-exact
// one and the table for analysis tools.
#include <QComboBox>
#include <QLocale>

#include "app/main_window/main_window.h"
#include "export/csv_export.h"
#include "export/table_export.h"
#include "settings/language_texts.h"

namespace quellon {

// Both exports hand SaveWithProgress a writer that builds the CSV text from the image held and
// writes it to the chosen path. The writer runs after the file dialog, so units, decimal sign and
// language texts are taken as they stand at that moment. CsvOptions gathers those settings for
// both, which keeps the two kinds of CSV alike in units and number format.
ValueOptions MainWindow::CsvOptions() const {
    const MainWindowControls& c = controls_;
    ValueOptions options;
    // The values go in by position: flow, temperature, speed, pressure. Two swapped lines would
    // still compile. A list without a selection gives -1.
    options.Units = {c.FlowUnitList->currentIndex(), c.TemperatureUnitList->currentIndex(),
                     c.SpeedUnitList->currentIndex(), c.PressureUnitList->currentIndex()};
    options.DecimalSeparator = AnsiDecimalSeparator(decimalPoint_());
    options.Tables = state_.FlowTables;
    return options;
}

void MainWindow::ExportCsv() {
    SaveWithProgress("csv_filter", "csv_ok", SaveKind::Csv, "csv",
                     [this](const QString& path, const auto& progress) {
                         const LanguageTexts texts(ini_, state_.LanguageFilePath);
                         return WriteCsvFile(
                             path, BuildCsv(state_.DeviceImage, CsvOptions(), texts, progress));
                     });
}

void MainWindow::ExportCsvTable() {
    // The table builder takes no progress callback, so the bar gets no steps between its start and
    // its end.
    SaveWithProgress("csv_filter", "csv_ok", SaveKind::Csv, "csv",
                     [this](const QString& path, const auto& /*progress*/) {
                         const LanguageTexts texts(ini_, state_.LanguageFilePath);
                         return WriteCsvFile(
                             path, BuildTableCsv(state_.DeviceImage, {}, CsvOptions(), texts));
                     });
}

}  // namespace quellon
