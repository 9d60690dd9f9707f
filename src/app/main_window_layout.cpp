// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

#include "app/picture_box.h"
#include "app/twips.h"

namespace quellon {

namespace {

// Places widgets given in twips relative to their parent.
class Placer {
public:
    explicit Placer(double dpi) : dpi_(dpi) {}

    template <typename W, typename... Args>
    W* Place(QWidget* parent, const char* name, int left, int top, int width, int height,
             Args&&... args) const {
        auto* w = new W(std::forward<Args>(args)..., parent);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(TwipsRect(left, top, width, height, dpi_));
        return w;
    }

    QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const char* caption) const {
        auto* f = Place<QGroupBox>(parent, name, left, top, width, height);
        f->setTitle(QLatin1String(caption));
        return f;
    }

    QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const char* caption) const {
        auto* l = Place<QLabel>(parent, name, left, top, width, height);
        l->setText(QLatin1String(caption));
        return l;
    }

    // A display field: a label in the window-background colour with a single-line
    // border and centred text, empty at first.
    QLabel* Field(QWidget* parent, const char* name, int left, int top, int width,
                  int height) const {
        auto* l = Place<QLabel>(parent, name, left, top, width, height);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Window);
        return l;
    }

    // A button drawn with its picture above the caption.
    QToolButton* PictureButton(QWidget* parent, const char* name, int left, int top, int width,
                               int height, const char* caption, const QString& picture) const {
        auto* b = Place<QToolButton>(parent, name, left, top, width, height);
        b->setText(QLatin1String(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (!picture.isEmpty()) {
            b->setIcon(SvgIcon(picture));
            b->setIconSize(QSize(32, 32));
        }
        return b;
    }

    QComboBox* List(QWidget* parent, const char* name, int left, int top, int width,
                    int height) const {
        return Place<QComboBox>(parent, name, left, top, width, height);
    }

private:
    double dpi_;
};

QAction* MenuEntry(QMenu* menu, const char* name) {
    auto* a = menu->addAction(QLatin1String(name));
    a->setObjectName(QLatin1String(name));
    return a;
}

void BuildLeftColumn(const Placer& p, MainWindowControls& c) {
    c.LogoFrame = p.Frame(c.Client, "Frame1", 120, 120, 5175, 4815, "");
    c.Logo = p.Place<PictureBox>(c.LogoFrame, "Image7", 240, 240, 4755, 1625,
                                 QStringLiteral(":/pictures/logo.svg"));
    c.InstrumentInUsePicture =
        p.Place<PictureBox>(c.LogoFrame, "Image3", 240, 1920, 4755, 2745,
                            QStringLiteral(":/pictures/instrument_in_use.svg"));

    c.frm_progress = p.Frame(c.Client, "frm_progress", 120, 5040, 5175, 1935, "frm_progress");
    c.CoarseProgressBar =
        p.Place<QProgressBar>(c.frm_progress, "ProgressBar2", 240, 480, 4815, 375);
    c.FineProgressBar = p.Place<QProgressBar>(c.frm_progress, "ProgressBar1", 240, 1200, 4815, 375);
    for (QProgressBar* bar : {c.FineProgressBar, c.CoarseProgressBar}) {
        bar->setTextVisible(false);
        bar->setVisible(false);
    }
    // Below the bars, shown only while a read is running or waiting.
    c.LAB_READ_WAITING =
        p.Label(c.frm_progress, "LAB_READ_WAITING", 240, 1620, 3240, 255, "lab_waiting");
    c.LAB_READ_WAITING->setVisible(false);
    c.CMD_STOP_READ = p.Place<QToolButton>(c.frm_progress, "CMD_STOP_READ", 3600, 1620, 1455, 255);
    c.CMD_STOP_READ->setText(QStringLiteral("but_stop"));
    c.CMD_STOP_READ->setVisible(false);

    c.ServiceDump = p.Place<QPlainTextEdit>(c.Client, "Text1", 240, 7440, 9255, 2655);
    c.ServiceDump->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.ServiceDump->setLineWrapMode(QPlainTextEdit::NoWrap);
    c.ServiceDump->setReadOnly(true);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    c.ServiceDump->setFont(fixed);
    c.RegisterCountText = p.Place<QLineEdit>(c.Client, "Text2", 9840, 7800, 1215, 285);
    c.RegisterCountText->setText(QStringLiteral("16383"));
}

void BuildMiddleColumn(const Placer& p, MainWindowControls& c) {
    c.LanguageFrame = p.Frame(c.Client, "FRM_SPRACHE1", 5400, 120, 4575, 2055, "frm_sprache1");
    struct LanguageButton {
        int left, top;
        const char* caption;
        const char* picture;
    };
    constexpr std::array<LanguageButton, 6> kButtons = {{{120, 360, "german", "flag_de"},
                                                         {1560, 360, "english", "flag_uk"},
                                                         {3000, 360, "netherlands", "flag_nl"},
                                                         {120, 1200, "free", ""},
                                                         {1560, 1200, "free", ""},
                                                         {3000, 1200, "free", ""}}};
    for (std::size_t k = 0; k < kButtons.size(); ++k) {
        const auto& b = kButtons[k];
        const QString picture =
            *b.picture != '\0' ? QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(b.picture))
                               : QString();
        auto* button = p.PictureButton(c.LanguageFrame, "CMD_LANGUAGE", b.left, b.top, 1335, 735,
                                       b.caption, picture);
        button->setObjectName(QStringLiteral("CMD_LANGUAGE_%1").arg(k));
        button->setProperty("index", static_cast<int>(k));
        // Only the three shipped languages can be chosen.
        button->setEnabled(k < 3);
        c.CMD_LANGUAGE[k] = button;
    }

    c.FRM_DATE = p.Frame(c.Client, "FRM_DATE", 5400, 2280, 4575, 1815, "frm_time");
    c.LAB_PC = p.Label(c.FRM_DATE, "LAB_PC", 1440, 240, 375, 255, "lab_pc");
    c.LAB_DEVICE = p.Label(c.FRM_DATE, "LAB_DEVICE", 2400, 240, 855, 255, "lab_device");
    c.LAB_TIME = p.Label(c.FRM_DATE, "LAB_TIME", 120, 480, 975, 255, "lab_pc_time");
    c.TXT_TIME = p.Field(c.FRM_DATE, "TXT_TIME", 1200, 480, 975, 255);
    c.TXT_TIME1 = p.Field(c.FRM_DATE, "TXT_TIME1", 2280, 480, 975, 255);
    c.LAB_DATE = p.Label(c.FRM_DATE, "LAB_DATE", 120, 960, 975, 255, "lab_pc_date");
    c.TXT_DATE = p.Field(c.FRM_DATE, "TXT_DATE", 1200, 960, 975, 255);
    c.TXT_DATE1 = p.Field(c.FRM_DATE, "TXT_DATE1", 2280, 960, 975, 255);
    c.CHK_SUMMER = p.Place<QCheckBox>(c.FRM_DATE, "CHK_SUMMER", 120, 1440, 2895, 255);
    c.CHK_SUMMER->setText(QStringLiteral("chk_summer"));
    c.CMD_SET_TIME = p.PictureButton(c.FRM_DATE, "CMD_SET_TIME", 3360, 240, 1095, 1215, "but_time",
                                     QStringLiteral(":/pictures/icon_clock.svg"));

    c.frm_unit = p.Frame(c.Client, "frm_unit", 5400, 4200, 4575, 2775, "frm_unit");
    c.LAB_FLOW_UNIT = p.Label(c.frm_unit, "LAB_FLOW_UNIT", 120, 240, 1575, 255, "lab_flow");
    c.CMB_FLOW_UNIT = p.List(c.frm_unit, "CMB_FLOW_UNIT", 120, 480, 4215, 315);
    c.LAB_TEMP_UNIT = p.Label(c.frm_unit, "LAB_TEMP_UNIT", 120, 840, 1575, 255, "lab_temp");
    c.CMB_TEMP_UNIT = p.List(c.frm_unit, "CMB_TEMP_UNIT", 120, 1080, 4215, 315);
    c.LAB_SPEED_UNIT = p.Label(c.frm_unit, "LAB_SPEED_UNIT", 120, 1440, 1575, 255, "lab_speed");
    c.CMB_SPEED_UNIT = p.List(c.frm_unit, "CMB_SPEED_UNIT", 120, 1680, 4215, 315);
    c.LAB_PRESSURE_UNIT =
        p.Label(c.frm_unit, "LAB_PRESSURE_UNIT", 120, 2040, 2175, 255, "lab_pressure");
    c.CMB_PRESSURE_UNIT = p.List(c.frm_unit, "CMB_PRESSURE_UNIT", 120, 2280, 4215, 315);
}

void BuildRightColumn(const Placer& p, MainWindowControls& c) {
    c.ProductPictureFrame = p.Frame(c.Client, "Frame2", 10080, 120, 3855, 2055, "");
    for (std::size_t i = 0; i < c.ProductPictures.size(); ++i) {
        c.ProductPictures[i] =
            p.Place<PictureBox>(c.ProductPictureFrame, "Image1", 240, 240, 3435, 1545,
                                QStringLiteral(":/pictures/instrument%1.svg").arg(i + 1));
        c.ProductPictures[i]->setObjectName(QStringLiteral("Image1_%1").arg(i));
    }

    c.frm_com = p.Frame(c.Client, "frm_com", 10080, 2280, 3855, 4695, "frm_com");
    c.CMD_Config_Read = p.PictureButton(c.frm_com, "CMD_Config_Read", 360, 360, 1455, 855,
                                        "but_read", QStringLiteral(":/pictures/icon_read.svg"));
    c.CMD_Config_Load = p.PictureButton(c.frm_com, "CMD_Config_Load", 1920, 360, 1455, 855,
                                        "but_load", QStringLiteral(":/pictures/icon_load.svg"));
    c.CMD_SAVE_CSV = p.PictureButton(c.frm_com, "CMD_SAVE_CSV", 360, 1320, 1455, 855,
                                     "cmd_save_csv", QStringLiteral(":/pictures/icon_csv.svg"));
    c.CMD_Config_Save = p.PictureButton(c.frm_com, "CMD_Config_Save", 1920, 1320, 1455, 855,
                                        "but_save", QStringLiteral(":/pictures/icon_save.svg"));
    c.CMD_SAVE_CSV->setEnabled(false);
    c.CMD_Config_Save->setEnabled(false);

    c.LAB_USB_INFO = p.Field(c.frm_com, "LAB_USB_INFO", 120, 2520, 3615, 1935);
    c.LAB_USB_INFO->setAutoFillBackground(true);
    QPalette palette = c.LAB_USB_INFO->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    c.LAB_USB_INFO->setPalette(palette);
    c.LAB_USB_INFO->setWordWrap(true);
    c.LAB_USB_INFO->setTextFormat(Qt::PlainText);
}

void BuildMenus(QMainWindow& window, MainWindowControls& c) {
    QMenuBar* bar = window.menuBar();
    c.mnu_file = bar->addMenu(QStringLiteral("file"));
    c.mnu_file->setObjectName(QStringLiteral("mnu_file"));
    c.mnu_read = MenuEntry(c.mnu_file, "mnu_read");
    c.mnu_file->addSeparator();
    c.mnu_load = MenuEntry(c.mnu_file, "mnu_load");
    c.mnu_save = MenuEntry(c.mnu_file, "mnu_save");
    c.mnu_file->addSeparator();
    c.mnu_csv_export = MenuEntry(c.mnu_file, "mnu_csv_export");
    c.mnu_file->addSeparator();
    c.mnu_end = MenuEntry(c.mnu_file, "mnu_end");

    c.mnu_help = bar->addMenu(QStringLiteral("help"));
    c.mnu_help->setObjectName(QStringLiteral("mnu_help"));
    c.mnu_history = MenuEntry(c.mnu_help, "mnu_history");
    c.mnu_help->addSeparator();
    c.mnu_ftdi = MenuEntry(c.mnu_help, "mnu_ftdi");
    c.mnu_ftdi_clean = MenuEntry(c.mnu_help, "mnu_ftdi_clean");
    c.mnu_help->addSeparator();
    c.mnu_info = MenuEntry(c.mnu_help, "mnu_info");
}

}  // namespace

MainWindowControls BuildMainWindowLayout(QMainWindow& window, double dotsPerInch) {
    // The design's sizes are made for an 8.25-point interface font.
    QFont font = window.font();
    font.setPointSizeF(8.25);
    window.setFont(font);

    const Placer p(dotsPerInch);
    MainWindowControls c;
    c.ClientArea = new QScrollArea(&window);
    c.ClientArea->setObjectName(QStringLiteral("clientArea"));
    c.ClientArea->setFrameShape(QFrame::NoFrame);
    // The client follows the window's size between its least and its designed
    // size; only a window smaller than that scrolls.
    c.ClientArea->setWidgetResizable(true);
    c.Client = new QWidget;
    c.Client->setObjectName(QStringLiteral("client"));
    c.ClientArea->setWidget(c.Client);
    window.setCentralWidget(c.ClientArea);

    BuildLeftColumn(p, c);
    BuildMiddleColumn(p, c);
    BuildRightColumn(p, c);
    BuildMenus(window, c);
    return c;
}

}  // namespace quellon
