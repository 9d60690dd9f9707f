// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, entry by entry: a new entry is one row here, its
// handler on the window and its text in each language file.
#include "app/main_window/menu_entries.h"

#include <array>

#include "app/main_window/main_window.h"

namespace quellon {

namespace {

using C = MainWindowControls;
using S = DataCommandStates;
using W = MainWindow;

// Holds the menus and their entries as constant tables, which the two functions at the end hand
// out as views. A row names its control, handler and enabling state by pointers to members, so the
// tables need no window to exist and are applied to one later. The order of the rows is the order
// in the menu, separators included. Several entries share one state: loading is on whenever
// reading is, and the exports, the report and the series browser whenever saving is.
constexpr MenuPicture Svg(const char* resource) {
    return {resource, std::nullopt};
}

// Leaves the resource null, so a picture has either a resource or a style picture, not both.
constexpr MenuPicture Standard(QStyle::StandardPixmap picture) {
    return {nullptr, picture};
}

constexpr MenuPicture kNoPicture{};
// A null pointer to member, which MenuEntry::EnabledIn takes as "on" before it looks at any state.
constexpr bool S::*kAlwaysOn = nullptr;

// The shortcut comes last here so that rows without one can leave it out, though in MenuEntry it
// stands before the handler. The return line puts the values back in the order of the struct's
// fields and must change with it.
constexpr MenuEntry Entry(QMenu* C::*menu, QAction* C::*action, const char* name,
                          const char* textKey, void (W::*handler)(), bool S::*enabledBy,
                          MenuPicture picture, std::optional<QKeyCombination> shortcut = {}) {
    return {menu, action, name, textKey, shortcut, handler, enabledBy, picture};
}

// Action stays null, which is what IsSeparator tests. The menu is still needed, as it tells which
// menu the line belongs to.
constexpr MenuEntry Separator(QMenu* C::*menu) {
    return {.Menu = menu};
}

constexpr auto kFile = &C::FileMenu;
constexpr auto kHelp = &C::HelpMenu;
// Shared by the normal and the complete read, so that both entries show the same picture.
constexpr MenuPicture kReadPicture = Svg(":/pictures/icon_read.svg");
constexpr MenuPicture kCsvPicture = Svg(":/pictures/icon_csv.svg");

// The order of the menu bar. A menu's control here must be the one its entries name, which is why
// both tables use kFile and kHelp.
constexpr std::array<MainMenu, 2> kMenus = {{
    {kFile, "mnu_file", "file", Standard(QStyle::SP_DirOpenIcon)},
    {kHelp, "mnu_help", "help", Standard(QStyle::SP_DialogHelpButton)},
}};

// Menu, control, object name, text key, handler, enabling, picture, shortcut.
constexpr std::array kEntries = {
    Entry(kFile, &C::ReadEntry, "mnu_read", "read", &W::ReadDeviceMemory, &S::Read, kReadPicture),
    Entry(kFile, &C::FullReadEntry, "mnu_read_full", "read_full", &W::ReadCompleteMemory, &S::Read,
          kReadPicture),
    Entry(kFile, &C::StopReadEntry, "mnu_stop_read", "stop_read", &W::StopRead, &S::StopRead,
          Standard(QStyle::SP_BrowserStop), Qt::Key_Escape),
    Separator(kFile),
    Entry(kFile, &C::LoadEntry, "mnu_load", "load", &W::LoadDataFile, &S::Read,
          Svg(":/pictures/icon_load.svg")),
    Entry(kFile, &C::EarlierReadsEntry, "mnu_reads", "reads", &W::OpenEarlierReads, &S::Read,
          kNoPicture),
    Entry(kFile, &C::SaveEntry, "mnu_save", "save", &W::SaveDataFile, &S::Save,
          Svg(":/pictures/icon_save.svg")),
    Separator(kFile),
    Entry(kFile, &C::CsvExportEntry, "mnu_csv_export", "csv_export", &W::ExportCsv, &S::Save,
          kCsvPicture),
    Entry(kFile, &C::SeriesEntry, "mnu_series", "series", &W::OpenSeriesBrowser, &S::Save,
          kNoPicture, QKeyCombination(Qt::CTRL, Qt::Key_M)),
    Entry(kFile, &C::ReportEntry, "mnu_report", "report", &W::MakeReport, &S::Save, kNoPicture),
    Entry(kFile, &C::CsvTableEntry, "mnu_csv_table", "csv_table", &W::ExportCsvTable, &S::Save,
          kCsvPicture),
    Separator(kFile),
    Entry(kFile, &C::EndEntry, "mnu_end", "end", &W::CloseWindow, kAlwaysOn,
          Standard(QStyle::SP_DialogCloseButton)),

    Entry(kHelp, &C::HistoryEntry, "mnu_history", "history", &W::OpenVersionHistory, kAlwaysOn,
          Standard(QStyle::SP_FileDialogDetailedView)),
    Separator(kHelp),
    Entry(kHelp, &C::InstallDriverEntry, "mnu_ftdi", "ftdi", &W::InstallAdapterDriver, kAlwaysOn,
          Standard(QStyle::SP_DriveHDIcon)),
    Entry(kHelp, &C::RemoveDriverEntry, "mnu_ftdi_clean", "ftdi_clean", &W::RemoveAdapterDriver,
          kAlwaysOn, Standard(QStyle::SP_TrashIcon)),
    Entry(kHelp, &C::SaveLogEntry, "mnu_save_log", "save_log", &W::SaveDiagnosticLog, kAlwaysOn,
          Standard(QStyle::SP_DialogSaveButton)),
    Separator(kHelp),
    Entry(kHelp, &C::AboutEntry, "mnu_info", "info", &W::ShowAboutWindow, kAlwaysOn,
          Standard(QStyle::SP_MessageBoxInformation)),
};

}  // namespace

// The view stays valid for the whole run, because the array behind it has static storage.
std::span<const MainMenu> MainMenus() {
    return kMenus;
}

std::span<const MenuEntry> MainMenuEntries() {
    return kEntries;
}

}  // namespace quellon
