// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quellon {

struct MainWindowControls;

// A menu or menu entry whose caption came back empty (a language file that is
// missing or lacks the text) would leave no visible way to it, not even to
// End. Such a menu and entry shows a picture instead, so the window stays
// usable until a language button picks a working file; with a caption the
// picture goes again, as the menu bar shows a picture in place of the text.
void MarkEmptyMenuCaptions(const MainWindowControls& controls);

}  // namespace quellon
