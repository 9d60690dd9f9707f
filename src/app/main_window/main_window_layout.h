// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;
class QWidget;

namespace quellon {

class PictureBox;

// Every control of the main window; the widgets are owned by the window (Qt
// parent ownership). Each carries its designed name as object name (beside
// it), which the language keys and the tests know it by.
struct MainWindowControls {
    QScrollArea* ClientArea = nullptr;  // scrolls the client where the screen is smaller
    QWidget* Client = nullptr;

    QGroupBox* LogoFrame = nullptr;                // "Frame1"
    PictureBox* Logo = nullptr;                    // "Image7"
    PictureBox* InstrumentInUsePicture = nullptr;  // "Image3"
    QGroupBox* ProgressFrame = nullptr;            // "frm_progress"
    QProgressBar* CoarseProgressBar = nullptr;     // "ProgressBar2"
    QProgressBar* FineProgressBar = nullptr;       // "ProgressBar1"
    QLabel* ReadWaitingLabel = nullptr;      // "LAB_READ_WAITING": a read waits for the instrument
    QLabel* ReadProgressLabel = nullptr;     // "LAB_READ_PROGRESS": register n of m, time left
    QToolButton* StopReadButton = nullptr;   // "CMD_STOP_READ": stops a read, running or waiting
    QPlainTextEdit* ServiceDump = nullptr;   // "Text1"
    QLineEdit* RegisterCountText = nullptr;  // "Text2"

    QGroupBox* LanguageFrame = nullptr;             // "FRM_SPRACHE1"
    std::array<QToolButton*, 6> LanguageButtons{};  // "CMD_LANGUAGE_0" .. "CMD_LANGUAGE_5"

    QGroupBox* ClockFrame = nullptr;        // "FRM_DATE"
    QLabel* PcColumnLabel = nullptr;        // "LAB_PC"
    QLabel* DeviceColumnLabel = nullptr;    // "LAB_DEVICE"
    QLabel* TimeLabel = nullptr;            // "LAB_TIME"
    QLabel* PcTimeField = nullptr;          // "TXT_TIME"
    QLabel* DeviceTimeField = nullptr;      // "TXT_TIME1"
    QLabel* DateLabel = nullptr;            // "LAB_DATE"
    QLabel* PcDateField = nullptr;          // "TXT_DATE"
    QLabel* DeviceDateField = nullptr;      // "TXT_DATE1"
    QCheckBox* SummerTimeBox = nullptr;     // "CHK_SUMMER"
    QToolButton* SetClockButton = nullptr;  // "CMD_SET_TIME"

    QGroupBox* UnitFrame = nullptr;            // "frm_unit"
    QLabel* FlowUnitLabel = nullptr;           // "LAB_FLOW_UNIT"
    QComboBox* FlowUnitList = nullptr;         // "CMB_FLOW_UNIT"
    QLabel* TemperatureUnitLabel = nullptr;    // "LAB_TEMP_UNIT"
    QComboBox* TemperatureUnitList = nullptr;  // "CMB_TEMP_UNIT"
    QLabel* SpeedUnitLabel = nullptr;          // "LAB_SPEED_UNIT"
    QComboBox* SpeedUnitList = nullptr;        // "CMB_SPEED_UNIT"
    QLabel* PressureUnitLabel = nullptr;       // "LAB_PRESSURE_UNIT"
    QComboBox* PressureUnitList = nullptr;     // "CMB_PRESSURE_UNIT"

    QGroupBox* ProductPictureFrame = nullptr;      // "Frame2"
    std::array<PictureBox*, 3> ProductPictures{};  // "Image1_0" .. "Image1_2"

    QGroupBox* DataTransferFrame = nullptr;  // "frm_com"
    QToolButton* ReadButton = nullptr;       // "CMD_Config_Read"
    QToolButton* LoadButton = nullptr;       // "CMD_Config_Load"
    QToolButton* CsvExportButton = nullptr;  // "CMD_SAVE_CSV"
    QToolButton* SaveButton = nullptr;       // "CMD_Config_Save"
    QLabel* StatusPanel = nullptr;           // "LAB_USB_INFO"

    // The menus, built by BuildMainMenus from the table of menu entries.
    QMenu* FileMenu = nullptr;              // "mnu_file"
    QAction* ReadEntry = nullptr;           // "mnu_read"
    QAction* FullReadEntry = nullptr;       // "mnu_read_full"
    QAction* StopReadEntry = nullptr;       // "mnu_stop_read": Stop, also on Escape
    QAction* LoadEntry = nullptr;           // "mnu_load"
    QAction* EarlierReadsEntry = nullptr;   // "mnu_reads"
    QAction* SaveEntry = nullptr;           // "mnu_save"
    QAction* CsvExportEntry = nullptr;      // "mnu_csv_export"
    QAction* SeriesEntry = nullptr;         // "mnu_series": the series browser
    QAction* ReportEntry = nullptr;         // "mnu_report"
    QAction* CsvTableEntry = nullptr;       // "mnu_csv_table": the CSV for analysis tools
    QAction* EndEntry = nullptr;            // "mnu_end"
    QMenu* HelpMenu = nullptr;              // "mnu_help"
    QAction* HistoryEntry = nullptr;        // "mnu_history"
    QAction* InstallDriverEntry = nullptr;  // "mnu_ftdi"
    QAction* RemoveDriverEntry = nullptr;   // "mnu_ftdi_clean"
    QAction* SaveLogEntry = nullptr;        // "mnu_save_log"
    QAction* AboutEntry = nullptr;          // "mnu_info"
};

// The window's design: client area 13995 x 10215 twips, of which the part down to
// just below the lowest frames is shown at start; the service text boxes lie lower.
inline constexpr int kClientWidthTwips = 13995;
inline constexpr int kClientHeightTwips = 10215;
inline constexpr int kLowestFrameBottomTwips = 6975;
inline constexpr int kStartupOuterHeightTwips = 7830;

// Creates every control but the menus in its designed place and state, the
// design captions being the language keys. dotsPerInch converts twips.
MainWindowControls BuildMainWindowLayout(QMainWindow& window, double dotsPerInch);

}  // namespace quellon
