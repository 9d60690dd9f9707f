// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

namespace quellon {

class PictureBox;

// The about window: the logo, the program's version, licence and where its
// source and bug reports go, and an OK button that closes and destroys it. Modeless, without
// minimize and maximize buttons and without a task-bar entry of its own; centred on the screen,
// with the program's caption: the one given, else the main window's when this window was created.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* mainWindow, QString caption = {});

    // The controls under their object names "Image1", "LAB_ADRESS" and "Command1".
    PictureBox* Logo() const { return logo_; }
    QLabel* LinesLabel() const { return lines_; }
    QPushButton* OkButton() const { return okButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void FitLinesIn();
    void CentreOnScreen();

    PictureBox* logo_;
    QLabel* lines_;
    QPushButton* okButton_;
    QString caption_;
    bool centred_ = false;
};

// The lines of the about window, each ended by CR LF: name and version, what
// the program is for, licence, source and bug reports.
QString AboutLines();

// Shows the about window: creates it when slot is empty (the window was never
// opened or has been closed since), otherwise brings the open one to the front.
void ShowAboutWindow(QWidget* mainWindow, QPointer<AboutWindow>& slot, const QString& caption = {});

}  // namespace quellon
