// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "device/device_image.h"
#include "files/file_reason.h"

namespace quellon {

// The archive of complete reads: every complete read also goes, as a data
// file, into a folder of the user's own, so that data not yet saved outlive a
// crash or a discard answered too quickly. The program only ever adds files
// there; it never replaces or removes one.

// <data home>/quellon-view/reads
QString ReadArchiveFolder();

// The archive's folder, or nullopt when the settings file turns the archive
// off (section SYSTEM, key "archive", value 0). The key is optional and read
// quietly: the archive is on without it.
std::optional<QString> ReadArchiveFolder(const QString& settingsFile);

// The file name of a read ended at moment: "2026-12-15T10-42-07.dat", and for
// the n-th read of one second (n >= 2) "2026-12-15T10-42-07-n.dat".
QString ArchiveFileName(const QDateTime& moment, int n = 1);

// The moment in the name of an archived read ("2026-12-15T10-42-07.dat" or
// "2026-12-15T10-42-07-2.dat"); nullopt for a file of another name.
std::optional<QDateTime> ArchivedReadMoment(const QString& fileName);

struct ArchivedRead {
    QString Path;
    QDateTime Moment;  // from the file's name
};

// The archived reads, newest first (by the moment in the name, then its
// number). Files of other names are left out.
std::vector<ArchivedRead> ListArchivedReads(const QString& folder);

enum class ArchiveStatus {
    Stored,         // a new file holds the read
    AlreadyStored,  // the newest archived read holds the same bytes
    Failed,         // no copy: Reason says why
};

struct ArchiveResult {
    ArchiveStatus Status = ArchiveStatus::Failed;
    QString Path;       // the file holding the read (new or the newest one), else the folder
    FileReason Reason;  // why it failed
};

// Keeps elements 0..65535 of the image in the folder (made when missing) as a
// data file named after moment, written atomically under a name not taken.
ArchiveResult ArchiveRead(const QString& folder, const DeviceImageArray& image,
                          const QDateTime& moment);

}  // namespace quellon
