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
// parent ownership). Each carries its designed name as object name, and the
// member has that name too where it says what the control is; the others name
// their object name beside them.
struct MainWindowControls {
    QScrollArea* ClientArea = nullptr;  // scrolls the client where the screen is smaller
    QWidget* Client = nullptr;

    QGroupBox* LogoFrame = nullptr;                // "Frame1"
    PictureBox* Logo = nullptr;                    // "Image7"
    PictureBox* InstrumentInUsePicture = nullptr;  // "Image3"
    QGroupBox* frm_progress = nullptr;
    QProgressBar* CoarseProgressBar = nullptr;  // "ProgressBar2"
    QProgressBar* FineProgressBar = nullptr;    // "ProgressBar1"
    QLabel* LAB_READ_WAITING = nullptr;         // a read waits for the instrument
    QToolButton* CMD_STOP_READ = nullptr;       // stops a read, running or waiting
    QPlainTextEdit* ServiceDump = nullptr;      // "Text1"
    QLineEdit* RegisterCountText = nullptr;     // "Text2"

    QGroupBox* LanguageFrame = nullptr;          // "FRM_SPRACHE1"
    std::array<QToolButton*, 6> CMD_LANGUAGE{};  // "CMD_LANGUAGE_0" .. "CMD_LANGUAGE_5"

    QGroupBox* FRM_DATE = nullptr;
    QLabel* LAB_PC = nullptr;
    QLabel* LAB_DEVICE = nullptr;
    QLabel* LAB_TIME = nullptr;
    QLabel* TXT_TIME = nullptr;
    QLabel* TXT_TIME1 = nullptr;
    QLabel* LAB_DATE = nullptr;
    QLabel* TXT_DATE = nullptr;
    QLabel* TXT_DATE1 = nullptr;
    QCheckBox* CHK_SUMMER = nullptr;
    QToolButton* CMD_SET_TIME = nullptr;

    QGroupBox* frm_unit = nullptr;
    QLabel* LAB_FLOW_UNIT = nullptr;
    QComboBox* CMB_FLOW_UNIT = nullptr;
    QLabel* LAB_TEMP_UNIT = nullptr;
    QComboBox* CMB_TEMP_UNIT = nullptr;
    QLabel* LAB_SPEED_UNIT = nullptr;
    QComboBox* CMB_SPEED_UNIT = nullptr;
    QLabel* LAB_PRESSURE_UNIT = nullptr;
    QComboBox* CMB_PRESSURE_UNIT = nullptr;

    QGroupBox* ProductPictureFrame = nullptr;      // "Frame2"
    std::array<PictureBox*, 3> ProductPictures{};  // "Image1_0" .. "Image1_2"

    QGroupBox* frm_com = nullptr;
    QToolButton* CMD_Config_Read = nullptr;
    QToolButton* CMD_Config_Load = nullptr;
    QToolButton* CMD_SAVE_CSV = nullptr;
    QToolButton* CMD_Config_Save = nullptr;
    QLabel* LAB_USB_INFO = nullptr;

    QMenu* mnu_file = nullptr;
    QAction* mnu_read = nullptr;
    QAction* mnu_load = nullptr;
    QAction* mnu_save = nullptr;
    QAction* mnu_csv_export = nullptr;
    QAction* mnu_end = nullptr;
    QMenu* mnu_help = nullptr;
    QAction* mnu_history = nullptr;
    QAction* mnu_ftdi = nullptr;
    QAction* mnu_ftdi_clean = nullptr;
    QAction* mnu_info = nullptr;
};

// The window's design: client area 13995 x 10215 twips, of which the part down to
// just below the lowest frames is shown at start; the service text boxes lie lower.
inline constexpr int kClientWidthTwips = 13995;
inline constexpr int kClientHeightTwips = 10215;
inline constexpr int kLowestFrameBottomTwips = 6975;
inline constexpr int kStartupOuterHeightTwips = 7830;

// Creates every control in its designed place and state, the design captions
// being the language keys, and the menu bar. dotsPerInch converts twips.
MainWindowControls BuildMainWindowLayout(QMainWindow& window, double dotsPerInch);

}  // namespace quellon
