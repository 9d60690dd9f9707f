// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's CSV export, from the button and the menu.
#include <QComboBox>
#include <QLocale>

#include "app/main_window.h"
#include "export/csv_export.h"
#include "settings/language_texts.h"

namespace quellon {

// Exports the held image as CSV through SaveWithProgress, which gets a function that builds and
// writes the file. Units, separator and language are therefore read when that function runs, not
// when the command is given.
void MainWindow::ExportCsv() {
    SaveWithProgress(
        "csv_filter", "csv_ok", SaveKind::Csv, "csv",
        [this](const QString& path, const auto& progress) {
            const MainWindowControls& c = controls_;
            CsvExportOptions options;
            // The list positions serve as unit numbers, so the order of the entries matters.
            options.Units = {c.FlowUnitList->currentIndex(), c.TemperatureUnitList->currentIndex(),
                             c.SpeedUnitList->currentIndex(), c.PressureUnitList->currentIndex()};
            options.DecimalSeparator = AnsiDecimalSeparator(decimalPoint_());
            options.Tables = state_.FlowTables;
            const LanguageTexts texts(ini_, state_.LanguageFilePath);
            // The whole text is built before the file is written, so the progress covers the
            // building alone.
            return WriteCsvFile(path, BuildCsv(state_.DeviceImage, options, texts, progress));
        });
}

}  // namespace quellon
