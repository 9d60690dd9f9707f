// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

#include "usb/kernel_version.h"
#include "usb/version_number.h"

namespace quellon {
namespace {

TEST(UsbVersionNumber, PacksMajorMinorBuildIntoTheirBytes) {
    EXPECT_EQ(PackVersion(3, 2, 4), 0x030204);
    EXPECT_EQ(PackVersion(0, 0, 0), 0);
    EXPECT_EQ(PackVersion(300, -1, 256), 0xFF00FF);
}

struct ReleaseCase {
    std::string Release;
    std::optional<std::int32_t> Version;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << '"' << c.Release << '"';
}

class UsbKernelVersion : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(UsbKernelVersion, ReadsMajorMinorPatchOfTheRelease) {
    EXPECT_EQ(KernelVersionFromRelease(GetParam().Release), GetParam().Version);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, UsbKernelVersion,
    ::testing::Values(ReleaseCase{"6.1.0-18-amd64", PackVersion(6, 1, 0)},
                      ReleaseCase{"5.10.216", PackVersion(5, 10, 216)},
                      ReleaseCase{"6.18.44-fc-v1782", PackVersion(6, 18, 44)},
                      ReleaseCase{"6.8", PackVersion(6, 8, 0)},
                      ReleaseCase{"6.8-rc3", PackVersion(6, 8, 0)},
                      ReleaseCase{"4.4.302", PackVersion(4, 4, 255)},  // patch clamped to its byte
                      ReleaseCase{"", std::nullopt}, ReleaseCase{"6", std::nullopt},
                      ReleaseCase{"6.", std::nullopt}, ReleaseCase{"linux", std::nullopt},
                      ReleaseCase{".1.0", std::nullopt}));

TEST(UsbKernelVersion, TheRunningKernelHasAReadableRelease) {
    const std::optional<std::int32_t> version = KernelVersionFromRelease(RunningKernelRelease());
    ASSERT_TRUE(version.has_value());
    EXPECT_GT(*version >> 16, 0);
}

}  // namespace
}  // namespace quellon
