// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/save_places.h"

#include <QDir>
#include <QFileInfo>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"

namespace quellon {

namespace {

constexpr std::string_view kFoldersSection = "FOLDERS";
constexpr std::size_t kMaxIniValue = 99;

bool FitsFileName(QChar c) {
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    return c.isPrint() && !c.isSpace() && !kRefused.contains(c);
}

}  // namespace

std::string_view SaveFolderKey(SaveKind kind) {
    switch (kind) {
        case SaveKind::DataFile:
            return "data";
        case SaveKind::Csv:
            return "csv";
        case SaveKind::Plot:
            return "plot";
        case SaveKind::SeriesCsv:
            return "series_csv";
        case SaveKind::Report:
            return "report";
    }
    return "data";
}

std::optional<QString> RememberedFolder(const QString& settingsFile, SaveKind kind) {
    const std::optional<std::string> kept =
        ReadIniStringQuietly(settingsFile, kFoldersSection, SaveFolderKey(kind));
    if (!kept) {
        return std::nullopt;
    }
    const QString folder = AnsiToUnicode(*kept);
    if (!QFileInfo(folder).isAbsolute() || !QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    return folder;
}

void RememberFolder(const IniAccess& ini, const QString& settingsFile, SaveKind kind,
                    const QString& path) {
    if (settingsFile.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    const std::string bytes = UnicodeToAnsi(folder);
    // Only what reads back as the same folder is kept; a line break would
    // end the value early.
    if (bytes.empty() || bytes.size() > kMaxIniValue || AnsiToUnicode(bytes) != folder ||
        folder.contains(u'\n') || folder.contains(u'\r') || folder.trimmed() != folder) {
        return;
    }
    if (ReadIniStringQuietly(settingsFile, kFoldersSection, SaveFolderKey(kind)) == bytes) {
        return;
    }
    ini.WriteIniString(settingsFile, kFoldersSection, SaveFolderKey(kind), bytes);
}

QString SaveDialogStart(const QString& settingsFile, SaveKind kind, const QString& name) {
    const QString folder = RememberedFolder(settingsFile, kind).value_or(QDir::homePath());
    return QDir(folder).filePath(name);
}

QString SafeFileNamePart(std::string_view bytes) {
    QString part;
    for (const QChar c : AnsiToUnicode(bytes)) {
        const QChar kept = FitsFileName(c) ? c : QChar(u'_');
        if (kept != u'_' || !part.endsWith(u'_')) {
            part += kept;
        }
    }
    const auto isLeading = [](QChar c) { return c == u'.' || c == u'-' || c == u'_'; };
    while (!part.isEmpty() && isLeading(part.front())) {
        part.remove(0, 1);
    }
    part.truncate(kMaxNamePart);
    while (!part.isEmpty() && (part.back() == u'.' || part.back() == u'_')) {
        part.chop(1);
    }
    return part;
}

QString SuggestedFileName(const QDateTime& moment, std::string_view part,
                          std::string_view extension) {
    QStringList pieces;
    if (moment.isValid()) {
        pieces << moment.toString(QStringLiteral("yyyy-MM-dd_HHmm"));
    }
    if (const QString safe = SafeFileNamePart(part); !safe.isEmpty()) {
        pieces << safe;
    }
    if (pieces.isEmpty()) {
        pieces << QStringLiteral("data");
    }
    return pieces.join(u'_') + u'.' + QString::fromLatin1(extension);
}

}  // namespace quellon
