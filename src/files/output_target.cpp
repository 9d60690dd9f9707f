// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/output_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QDir>
#include <QFile>

namespace quellon {

namespace {

std::optional<struct stat> StatOf(const QByteArray& name) {
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

// The absolute name with symbolic links resolved as far as the path exists.
std::filesystem::path CanonicalName(const QString& path) {
    std::error_code error;
    const std::filesystem::path name(QFile::encodeName(path).toStdString());
    std::filesystem::path resolved = std::filesystem::weakly_canonical(name, error);
    return error ? std::filesystem::absolute(name, error).lexically_normal() : resolved;
}

}  // namespace

OutputTarget ResolveOutputTarget(const QString& path) {
    OutputTarget target;
    QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT) {
            target.FilePath = name.toStdString();  // a new name
        } else {
            target.Problem = ReasonOfError(errno);
        }
        return target;
    }
    if (S_ISLNK(st.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> real(
            ::realpath(name.constData(), nullptr), &std::free);
        if (!real) {
            // A dangling link is neither a file nor a new name: writing would
            // create a file wherever it points.
            target.Problem = ReasonOfError(errno);
            if (target.Problem.Kind == FileReasonKind::NoSuchFile) {
                target.Problem.FileType = S_IFLNK;
            }
            return target;
        }
        name = real.get();
        if (::stat(name.constData(), &st) != 0) {
            target.Problem = ReasonOfError(errno);
            return target;
        }
    }
    target.Problem = ReasonOfFileType(st.st_mode);
    if (!target.Problem.Failed()) {
        target.FilePath = name.toStdString();
        target.ExistingMode = st.st_mode & 07777;
    }
    return target;
}

bool SameFile(const QString& a, const QString& b) {
    const auto statA = StatOf(QFile::encodeName(a));
    const auto statB = StatOf(QFile::encodeName(b));
    if (statA && statB) {
        return statA->st_dev == statB->st_dev && statA->st_ino == statB->st_ino;
    }
    return CanonicalName(a) == CanonicalName(b);
}

std::optional<OutputRefusal> OutputProblem(const QString& path, const QStringList& inputs) {
    if (IsStandardOutput(path)) {
        return std::nullopt;
    }
    const OutputTarget target = ResolveOutputTarget(path);
    if (target.Problem.Failed()) {
        return OutputRefusal{target.Problem, {}};
    }
    for (const QString& input : inputs) {
        if (SameFile(path, input)) {
            return OutputRefusal{{}, input};
        }
    }
    return std::nullopt;
}

}  // namespace quellon
