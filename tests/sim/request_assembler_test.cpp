// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "sim/request_assembler.h"

namespace quellon {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const RequestAssembler::Steady kT0{std::chrono::hours{1}};

SimFrame Request(std::uint8_t reg) {
    return MakeFrame({0x30, 0x31, 'P', 'L', 0, reg, 0, 0, 0, 0});
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes AsBytes(const SimFrame& frame) {
    return {frame.begin(), frame.end()};
}

TEST(RequestAssembler, RequestsSplitAcrossReadsAndPackedTogether) {
    RequestAssembler assembler;
    const Bytes stream = Join({AsBytes(Request(1)), AsBytes(Request(2)), AsBytes(Request(3))});
    EXPECT_TRUE(assembler.Feed(stream.data(), 5, kT0).empty());
    const std::vector<SimFrame> first = assembler.Feed(stream.data() + 5, 20, kT0 + 1ms);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], Request(1));
    const std::vector<SimFrame> rest =
        assembler.Feed(stream.data() + 25, stream.size() - 25, kT0 + 1ms);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1], Request(3));
    EXPECT_EQ(assembler.Pending(), 0u);
}

TEST(RequestAssembler, GarbageBeforeARequestIsSkipped) {
    RequestAssembler assembler;
    const Bytes stream = Join({Bytes{0x0D, 0xFF, 0x30, 0x31, 0x00}, AsBytes(Request(7))});
    const std::vector<SimFrame> requests = assembler.Feed(stream.data(), stream.size(), kT0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Request(7));
    EXPECT_EQ(assembler.DroppedBytes(), 5u);
}

TEST(RequestAssembler, DamagedRequestGetsNothingButTheNextOneIsFound) {
    RequestAssembler assembler;
    Bytes damaged = AsBytes(Request(4));
    damaged[6] ^= 0x40;
    const Bytes stream = Join({damaged, AsBytes(Request(5))});
    const std::vector<SimFrame> requests = assembler.Feed(stream.data(), stream.size(), kT0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Request(5));
}

TEST(RequestAssembler, HalfRequestBeforeAPauseIsForgotten) {
    RequestAssembler assembler;
    const Bytes whole = AsBytes(Request(1));
    const Bytes half(whole.begin(), whole.begin() + 6);
    EXPECT_TRUE(assembler.Feed(half.data(), half.size(), kT0).empty());
    const Bytes next = AsBytes(Request(2));
    const std::vector<SimFrame> requests =
        assembler.Feed(next.data(), next.size(), kT0 + RequestAssembler::kPause + 1ms);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Request(2));
    EXPECT_EQ(assembler.DroppedBytes(), 6u);
}

}  // namespace
}  // namespace quellon
