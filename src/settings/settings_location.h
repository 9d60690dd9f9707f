// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

namespace quellon {

// Where the settings and language files are found.
//
// An installed program (the package, "cmake --install") keeps every user's
// settings, root's too, in <config home>/quellon-view/settings.ini, a copy of
// the file beside the program made the first time it is needed; the shipped
// file is never written. The installation says that it is one with a file of
// its own beside the programs (kInstalledMarkName): whether root may write the
// folder tells nothing. A build folder or a copy of one (the demo's) keeps the
// settings beside the program when the program may write them there, else in
// the user's copy as well. When the copy cannot be made, the file beside the
// program is read as it is where the program cannot change it; otherwise the
// user's file is used and starts with the first setting written.

// The file the installation puts beside the programs.
inline constexpr const char* kInstalledMarkName = "installed";

// "settings.ini" in the program's folder: the file the installation ships.
QString SettingsFilePath(const QString& programFolder);

// Whether the folder holds an installed program (its installation mark).
bool IsInstalledProgramFolder(const QString& programFolder);

// Folders from the environment are taken as the bytes they are; one whose
// bytes name no file here exactly (not UTF-8) is not used in another's place.

// $XDG_CONFIG_HOME when it holds an absolute path, else $HOME/.config; empty
// when that has no exact name.
QString UserConfigHome();

// $XDG_DATA_HOME when it holds an absolute path, else $HOME/.local/share: where
// the user's own files of the program go; nullopt when that has no exact name.
std::optional<QString> UserDataHome();

// $XDG_STATE_HOME when it holds an absolute path, else $HOME/.local/state: where
// the program keeps what it leaves for the user to look at later (logs); nullopt
// when that has no exact name.
std::optional<QString> UserStateHome();

// $XDG_CACHE_HOME when it holds an absolute path, else $HOME/.cache: what the
// program keeps only to be faster and may lose; nullopt when that has no exact
// name.
std::optional<QString> UserCacheHome();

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
