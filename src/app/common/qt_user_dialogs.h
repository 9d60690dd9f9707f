// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "user_dialogs/user_dialogs.h"

class QWidget;

namespace quellon {

// The dialogs of the desktop program: modal QMessageBox and QFileDialog over the
// main window.
class QtUserDialogs : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    Answer ShowMessage(const std::string& text, const std::string& title, Icon icon,
                       Buttons buttons) override;
    std::optional<QString> OpenFileDialog(const std::string& filter,
                                          const QString& folder) override;
    std::optional<QString> SaveFileDialog(const std::string& filter,
                                          const QString& suggested) override;

private:
    QWidget* parent_;
};

// A filter text in the profile-file style ("Data files (*.dat)|*.dat|All (*.*)|*.*")
// or already in Qt's style, as QFileDialog takes it.
QString QtFileFilter(const QString& filter);

// The name chosen in a save dialog with the first extension of the chosen filter
// ("Data files (*.dat)") added when the name has none, so that "name" is written
// as "name.dat" and the dialog's filter finds it again. A name with an extension
// and a filter without one ("All files (*)") stay as they are.
QString WithFilterExtension(const QString& path, const QString& chosenFilter);

}  // namespace quellon
