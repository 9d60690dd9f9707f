// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/main_window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

#include "app/main_window/picture_box.h"
#include "app/main_window/twips.h"

namespace quellon {

namespace {

// Places widgets given in twips relative to their parent.
class Placer {
public:
    // One resolution serves the whole layout, so all distances scale alike.
    explicit Placer(double dpi) : dpi_(dpi) {}

    // Extra arguments go to the widget's constructor ahead of the parent: a PictureBox is made
    // from (picture, parent), a QLabel from (parent) alone. A type used here must therefore take
    // its parent last.
    template <typename W, typename... Args>
    W* Place(QWidget* parent, const char* name, int left, int top, int width, int height,
             Args&&... args) const {
        auto* w = new W(std::forward<Args>(args)..., parent);
        w->setObjectName(QLatin1String(name));
        // A twip is 1/1440 inch, so 15 of them make a pixel at 96 dpi: a frame of 5175 x 4815 at
        // 120, 120 becomes 345 x 321 pixels at 8, 8.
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
        // Without this the label paints no background of its own, and the role set next would have
        // no effect.
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Window);
        return l;
    }

    // A button drawn with its picture above the caption.
    QToolButton* PictureButton(QWidget* parent, const char* name, int left, int top, int width,
                               int height, const char* caption, const QString& picture) const {
        auto* b = Place<QToolButton>(parent, name, left, top, width, height);
        b->setText(QLatin1String(caption));
        // A tool button shows only its icon by default; this brings in the caption, which also
        // stands alone where there is no picture.
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (!picture.isEmpty()) {
            b->setIcon(SvgIcon(picture));
            // These are Qt's pixels, not twips, so the dpi given to the placer does not change
            // them.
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

// c.Client must exist already. Each frame is made before its contents, since it is their parent
// and their positions count from its corner.
void BuildLeftColumn(const Placer& p, MainWindowControls& c) {
    // The frame ends at 120 + 5175 = 5295, which leaves 105 twips before the middle column at
    // 5400. That column ends at 9975, again 105 before the right one at 10080.
    c.LogoFrame = p.Frame(c.Client, "Frame1", 120, 120, 5175, 4815, "");
    c.Logo = p.Place<PictureBox>(c.LogoFrame, "Image7", 240, 240, 4755, 1625,
                                 QStringLiteral(":/pictures/logo.svg"));
    c.InstrumentInUsePicture =
        p.Place<PictureBox>(c.LogoFrame, "Image3", 240, 1920, 4755, 2745,
                            QStringLiteral(":/pictures/instrument_in_use.svg"));

    // The lower edge is 5040 + 1935 = 6975, the value of kLowestFrameBottomTwips. The unit and
    // data transfer frames end there too, so a change to one of them concerns all three and the
    // constant.
    c.ProgressFrame = p.Frame(c.Client, "frm_progress", 120, 5040, 5175, 1935, "frm_progress");
    // The object names run against the positions: ProgressBar2 is the upper, coarse bar and
    // ProgressBar1 the lower, fine one.
    c.CoarseProgressBar =
        p.Place<QProgressBar>(c.ProgressFrame, "ProgressBar2", 240, 480, 4815, 375);
    c.FineProgressBar =
        p.Place<QProgressBar>(c.ProgressFrame, "ProgressBar1", 240, 1200, 4815, 375);
    for (QProgressBar* bar : {c.FineProgressBar, c.CoarseProgressBar}) {
        bar->setTextVisible(false);
        // A widget hidden explicitly stays hidden when the window is shown, while the others
        // appear with it.
        bar->setVisible(false);
    }
    // Below the bars, shown only while a read is running or waiting.
    c.ReadWaitingLabel =
        p.Label(c.ProgressFrame, "LAB_READ_WAITING", 240, 1620, 3240, 255, "lab_waiting");
    c.ReadWaitingLabel->setVisible(false);
    // In the same place: a read that runs no longer waits.
    c.ReadProgressLabel = p.Label(c.ProgressFrame, "LAB_READ_PROGRESS", 240, 1620, 3600, 255, "");
    c.ReadProgressLabel->setVisible(false);
    // It starts 60 twips right of the progress label, which ends at 240 + 3600 = 3840, and ends at
    // 5055, flush with the bars.
    c.StopReadButton =
        p.Place<QToolButton>(c.ProgressFrame, "CMD_STOP_READ", 3900, 1620, 1155, 255);
    c.StopReadButton->setText(QStringLiteral("but_stop"));
    c.StopReadButton->setVisible(false);

    // The box ends at 7440 + 2655 = 10095, within the client height of 10215.
    c.ServiceDump = p.Place<QPlainTextEdit>(c.Client, "Text1", 240, 7440, 9255, 2655);
    c.ServiceDump->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.ServiceDump->setLineWrapMode(QPlainTextEdit::NoWrap);
    c.ServiceDump->setReadOnly(true);
    QFont fixed(QStringLiteral("Courier New"));
    // Where Courier New is not installed, the hint makes Qt look for another typewriter face, so
    // that columns still line up.
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(8.25);
    c.ServiceDump->setFont(fixed);
    c.RegisterCountText = p.Place<QLineEdit>(c.Client, "Text2", 9840, 7800, 1215, 285);
    c.RegisterCountText->setText(QStringLiteral("16383"));
    // Both lie below the window's edge until it is enlarged: Tab passes them by.
    c.ServiceDump->setFocusPolicy(Qt::ClickFocus);
    c.RegisterCountText->setFocusPolicy(Qt::ClickFocus);
}

void BuildMiddleColumn(const Placer& p, MainWindowControls& c) {
    c.LanguageFrame = p.Frame(c.Client, "FRM_SPRACHE1", 5400, 120, 4575, 2055, "frm_sprache1");
    struct LanguageButton {
        int Left, Top;
        const char* Caption;
        const char* Picture;
    };
    // The position in this table is the language's index: it goes into the object name, the
    // "index" property and the slot in LanguageButtons, so the order must be kept. Steps of 1440
    // across and 840 down leave 105 twips between buttons of 1335 x 735.
    constexpr std::array<LanguageButton, 6> kButtons = {{{120, 360, "german", "flag_de"},
                                                         {1560, 360, "english", "flag_uk"},
                                                         {3000, 360, "netherlands", "flag_nl"},
                                                         {120, 1200, "free", ""},
                                                         {1560, 1200, "free", ""},
                                                         {3000, 1200, "free", ""}}};
    for (std::size_t k = 0; k < kButtons.size(); ++k) {
        const auto& b = kButtons[k];
        const QString picture =
            *b.Picture != '\0' ? QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(b.Picture))
                               : QString();
        auto* button = p.PictureButton(c.LanguageFrame, "CMD_LANGUAGE", b.Left, b.Top, 1335, 735,
                                       b.Caption, picture);
        // Replaces the shared name given just before, so that each button can be found by its own,
        // from CMD_LANGUAGE_0 to CMD_LANGUAGE_5.
        button->setObjectName(QStringLiteral("CMD_LANGUAGE_%1").arg(k));
        button->setProperty("index", static_cast<int>(k));
        // Only the three shipped languages can be chosen.
        button->setEnabled(k < 3);
        c.LanguageButtons[k] = button;
    }

    c.ClockFrame = p.Frame(c.Client, "FRM_DATE", 5400, 2280, 4575, 1815, "frm_time");
    c.PcColumnLabel = p.Label(c.ClockFrame, "LAB_PC", 1440, 240, 375, 255, "lab_pc");
    c.DeviceColumnLabel = p.Label(c.ClockFrame, "LAB_DEVICE", 2400, 240, 855, 255, "lab_device");
    c.TimeLabel = p.Label(c.ClockFrame, "LAB_TIME", 120, 480, 975, 255, "lab_pc_time");
    // In both rows the name without a digit is the PC's field and the one ending in 1 the
    // instrument's.
    c.PcTimeField = p.Field(c.ClockFrame, "TXT_TIME", 1200, 480, 975, 255);
    c.DeviceTimeField = p.Field(c.ClockFrame, "TXT_TIME1", 2280, 480, 975, 255);
    c.DateLabel = p.Label(c.ClockFrame, "LAB_DATE", 120, 960, 975, 255, "lab_pc_date");
    c.PcDateField = p.Field(c.ClockFrame, "TXT_DATE", 1200, 960, 975, 255);
    c.DeviceDateField = p.Field(c.ClockFrame, "TXT_DATE1", 2280, 960, 975, 255);
    c.SummerTimeBox = p.Place<QCheckBox>(c.ClockFrame, "CHK_SUMMER", 120, 1440, 2895, 255);
    c.SummerTimeBox->setText(QStringLiteral("chk_summer"));
    c.SetClockButton = p.PictureButton(c.ClockFrame, "CMD_SET_TIME", 3360, 240, 1095, 1215,
                                       "but_time", QStringLiteral(":/pictures/icon_clock.svg"));

    c.UnitFrame = p.Frame(c.Client, "frm_unit", 5400, 4200, 4575, 2775, "frm_unit");
    c.FlowUnitLabel = p.Label(c.UnitFrame, "LAB_FLOW_UNIT", 120, 240, 1575, 255, "lab_flow");
    // The four lists are made without entries. Until they are filled, currentIndex, which
    // CsvOptions reads, gives -1.
    c.FlowUnitList = p.List(c.UnitFrame, "CMB_FLOW_UNIT", 120, 480, 4215, 315);
    c.TemperatureUnitLabel = p.Label(c.UnitFrame, "LAB_TEMP_UNIT", 120, 840, 1575, 255, "lab_temp");
    c.TemperatureUnitList = p.List(c.UnitFrame, "CMB_TEMP_UNIT", 120, 1080, 4215, 315);
    c.SpeedUnitLabel = p.Label(c.UnitFrame, "LAB_SPEED_UNIT", 120, 1440, 1575, 255, "lab_speed");
    c.SpeedUnitList = p.List(c.UnitFrame, "CMB_SPEED_UNIT", 120, 1680, 4215, 315);
    c.PressureUnitLabel =
        p.Label(c.UnitFrame, "LAB_PRESSURE_UNIT", 120, 2040, 2175, 255, "lab_pressure");
    c.PressureUnitList = p.List(c.UnitFrame, "CMB_PRESSURE_UNIT", 120, 2280, 4215, 315);
}

void BuildRightColumn(const Placer& p, MainWindowControls& c) {
    c.ProductPictureFrame = p.Frame(c.Client, "Frame2", 10080, 120, 3855, 2055, "");
    // All three pictures take the same place, so the last one made lies on top while none is
    // hidden. Names count from 0 and resources from 1: Image1_0 shows instrument1.svg.
    for (std::size_t i = 0; i < c.ProductPictures.size(); ++i) {
        c.ProductPictures[i] =
            p.Place<PictureBox>(c.ProductPictureFrame, "Image1", 240, 240, 3435, 1545,
                                QStringLiteral(":/pictures/instrument%1.svg").arg(i + 1));
        c.ProductPictures[i]->setObjectName(QStringLiteral("Image1_%1").arg(i));
    }

    c.DataTransferFrame = p.Frame(c.Client, "frm_com", 10080, 2280, 3855, 4695, "frm_com");
    c.ReadButton = p.PictureButton(c.DataTransferFrame, "CMD_Config_Read", 360, 360, 1455, 855,
                                   "but_read", QStringLiteral(":/pictures/icon_read.svg"));
    c.LoadButton = p.PictureButton(c.DataTransferFrame, "CMD_Config_Load", 1920, 360, 1455, 855,
                                   "but_load", QStringLiteral(":/pictures/icon_load.svg"));
    c.CsvExportButton = p.PictureButton(c.DataTransferFrame, "CMD_SAVE_CSV", 360, 1320, 1455, 855,
                                        "cmd_save_csv", QStringLiteral(":/pictures/icon_csv.svg"));
    c.SaveButton = p.PictureButton(c.DataTransferFrame, "CMD_Config_Save", 1920, 1320, 1455, 855,
                                   "but_save", QStringLiteral(":/pictures/icon_save.svg"));
    // No data is held at the start, so there is nothing to export or save; reading and loading
    // stay enabled.
    c.CsvExportButton->setEnabled(false);
    c.SaveButton->setEnabled(false);

    c.StatusPanel = p.Field(c.DataTransferFrame, "LAB_USB_INFO", 120, 2520, 3615, 1935);
    c.StatusPanel->setAutoFillBackground(true);
    QPalette palette = c.StatusPanel->palette();
    // Field paints its background with the Window role, so this is the colour that turns the panel
    // black.
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    c.StatusPanel->setPalette(palette);
    c.StatusPanel->setWordWrap(true);
    // By default a label guesses whether its text is rich text; this shows markup characters as
    // they are.
    c.StatusPanel->setTextFormat(Qt::PlainText);
}

}  // namespace

// Returns plain pointers to widgets that the window owns, so they are valid only as long as it
// lives. The menu members are still null in the result.
MainWindowControls BuildMainWindowLayout(QMainWindow& window, double dotsPerInch) {
    // The design's sizes are made for an 8.25-point interface font.
    QFont font = window.font();
    font.setPointSizeF(8.25);
    // Child widgets inherit this font; only the service dump sets its own.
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
    // The client was made without a parent; from here on the scroll area owns it. It has no layout
    // manager, so its widgets keep their places when it is resized.
    c.ClientArea->setWidget(c.Client);
    window.setCentralWidget(c.ClientArea);

    // The columns need the client as parent and so come after it. Qt's default Tab order follows
    // the order of creation, so these calls also take the focus from left to right.
    BuildLeftColumn(p, c);
    BuildMiddleColumn(p, c);
    BuildRightColumn(p, c);
    return c;
}

}  // namespace quellon
