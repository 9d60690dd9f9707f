// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/read_progress_lines.h"

#include <string>

namespace quellon::cli {

namespace {

// "m:ss", or "h:mm:ss" from an hour on.
std::string Duration(long long seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return text;
}

}  // namespace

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
        (elapsedMs - paceFrom_->second) * (kDataRegisterCount - registers) / readSince;
    std::fprintf(out_,
                 "quellon read: %d %% (%d of %d registers), %s elapsed, up to about %s left\n",
                 percent, registers, kDataRegisterCount, Duration(elapsedMs / 1000).c_str(),
                 Duration((leftMs + 500) / 1000).c_str());
    std::fflush(out_);
}

void ReadProgressLines::Finish(int registers) {
    if (registers >= kDataRegisterCount) {
        return;
    }
    std::fprintf(out_, "quellon read: done, %d of %d registers (the data ends there), %s elapsed\n",
                 registers, kDataRegisterCount, Duration(ElapsedMs() / 1000).c_str());
    std::fflush(out_);
}

long long ReadProgressLines::ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

}  // namespace quellon::cli
