// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include <QDateTime>
#include <QString>

namespace quellon {

class IniAccess;

// The kinds of file a save dialog asks for; each starts in the folder last
// used for its kind, which the user's settings file keeps (section "FOLDERS").
enum class SaveKind { DataFile, Csv, Plot, SeriesCsv, Report };

// The settings key of a kind's folder.
std::string_view SaveFolderKey(SaveKind kind);

// The folder last used for files of this kind, when it is kept and still there.
std::optional<QString> RememberedFolder(const QString& settingsFile, SaveKind kind);

// Keeps the folder of the file `path` for this kind. A folder the settings
// file cannot hold (a value is at most 99 Windows-1252 characters) is not
// kept: the dialog then starts where it started before.
void RememberFolder(const IniAccess& ini, const QString& settingsFile, SaveKind kind,
                    const QString& path);

// Where a save dialog for this kind starts: the remembered folder (else the
// home folder) and the suggested name in it.
QString SaveDialogStart(const QString& settingsFile, SaveKind kind, const QString& name);

// A part of a file name made of text that may hold any byte (a measuring
// point from the instrument, Windows-1252): blanks and every byte that is no
// printable character or that a file name should not hold ("/", "\", ":",
// "*", "?", '"', "<", ">", "|") become "_", runs of "_" one; no leading dot,
// dash or "_", no trailing dot or "_"; at most kMaxNamePart characters. Empty
// when nothing is left.
QString SafeFileNamePart(std::string_view bytes);
inline constexpr int kMaxNamePart = 40;

// "<yyyy-MM-dd_HHmm>_<part>.<extension>" from the moment (left out when
// invalid) and the safe form of `part` (left out when empty); "data" when both
// are left out.
QString SuggestedFileName(const QDateTime& moment, std::string_view part,
                          std::string_view extension);

}  // namespace quellon
