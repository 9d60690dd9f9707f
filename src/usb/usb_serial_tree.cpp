// SPDX-License-Identifier: GPL-3.0-or-later
#include "usb/usb_serial_tree.h"

#include <algorithm>
#include <charconv>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "settings/ansi_text.h"
#include "usb/port_names.h"

namespace quellon {

namespace {

// sysfs attributes are short; this only bounds what a broken tree can make us read.
constexpr qint64 kMaxAttributeBytes = 4096;

// k of "ttyUSB<k>"; the kernel writes k without leading zeros.
std::optional<int> TtyNumber(const QString& name) {
    static const QString kPrefix = QLatin1String(kUsbTtyPrefix);
    if (!name.startsWith(kPrefix)) {
        return std::nullopt;
    }
    const QString digits = name.mid(kPrefix.size());
    if (digits.isEmpty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == u'0')) {
        return std::nullopt;
    }
    int number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        number = number * 10 + (c.unicode() - u'0');
    }
    if (number > kMaxTtyNumber) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

QString UsbSerialDevicesFolder(const QString& sysfsRoot) {
    return QDir::cleanPath(sysfsRoot + QStringLiteral("/bus/usb-serial/devices"));
}

std::optional<std::vector<UsbSerialEntry>> ListUsbSerialEntries(const QString& sysfsRoot) {
    const QString folder = UsbSerialDevicesFolder(sysfsRoot);
    const QFileInfo info(folder);
    if (!info.exists()) {
        return std::vector<UsbSerialEntry>{};
    }
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        return std::nullopt;
    }
    // System lists broken links as well.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                     QDir::Hidden | QDir::NoDotAndDotDot);
    std::vector<UsbSerialEntry> entries;
    for (const QString& name : names) {
        if (const std::optional<int> number = TtyNumber(name)) {
            entries.push_back({*number, folder + u'/' + name});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const UsbSerialEntry& a, const UsbSerialEntry& b) { return a.Number < b.Number; });
    return entries;
}

std::optional<QString> UsbDeviceFolder(const UsbSerialEntry& entry, const QString& sysfsRoot) {
    const QString port = QFileInfo(entry.Path).canonicalFilePath();
    const QString root = QFileInfo(sysfsRoot).canonicalFilePath();
    if (port.isEmpty() || root.isEmpty()) {
        return std::nullopt;
    }
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    QString folder = port;
    while (folder.startsWith(inside)) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor"))) {
            return folder;
        }
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    return std::nullopt;
}

std::optional<std::string> ReadAttribute(const QString& folder, const QString& name) {
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxAttributeBytes);
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    std::string text = bytes.toStdString();
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

std::optional<std::string> ReadProductDescription(const QString& usbDeviceFolder) {
    const std::optional<std::string> utf8 =
        ReadAttribute(usbDeviceFolder, QStringLiteral("product"));
    if (!utf8) {
        return std::nullopt;
    }
    return UnicodeToAnsi(QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size())));
}

std::optional<unsigned> ReadHexId(const QString& usbDeviceFolder, const QString& name) {
    const std::optional<std::string> text = ReadAttribute(usbDeviceFolder, name);
    if (!text || text->size() != 4) {
        return std::nullopt;
    }
    unsigned id = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, id, 16);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return id;
}

std::optional<QString> BoundDriverName(const UsbSerialEntry& entry) {
    const QString driver = QFileInfo(entry.Path + QStringLiteral("/driver")).canonicalFilePath();
    if (driver.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(driver).fileName();
}

}  // namespace quellon
