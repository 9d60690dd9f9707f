// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "device/device_image.h"
#include "files/file_reason.h"

namespace quellon {

// The archive of complete reads: every complete read also goes, as a data
// file, into a folder of the user's own, so that data not yet saved outlive a
// crash or a discard answered too quickly. The program only ever adds files
// there; it never replaces or removes one, except the temporary files a write
// that was ended by a crash left behind.

// <data home>/quellon-view/reads; empty when the data home has no exact name
// (see UserDataHome): the archive then reports EILSEQ instead of using
// another folder.
QString ReadArchiveFolder();

// The folder as messages name it: itself, or how it is written in the
// environment when it has no exact name.
QString ShownArchiveFolder(const QString& folder);

// The archive's folder, or nullopt when the settings file turns the archive
// off (section SYSTEM, key "archive", value 0). The key is optional and read
// quietly: the archive is on without it.
std::optional<QString> ReadArchiveFolder(const QString& settingsFile);

// Why the archive's folder cannot be listed: it has no name, is no folder, or
// cannot be read. None when it can, or does not exist yet.
FileReason ArchiveFolderProblem(const QString& folder);

// The file name of a read ended at moment, in UTC: "2026-12-15T10-42-07Z.dat",
// and for the n-th read of one second (n >= 2) "2026-12-15T10-42-07Z-n.dat".
QString ArchiveFileName(const QDateTime& moment, int n = 1);

// The moment in the name of an archived read, in local time: UTC in new names
// ("2026-12-15T19-49-24Z.dat", "2026-12-15T19-49-24Z-2.dat"), local time in
// older ones ("2026-12-15T10-42-07.dat"); nullopt for a file of another name.
std::optional<QDateTime> ArchivedReadMoment(const QString& fileName);

struct ArchivedRead {
    QString Path;
    QDateTime Moment;  // from the file's name, in local time
};

// The archived reads, newest first (by the instant in the name, then its
// number). Names with "Z" are in UTC, those of older versions without it in
// local time. Files of other names, temporary files of a write among them,
// are left out.
std::vector<ArchivedRead> ListArchivedReads(const QString& folder);

// The files of ListArchivedReads in its order, without their moments: quicker
// where there are thousands and only the files count.
QStringList ListArchivedFiles(const QString& folder);

enum class ArchiveStatus {
    Stored,         // a new file holds the read
    AlreadyStored,  // an archived read holds the same bytes
    Failed,         // no copy: Reason says why
};

struct ArchiveResult {
    ArchiveStatus Status = ArchiveStatus::Failed;
    QString Path;       // the file holding the read (new or archived before), else the folder
    FileReason Reason;  // why it failed
};

// Keeps elements 0..65535 of the image in the folder (made when missing) as a
// data file named after moment, written atomically under a name not taken
// (any entry of that name, a dangling link too, takes it), unless an archived
// read holds the same bytes: the archive's index (see ArchiveIndex) finds it by
// its fingerprint without reading the folder, and the newest such file is the
// one named. Reads archived at the same time may both be stored. Temporary
// files of writes more than a day old are removed first.
ArchiveResult ArchiveRead(const QString& folder, const DeviceImageArray& image,
                          const QDateTime& moment);

}  // namespace quellon
