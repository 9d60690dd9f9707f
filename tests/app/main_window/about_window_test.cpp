// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include "app/main_window/picture_box.h"
#include "app/main_window/twips.h"

namespace quellon {
namespace {

// Opens the about window through ShowAboutWindow, as the program does, and checks what it shows,
// where it stands and when it goes away. Each window test holds a QPointer slot that
// ShowAboutWindow fills and that becomes null when the window is deleted, so the slot tells a
// reused window from a new one. The main window has to carry its caption before the call, because
// the about window takes its title from it. Tests end with ClickOk, which closes the window and
// carries out its deletion.
const QString kCaption = QStringLiteral("HYDRIX \u00B4Quellon-view\u00B4 V1.06 (07.09.2012)");

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainWindow_.setWindowTitle(kCaption);
        mainWindow_.show();
    }

    // The OK button, and the deferred deletion that closing asks for.
    void ClickOk(AboutWindow& form) {
        form.OkButton()->click();
        // The test runs no event loop, so the posted deletion has to be delivered by hand; without
        // this the slot would still point to the closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void ExpectLoaded(const AboutWindow& form, const QString& caption) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.isModal());
        EXPECT_EQ(form.windowTitle(), caption);

        const QString text = form.LinesLabel()->text();
        // Equal counts of CR LF pairs and of plain LF characters prove that no line ends in a lone
        // LF.
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), 6);
        EXPECT_EQ(text.count(QLatin1Char('\n')), 6);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_EQ(text, AboutLines());

        const QRect screen = form.screen()->geometry();
        const QRect window = form.frameGeometry();
        // One pixel of tolerance, since an odd difference between screen and window size cannot be
        // halved exactly.
        EXPECT_LE(std::abs(window.center().x() - screen.center().x()), 1);
        EXPECT_LE(std::abs(window.center().y() - screen.center().y()), 1);
    }

    QWidget mainWindow_;
};

// The version of the build, and only what is known: no address, telephone or
// mail of anybody.
TEST(AboutLines, NameTheBuildsVersionLicenceAndWhereSourceAndReportsGo) {
    const QStringList lines = AboutLines().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The text ends with a line break, so a plain split would give a seventh, empty part;
    // SkipEmptyParts drops it.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0],
              QStringLiteral("Quellon-view ") + QString::fromLatin1(QUELLON_TEST_VERSION));
    EXPECT_EQ(lines[3], QStringLiteral("Licence: GPL-3.0-or-later"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Source: ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Bug reports: ")));
    const QRegularExpression contact(QStringLiteral(R"(@|\bTel\b|\bFax\b|\d{4,}|example)"));
    EXPECT_FALSE(AboutLines().contains(contact)) << AboutLines().toStdString();
}

TEST_F(AboutWindowTest, OpenedTwiceWithOkBetweenShowsTheLinesOnce) {
    QPointer<AboutWindow> slot;
    ShowAboutWindow(&mainWindow_, slot);
    ASSERT_FALSE(slot.isNull());
    ExpectLoaded(*slot, kCaption);

    // The caption is copied when the window is created, not followed later.
    mainWindow_.setWindowTitle(QStringLiteral("changed"));
    EXPECT_EQ(slot->windowTitle(), kCaption);

    ClickOk(*slot);
    EXPECT_TRUE(slot.isNull());

    // The slot is empty again, so this call has to build a new window, which picks up the changed
    // caption.
    ShowAboutWindow(&mainWindow_, slot);
    ASSERT_FALSE(slot.isNull());
    ExpectLoaded(*slot, QStringLiteral("changed"));
    ClickOk(*slot);
}

TEST_F(AboutWindowTest, ShowingAnOpenWindowKeepsIt) {
    QPointer<AboutWindow> slot;
    ShowAboutWindow(&mainWindow_, slot);
    const AboutWindow* first = slot.data();
    // The marker would be lost if the second call refilled the label, even in the same window
    // object.
    slot->LinesLabel()->setText(QStringLiteral("marker"));

    ShowAboutWindow(&mainWindow_, slot);
    EXPECT_EQ(slot.data(), first);
    EXPECT_EQ(slot->LinesLabel()->text(), QStringLiteral("marker"));
    ClickOk(*slot);
}

TEST_F(AboutWindowTest, IsADialogOfTheMainWindowWithLogoLinesAndOkButtonInPlace) {
    QPointer<AboutWindow> slot;
    ShowAboutWindow(&mainWindow_, slot);
    const AboutWindow& form = *slot;
    const double dpi = form.screen()->logicalDotsPerInch();

    // At least as designed; wider where the lines need it.
    const QSize designed(TwipsToPixels(6135, dpi), TwipsToPixels(2625, dpi));
    // expandedTo takes the larger value of each side, so equality means neither side is below the
    // design. At 96 dpi the design is 409 by 175 pixels; a form of 420 by 175 passes, one of 400
    // by 175 does not.
    EXPECT_EQ(form.size().expandedTo(designed), form.size());
    EXPECT_EQ(form.parentWidget(), &mainWindow_);
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(form.findChild<PictureBox*>(QStringLiteral("Image1")), form.Logo());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("LAB_ADRESS")), form.LinesLabel());
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("Command1")), form.OkButton());
    EXPECT_EQ(form.Logo()->geometry(), TwipsRect(360, 360, 2175, 1335, dpi));
    EXPECT_EQ(form.Logo()->Resource(), QStringLiteral(":/pictures/about_logo.svg"));
    // Every line whole: the label as large as its text needs, inside the window.
    const QRect label = form.LinesLabel()->geometry();
    EXPECT_EQ(label.topLeft(), TwipsRect(3000, 240, 2895, 2175, dpi).topLeft());
    EXPECT_EQ(label.size(), label.size().expandedTo(form.LinesLabel()->sizeHint()));
    EXPECT_TRUE(form.rect().contains(label));
    EXPECT_EQ(form.OkButton()->geometry(), TwipsRect(600, 1920, 1815, 495, dpi));
    EXPECT_EQ(form.OkButton()->text(), QStringLiteral("OK"));
    ClickOk(*slot);
}

}  // namespace
}  // namespace quellon
