// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quellon {

// Where the settings and language files are found.
//
// The settings file is the one beside the program when the program may write
// it (a build folder, the demo's copy). An installed program's folder belongs
// to root, so every user then keeps a copy of their own in
// <config home>/quellon-view/settings.ini, made from the file beside the
// program the first time it is needed. When that copy cannot be made, the file
// beside the program is used as it is (reading works, writing is refused and
// reported by the INI access).

// "settings.ini" in the program's folder: the file the installation ships.
QString SettingsFilePath(const QString& programFolder);

// $XDG_CONFIG_HOME when it holds an absolute path, else $HOME/.config.
QString UserConfigHome();

// The settings file to read and write, with the user's configuration folder
// from the environment.
QString ActiveSettingsFile(const QString& programFolder);

// The same with the user's configuration folder given.
QString ActiveSettingsFile(const QString& programFolder, const QString& configHome);

// The full path of a language file named in the settings: a relative name is
// below the program's folder, an absolute one stands for itself. An empty name
// gives the folder followed by "/", as a missing entry leaves it.
QString LanguageFileFor(const QString& programFolder, const QString& name);

}  // namespace quellon
