// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/data_registers.h"

#include "protocol/instrument_channel.h"

namespace quellon {

TransactionResult DataRegisters::Read(int j) {
    if (const auto it = known_.find(j); it != known_.end()) {
        return TransactionResult::Answered(it->second);
    }
    ++requested_;
    TransactionResult answer = channel_.ReadRegister(
        kInstrumentPrefix, static_cast<std::uint16_t>(j + kFirstDataRegister));
    if (answer.Ok()) {
        known_.emplace(j, answer.Value());
    }
    return answer;
}

DataRegisters::ByteComparison DataRegisters::Compare(const DeviceImageArray& image,
                                                     std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        const TransactionResult answer = Read(static_cast<int>(i / 4));
        if (!answer.Ok()) {
            return {Comparison::Failed, answer.Failure()};
        }
        if (RegisterByte(answer.Value(), i) != image[i]) {
            return {Comparison::Different};
        }
    }
    return {};
}

}  // namespace quellon
