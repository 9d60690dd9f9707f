// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace quellon {

// Lets Enter (and the keypad's Enter) press every push button below `root` that
// has the keyboard focus, as Space does.
void PressButtonsOnEnter(QWidget& root);

}  // namespace quellon
