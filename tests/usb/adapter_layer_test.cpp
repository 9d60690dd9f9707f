// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "support/fake_sysfs.h"
#include "usb/adapter_layer.h"

namespace quellon {
namespace {

using test::FakeSysfs;
using test::FakeSysfsTree;
using test::FakeUsbSerialDevice;

const std::string kInstrument = "Hydrix Handmessgeraet";
const std::string kFactory = "FT232R USB UART";
const std::string k60 = "0123456789ABCDEFGHIJabcdefghijKLMNOPQRSTklmnopqrstUVWXYZuvwx";

class UsbAdapterLayerTest : public ::testing::Test {
protected:
    void Build(const FakeSysfsTree& tree) {
        sysfs_ = std::make_unique<FakeSysfs>(tree);
        ASSERT_TRUE(sysfs_->IsValid());
        layer_ = std::make_unique<UsbAdapterLayer>(sysfs_->SysfsRoot(), sysfs_->DeviceDir());
    }

    std::vector<std::string> AllDescriptions() {
        std::vector<std::string> descriptions;
        const std::int32_t count = layer_->GetFTDeviceCount();
        descriptions.reserve(static_cast<std::size_t>(count));
        for (std::int32_t n = 0; n < count; ++n) {
            descriptions.push_back(layer_->GetFTDeviceDescription(n));
        }
        return descriptions;
    }

    std::unique_ptr<FakeSysfs> sysfs_;
    std::unique_ptr<UsbAdapterLayer> layer_;
};

struct SystemDirCase {
    const char* Root;
    const char* Dir;
};

void PrintTo(const SystemDirCase& c, std::ostream* os) {
    *os << c.Root;
}

class UsbSystemDir : public ::testing::TestWithParam<SystemDirCase> {};

TEST_P(UsbSystemDir, EndsInExactlyOneSlash) {
    const UsbAdapterLayer layer(QString::fromLatin1(GetParam().Root));
    EXPECT_EQ(layer.GetSystemDir(), QString::fromLatin1(GetParam().Dir));
}

INSTANTIATE_TEST_SUITE_P(Roots, UsbSystemDir,
                         ::testing::Values(SystemDirCase{"/sys", "/sys/bus/usb-serial/drivers/"},
                                           SystemDirCase{"/sys/", "/sys/bus/usb-serial/drivers/"},
                                           SystemDirCase{"/tmp/t//",
                                                         "/tmp/t/bus/usb-serial/drivers/"},
                                           SystemDirCase{"/", "/bus/usb-serial/drivers/"}));

TEST_F(UsbAdapterLayerTest, DriverPresenceFollowsTheDriverFolder) {
    Build({.DriverPresent = false, .Devices = {}});
    EXPECT_FALSE(layer_->DriverPresent());
    ASSERT_TRUE(sysfs_->SetDriverPresent(true));
    EXPECT_TRUE(layer_->DriverPresent());
    EXPECT_EQ(std::string(kDriverPresenceFile), "ftdi_sio");
}

TEST_F(UsbAdapterLayerTest, CountsEveryPortOnTheBus) {
    Build({.Devices = {{.TtyNumber = 0},
                       {.TtyNumber = 4, .Product = std::nullopt},
                       {.TtyNumber = 7, .BrokenLink = true}}});
    EXPECT_EQ(layer_->GetFTDeviceCount(), 3);
    EXPECT_EQ(layer_->FTDeviceCount(), 3);
    EXPECT_EQ(layer_->FTStatus(), kFtOk);
}

TEST_F(UsbAdapterLayerTest, NoDeviceCountsZero) {
    Build({});
    EXPECT_EQ(layer_->GetFTDeviceCount(), 0);
    EXPECT_EQ(layer_->FTStatus(), kFtOk);

    // A machine without any USB-serial driver has no bus folder at all.
    QTemporaryDir empty;
    UsbAdapterLayer bare(empty.path());
    EXPECT_EQ(bare.GetFTDeviceCount(), 0);
    EXPECT_EQ(bare.FTStatus(), kFtOk);
}

TEST_F(UsbAdapterLayerTest, FailedCountReturnsZeroAndKeepsTheEarlierCount) {
    Build({.Devices = {{.TtyNumber = 0}, {.TtyNumber = 1}}});
    ASSERT_EQ(layer_->GetFTDeviceCount(), 2);
    ASSERT_TRUE(sysfs_->MakeDeviceListUnreadable());

    EXPECT_EQ(layer_->GetFTDeviceCount(), 0);
    EXPECT_EQ(layer_->FTStatus(), kFtIoError);
    EXPECT_EQ(layer_->FTDeviceCount(), 2);
    EXPECT_EQ(layer_->GetFTDeviceDescription(0), "");
}

TEST_F(UsbAdapterLayerTest, ListsPortsInTheOrderOfTheirNumbers) {
    Build({.Devices = {{.TtyNumber = 10, .Product = "ten"},
                       {.TtyNumber = 2, .Product = "two"},
                       {.TtyNumber = 9, .Product = "nine"},
                       {.TtyNumber = 1, .Product = "one"}}});
    EXPECT_EQ(AllDescriptions(), (std::vector<std::string>{"one", "two", "nine", "ten"}));
}

TEST_F(UsbAdapterLayerTest, IgnoresBusEntriesThatAreNotUsbPorts) {
    Build({.Devices = {{.TtyNumber = 0}}});
    const QString bus = sysfs_->SysfsRoot() + QStringLiteral("/bus/usb-serial/devices/");
    for (const char* name : {"ttyUSB", "ttyUSB01", "ttyUSBx", "ttyACM0", "ttyUSB99999"}) {
        ASSERT_TRUE(QDir().mkpath(bus + QString::fromLatin1(name)));
    }
    EXPECT_EQ(layer_->GetFTDeviceCount(), 1);
}

struct DescriptionFailure {
    const char* Name;
    FakeUsbSerialDevice Device;
};

void PrintTo(const DescriptionFailure& c, std::ostream* os) {
    *os << c.Name;
}

class UsbDescriptionFailure : public UsbAdapterLayerTest,
                              public ::testing::WithParamInterface<DescriptionFailure> {};

TEST_P(UsbDescriptionFailure, GivesEmptyTextAndAFailureStatus) {
    FakeUsbSerialDevice broken = GetParam().Device;
    broken.TtyNumber = 0;
    Build({.Devices = {broken, {.TtyNumber = 1, .Product = kInstrument}}});
    ASSERT_EQ(layer_->GetFTDeviceCount(), 2);

    EXPECT_EQ(layer_->GetFTDeviceDescription(0), "");
    EXPECT_NE(layer_->FTStatus(), kFtOk);
    EXPECT_EQ(layer_->FTDescription().size(), UsbAdapterLayer::kDescriptionLength);
    // The next port is not disturbed by the broken one.
    EXPECT_EQ(layer_->GetFTDeviceDescription(1), kInstrument);
    EXPECT_EQ(layer_->FTStatus(), kFtOk);
}

INSTANTIATE_TEST_SUITE_P(Trees, UsbDescriptionFailure,
                         ::testing::Values(
                             // Must not fall through to the root hub's own product string.
                             DescriptionFailure{"NoProduct", {.Product = std::nullopt}},
                             DescriptionFailure{"UnreadableProduct", {.UnreadableProduct = true}},
                             DescriptionFailure{"BrokenLink", {.BrokenLink = true}}),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(UsbAdapterLayerTest, IndexOutsideTheListIsNotFound) {
    Build({.Devices = {{.TtyNumber = 0, .Product = kInstrument}}});
    for (const std::int32_t n : {1, -1, 1000}) {
        EXPECT_EQ(layer_->GetFTDeviceDescription(n), "") << n;
        EXPECT_EQ(layer_->FTStatus(), kFtDeviceNotFound) << n;
    }
}

struct DescriptionCase {
    std::string Product;
    std::string Expected;
};

void PrintTo(const DescriptionCase& c, std::ostream* os) {
    *os << '"' << c.Product << '"';
}

class UsbDescriptionLength : public UsbAdapterLayerTest,
                             public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(UsbDescriptionLength, KeepsAtMostFiftyCharacters) {
    // A long description read first leaves its tail in the buffer; a shorter
    // one read after it must still come out alone.
    Build({.Devices = {{.TtyNumber = 0, .Product = k60},
                       {.TtyNumber = 1, .Product = GetParam().Product}}});
    ASSERT_EQ(layer_->GetFTDeviceDescription(0), k60.substr(0, 50));

    EXPECT_EQ(layer_->GetFTDeviceDescription(1), GetParam().Expected);
    EXPECT_EQ(layer_->FTDescription().size(), UsbAdapterLayer::kDescriptionLength);

    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(GetParam().Product));
    EXPECT_EQ(layer_->CloseFTDevice(), kFtOk);
    EXPECT_EQ(layer_->FTDescription().size(), UsbAdapterLayer::kDescriptionLength);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, UsbDescriptionLength,
                         ::testing::Values(DescriptionCase{kInstrument, kInstrument},
                                           DescriptionCase{kFactory, kFactory},
                                           DescriptionCase{k60.substr(0, 50), k60.substr(0, 50)},
                                           DescriptionCase{k60.substr(0, 49) + "!",
                                                           k60.substr(0, 49) + "!"},
                                           DescriptionCase{"", ""}));

TEST_F(UsbAdapterLayerTest, OpenPutsTheDescriptionAndOneNulIntoTheBuffer) {
    Build({.Devices = {{.TtyNumber = 0, .Product = kInstrument}}});
    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(kInstrument));
    std::string expected = kInstrument + '\0';
    expected.resize(50, ' ');
    EXPECT_EQ(layer_->FTDescription(), expected);
}

TEST_F(UsbAdapterLayerTest, SixtyCharacterDescriptionIsCutAtFifty) {
    Build({.Devices = {{.TtyNumber = 0, .Product = k60}}});
    EXPECT_EQ(layer_->GetFTDeviceDescription(0), k60.substr(0, 50));
    EXPECT_EQ(layer_->FTDescription(), k60.substr(0, 50));

    // Opening by the cut text finds nothing: the device's description is longer.
    EXPECT_FALSE(layer_->OpenUsbDeviceByDescription(k60.substr(0, 50)));
    EXPECT_EQ(layer_->FTStatus(), kFtDeviceNotFound);
}

TEST_F(UsbAdapterLayerTest, RawListingCutsLongDescriptionsToTheBuffer) {
    const std::string longText(100, 'x');
    Build({.Devices = {{.TtyNumber = 0, .Product = longText}}});
    UsbAdapterLayer::DescriptionBuffer buffer;
    buffer.fill('#');
    ASSERT_EQ(layer_->FtListDevices(0, buffer, kFtListDescriptionByIndex), kFtOk);
    EXPECT_EQ(std::string(buffer.data()), longText.substr(0, 63));
}

TEST_F(UsbAdapterLayerTest, DescriptionsAreWindows1252Text) {
    Build({.Devices = {{.TtyNumber = 0, .Product = "Messger\xC3\xA4t \xE2\x82\xAC"}}});
    EXPECT_EQ(layer_->GetFTDeviceDescription(0), "Messger\xE4t \x80");
}

TEST_F(UsbAdapterLayerTest, RawCallsRefuseFlagsOfOtherModes) {
    Build({.Devices = {{.TtyNumber = 0, .Product = kInstrument}}});
    std::int32_t count = 77;
    EXPECT_EQ(layer_->FtListDevices(count, "0", kFtListDescriptionByIndex), kFtInvalidParameter);
    EXPECT_EQ(count, 77);
    UsbAdapterLayer::DescriptionBuffer buffer{};
    EXPECT_EQ(layer_->FtListDevices(0, buffer, kFtListNumberOnly), kFtInvalidParameter);
    std::int32_t handle = 0;
    EXPECT_EQ(layer_->FtOpenEx(kInstrument, 1, handle), kFtInvalidParameter);
    EXPECT_EQ(handle, 0);
}

}  // namespace
}  // namespace quellon
