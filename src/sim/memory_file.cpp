#include "sim/memory_file.h"

#include <QFile>

#include "sim/demo_memory.h"

namespace quellon {

MemoryFileResult LoadMemoryFile(const QString& path) {
    const std::string shown = QFile::encodeName(path).toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {std::nullopt, "cannot open data file " + shown + ": " +
                                  file.errorString().toLocal8Bit().toStdString()};
    }
    // One byte more than needed tells a too long file from a fitting one.
    const QByteArray data = file.read(static_cast<qint64>(kSimMemoryBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        return {std::nullopt, "cannot read data file " + shown + ": " +
                                  file.errorString().toLocal8Bit().toStdString()};
    }
    if (static_cast<std::size_t>(data.size()) != kSimMemoryBytes) {
        const std::string size = static_cast<std::size_t>(data.size()) > kSimMemoryBytes
                                     ? std::string("more")
                                     : std::to_string(data.size());
        return {std::nullopt,
                "data file " + shown + " must hold exactly 65536 bytes, not " + size + " bytes"};
    }
    return {std::vector<std::uint8_t>(data.begin(), data.end()), {}};
}

}  // namespace quellon
