#include "export/atomic_file.h"

#include <QSaveFile>

namespace quellon {

FileWriteResult WriteFileAtomically(const QString& path, std::string_view bytes,
                                    const WriteProgress& progress, std::size_t progressStep) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, file.errorString()};
    }
    const std::size_t step = progress && progressStep > 0 ? progressStep : bytes.size();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t piece = std::min(step, bytes.size() - written);
        if (file.write(bytes.data() + written, static_cast<qint64>(piece)) !=
            static_cast<qint64>(piece)) {
            QString reason = file.errorString();
            file.cancelWriting();
            return {false, reason};
        }
        written += piece;
        if (progress && piece == step) {
            progress(written - 1);
        }
    }
    if (!file.commit()) {
        return {false, file.errorString()};
    }
    return {true, {}};
}

}  // namespace quellon
