// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/read_progress_lines.h"

#include <string>

#include "device/read_pace.h"

namespace quellon::cli {

void ReadProgressLines::CoarseProgress(int registers) {
    const long long elapsedMs = ElapsedMs();
    // A read that takes the start of the memory from the archive begins at a
    // later register: the pace is measured from the first report on.
    if (!paceFrom_) {
        paceFrom_ = {registers, elapsedMs};
    }
    const int percent = registers * 100 / kDataRegisterCount;
    const int readSince = registers - paceFrom_->first;
    if (readSince <= 0 || percent < nextPercent_ || nextPercent_ > 90) {
        return;
    }
    nextPercent_ = percent / 10 * 10 + 10;
    // The estimate is for the whole memory; a read that meets the end mark of
    // the data is over sooner.
    const long long leftMs =
        ReadTimeLeftMs(registers, elapsedMs, paceFrom_->first, paceFrom_->second).value_or(0);
    Print(messages_.Text(
        "read_progress",
        {QString::number(percent), QString::number(registers), QString::number(kDataRegisterCount),
         QString::fromStdString(DurationText(elapsedMs / 1000)),
         QString::fromStdString(DurationText((leftMs + 500) / 1000))}));
}

void ReadProgressLines::Finish(int registers) {
    if (registers >= kDataRegisterCount) {
        return;
    }
    Print(messages_.Text("read_done",
                         {QString::number(registers), QString::number(kDataRegisterCount),
                          QString::fromStdString(DurationText(ElapsedMs() / 1000))}));
}

void ReadProgressLines::Print(const QString& line) {
    std::fprintf(out_, "quellon read: %s\n", line.toLocal8Bit().constData());
    std::fflush(out_);
}

long long ReadProgressLines::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

}  // namespace quellon::cli
