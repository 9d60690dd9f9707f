// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/about_window.h"

#include <array>
#include <utility>

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/main_window/picture_box.h"
#include "app/main_window/twips.h"
#include "tools/program_info.h"

namespace quellon {

namespace {

// Client area in twips.
constexpr int kClientWidth = 6135;
constexpr int kClientHeight = 2625;

// A text the build leaves open, or what stands in for it.
QString OrElse(const char* text, const char* otherwise) {
    return QString::fromUtf8(*text != '\0' ? text : otherwise);
}

// The window is designed for an 8 point font; larger desktop fonts would cut
// the lines off at the label's right edge.
constexpr int kDesignPointSize = 8;

QScreen* ScreenOf(const QWidget* widget) {
    if (widget != nullptr && widget->screen() != nullptr) {
        return widget->screen();
    }
    return QGuiApplication::primaryScreen();
}

double ScreenDpi(const QWidget* widget) {
    const QScreen* screen = ScreenOf(widget);
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace

QString AboutLines() {
    const std::array<QString, 6> lines{
        QStringLiteral("Quellon-view %1").arg(QString::fromUtf8(kProgramVersion)),
        QStringLiteral("Read-out of the HYDRIX hand-held"),
        QStringLiteral("measuring instrument"),
        QStringLiteral("Licence: ") + QString::fromUtf8(kProgramLicence),
        QStringLiteral("Source: ") + OrElse(kSourceLocation, "the project's repository"),
        QStringLiteral("Bug reports: ") + OrElse(kBugReportLocation, "the project's issue tracker"),
    };
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

AboutWindow::AboutWindow(QWidget* mainWindow, QString caption)
    : QDialog(mainWindow), caption_(std::move(caption)) {
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog over the main window: no task-bar entry, a close button but
    // neither minimize nor maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
    setWindowIcon(SvgIcon(QStringLiteral(":/pictures/app_icon.svg")));

    const double dpi = ScreenDpi(mainWindow);
    setFixedSize(TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi));

    logo_ = new PictureBox(QStringLiteral(":/pictures/about_logo.svg"), this);
    logo_->setObjectName(QStringLiteral("Image1"));
    logo_->setGeometry(TwipsRect(360, 360, 2175, 1335, dpi));

    lines_ = new QLabel(this);
    lines_->setObjectName(QStringLiteral("LAB_ADRESS"));
    lines_->setTextFormat(Qt::PlainText);
    lines_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont designFont = lines_->font();
    designFont.setPointSize(kDesignPointSize);
    lines_->setFont(designFont);
    lines_->setGeometry(TwipsRect(3000, 240, 2895, 2175, dpi));

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setGeometry(TwipsRect(600, 1920, 1815, 495, dpi));
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QWidget::close);

    Load();
}

void AboutWindow::Load() {
    if (!caption_.isEmpty()) {
        setWindowTitle(caption_);
    } else if (parentWidget() != nullptr) {
        setWindowTitle(parentWidget()->windowTitle());
    }
    lines_->setText(AboutLines());
    FitLinesIn();
    CentreOnScreen();
}

void AboutWindow::FitLinesIn() {
    // The lines are longer than the designed label is wide: the label and the
    // window grow as far as the lines need, the margins kept as designed.
    const double dpi = ScreenDpi(parentWidget());
    const QRect designed = TwipsRect(3000, 240, 2895, 2175, dpi);
    const QSize needed = lines_->sizeHint().expandedTo(designed.size());
    lines_->setGeometry(QRect(designed.topLeft(), needed));
    const int margin = TwipsToPixels(kClientWidth - 3000 - 2895, dpi);
    const QSize client(TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi));
    setFixedSize(client.expandedTo(
        QSize(lines_->geometry().right() + 1 + margin, lines_->geometry().bottom() + 1 + margin)));
}

void AboutWindow::CentreOnScreen() {
    const QScreen* screen = ScreenOf(parentWidget());
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void AboutWindow::showEvent(QShowEvent* event) {
    // The frame's size is known once the window exists on the screen: centre
    // the whole window, frame included, the first time it is shown.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen();
    }
    QDialog::showEvent(event);
}

void ShowAboutWindow(QWidget* mainWindow, QPointer<AboutWindow>& slot, const QString& caption) {
    if (slot.isNull()) {
        slot = new AboutWindow(mainWindow, caption);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

}  // namespace quellon
