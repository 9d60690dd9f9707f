// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's CSV export, from the button and the menu.
#include <QComboBox>
#include <QLocale>

#include "app/main_window.h"
#include "app/read_panel.h"
#include "dialogs/user_dialogs.h"
#include "export/csv_export.h"
#include "settings/language_texts.h"

namespace quellon {

void MainWindow::ExportCsv() {
    const MainWindowControls& c = controls_;
    const auto finish = [this] {
        EnableDataCommands();
        readPanel_->HideSingleProgress();
    };
    const std::optional<QString> path =
        services_.Dialogs->SaveFileDialog(Text("dialog", "csv_filter"));
    if (!path) {
        finish();
        return;
    }
    if (path->isEmpty() || !ConfirmOverwrite(*path)) {
        return;
    }
    DisableDataCommands();
    readPanel_->StartSingleProgress(static_cast<int>(kDeviceDataBytes));

    CsvExportOptions options;
    options.Units = {c.CMB_FLOW_UNIT->currentIndex(), c.CMB_TEMP_UNIT->currentIndex(),
                     c.CMB_SPEED_UNIT->currentIndex(), c.CMB_PRESSURE_UNIT->currentIndex()};
    options.DecimalSeparator = AnsiDecimalSeparator(decimalPoint_());
    options.Tables = state_.FlowTables;
    const LanguageTexts texts(ini_, state_.LanguageFilePath);
    const std::string csv = BuildCsv(state_.DeviceImage, options, texts, [this](std::size_t p) {
        readPanel_->SingleProgress(static_cast<int>(p));
    });

    const FileWriteResult written = WriteCsvFile(*path, csv);
    if (written.Ok) {
        services_.Dialogs->ShowMessage(Text("dialog", "csv_ok"), Text("dialog", "msg_info"),
                                       UserDialogs::Icon::Information, UserDialogs::Buttons::Ok);
        state_.UnsavedData = false;
    } else {
        ShowFileError("write_error", *path, written.Reason);
    }
    finish();
}

}  // namespace quellon
