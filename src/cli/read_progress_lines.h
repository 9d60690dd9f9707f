// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/command_messages.h"
#include "device/device_reader.h"

namespace quellon::cli {

// The read's progress as whole lines, one each time another 10 % of the memory
// is read, with the time taken and an estimate of the time left. For a log, a
// pipe or cron, where a line rewritten in place would pile up, and where a slow
// line would otherwise leave the read silent for many minutes.
class ReadProgressLines final : public ReadProgress {
public:
    ReadProgressLines(std::FILE* out, const CommandMessages& messages)
        : out_(out), messages_(messages) {}

    void FineProgress(int) override {}
    void CoarseProgress(int registers) override;
    void ServiceText(std::string_view) override {}

    // After a complete read of `registers`: when the data ended before the
    // memory did, a last line says so, so that a log does not stop at, say, 40 %.
    void Finish(int registers);

private:
    using Clock = std::chrono::steady_clock;

    long long ElapsedMs() const;
    void Print(const QString& line);

    std::FILE* out_;
    const CommandMessages& messages_;

    Clock::time_point start_ = Clock::now();
    // The register and the time of the first report.
    std::optional<std::pair<int, long long>> paceFrom_;
    int nextPercent_ = 10;
};

}  // namespace quellon::cli
