// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "files/output_target.h"
#include "files/unique_fd.h"

namespace quellon {

namespace {

// Writes everything or reports why not; errno holds the reason on false.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The errors of a file system that does not offer a call at all.
bool IsUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The last way to a name not taken, where neither the no-replace rename nor
// hard links exist: the file created under its final name only if that is
// free, then written; removed again when the bytes do not all get onto disk.
bool CreateExclusively(const std::string& target, std::string_view bytes) {
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.IsOpen()) {
        return false;
    }
    if (!WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
        const int error = errno;
        ::unlink(target.c_str());
        errno = error;
        return false;
    }
    return true;
}

// A new file beside the target that is removed again unless it was renamed
// into place.
class ScratchFile {
public:
    // The file gets the permissions of the file it replaces; a new one those
    // that the umask leaves of 0666, as any newly created file.
    static std::optional<ScratchFile> CreateBeside(const std::string& target,
                                                   std::optional<mode_t> mode, int& error) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name =
                target + '.' +
                QString::number(QRandomGenerator::global()->generate(), 36).toStdString() + ".tmp";
            UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (!fd.IsOpen()) {
                if (errno == EEXIST) {
                    continue;
                }
                error = errno;
                return std::nullopt;
            }
            if (mode && ::fchmod(fd.Get(), *mode) != 0) {
                error = errno;
                ::unlink(name.c_str());
                return std::nullopt;
            }
            return ScratchFile(std::move(name), std::move(fd));
        }
        error = EEXIST;
        return std::nullopt;
    }

    ScratchFile(ScratchFile&& other) noexcept
        : name_(std::exchange(other.name_, {})), fd_(std::move(other.fd_)) {}
    ScratchFile& operator=(ScratchFile&&) = delete;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    int Fd() const { return fd_.Get(); }

    // Puts the complete file, holding `bytes`, in the target's place, or only
    // under a name not taken; errno holds the reason on false.
    bool Commit(const std::string& target, bool replace, std::string_view bytes) {
        if (::fsync(fd_.Get()) != 0 || !fd_.Close()) {
            return false;
        }
        if (replace) {
            if (::rename(name_.c_str(), target.c_str()) != 0) {
                return false;
            }
            name_.clear();
            return true;
        }
        if (::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            name_.clear();
            return true;
        }
        if (!IsUnsupported(errno)) {
            return false;
        }
        // File systems without the no-replace rename (FUSE mounts, network
        // folders): a hard link fails alike when the name is taken; the
        // temporary name goes with the destructor.
        if (::link(name_.c_str(), target.c_str()) == 0) {
            return true;
        }
        if (!IsUnsupported(errno) && errno != EPERM) {
            return false;
        }
        return CreateExclusively(target, bytes);
    }

private:
    ScratchFile(std::string name, UniqueFd fd) : name_(std::move(name)), fd_(std::move(fd)) {}

    std::string name_;  // empty once renamed or moved from
    UniqueFd fd_;
};

FileWriteResult Failure(int error) {
    return {false, ReasonOfError(error)};
}

FileWriteResult WriteStandardOutput(std::string_view bytes) {
    // Text printed through stdio before must come first.
    std::fflush(stdout);
    return WriteAll(STDOUT_FILENO, bytes) ? FileWriteResult{true, {}} : Failure(errno);
}

// A name for a file that must not exist yet: any entry under it, a dangling
// symbolic link as much as a file or folder, means the name is taken (EEXIST).
OutputTarget NewNameTarget(const QString& path) {
    OutputTarget target;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        target.Problem = ReasonOfError(EEXIST);
    } else if (errno != ENOENT) {
        target.Problem = ReasonOfError(errno);
    } else {
        target.FilePath = name.toStdString();
    }
    return target;
}

FileWriteResult WriteAtomically(const QString& path, std::string_view bytes,
                                const WriteProgress& progress, std::size_t progressStep,
                                bool replace) {
    const OutputTarget target = replace ? ResolveOutputTarget(path) : NewNameTarget(path);
    if (target.Problem.Failed()) {
        return {false, target.Problem};
    }
    int error = 0;
    std::optional<ScratchFile> scratch =
        ScratchFile::CreateBeside(target.FilePath, target.ExistingMode, error);
    if (!scratch) {
        return Failure(error);
    }
    const std::size_t step = progress && progressStep > 0 ? progressStep : bytes.size();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t piece = std::min(step, bytes.size() - written);
        if (!WriteAll(scratch->Fd(), bytes.substr(written, piece))) {
            return Failure(errno);
        }
        written += piece;
        if (progress && piece == step) {
            progress(written - 1);
        }
    }
    if (!scratch->Commit(target.FilePath, replace, bytes)) {
        return Failure(errno);
    }
    return {true, {}};
}

}  // namespace

FileWriteResult WriteFileAtomically(const QString& path, std::string_view bytes,
                                    const WriteProgress& progress, std::size_t progressStep) {
    return WriteAtomically(path, bytes, progress, progressStep, true);
}

FileWriteResult CreateFileAtomically(const QString& path, std::string_view bytes) {
    return WriteAtomically(path, bytes, {}, 0, false);
}

FileWriteResult WriteOutput(const QString& path, std::string_view bytes,
                            const WriteProgress& progress, std::size_t progressStep) {
    if (IsStandardOutput(path)) {
        return WriteStandardOutput(bytes);
    }
    return WriteFileAtomically(path, bytes, progress, progressStep);
}

FileReason OutputCreationProblem(const QString& path) {
    if (IsStandardOutput(path)) {
        return {};
    }
    const OutputTarget target = ResolveOutputTarget(path);
    if (target.Problem.Failed()) {
        return target.Problem;
    }
    const QString folder = QFileInfo(QFile::decodeName(target.FilePath.c_str())).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return ReasonOfError(ENOENT);
    }
    int error = 0;
    if (!ScratchFile::CreateBeside(target.FilePath, target.ExistingMode, error)) {
        return ReasonOfError(error);
    }
    return {};
}

}  // namespace quellon
