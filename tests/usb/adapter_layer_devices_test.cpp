// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <string>

#include <QFile>

#include "support/fake_sysfs.h"
#include "usb/adapter_layer.h"
#include "usb/version_number.h"

namespace quellon {
namespace {

using test::FakeSysfs;
using test::FakeSysfsTree;
using test::FakeUsbSerialDevice;

const std::string kInstrument = "Hydrix Handmessgeraet";

// Opening, the port query and closing, as one discovery of the supervisor runs them.
class UsbDiscoveryTest : public ::testing::Test {
protected:
    void Build(const FakeSysfsTree& tree, const std::string& kernelRelease = "6.1.0-18-amd64") {
        sysfs_ = std::make_unique<FakeSysfs>(tree);
        ASSERT_TRUE(sysfs_->IsValid());
        layer_ = std::make_unique<UsbAdapterLayer>(sysfs_->SysfsRoot(), sysfs_->DeviceDir(),
                                                   [kernelRelease] { return kernelRelease; });
    }

    std::unique_ptr<FakeSysfs> sysfs_;
    std::unique_ptr<UsbAdapterLayer> layer_;
};

TEST_F(UsbDiscoveryTest, FirstListedMatchingAdapterGivesItsComNumber) {
    Build({.Devices = {{.TtyNumber = 10, .Product = kInstrument},
                       {.TtyNumber = 3,
                        .Product = "USB-Serial Controller",
                        .IdVendor = "067b",
                        .Driver = "pl2303"},
                       {.TtyNumber = 9, .Product = kInstrument}}});
    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(kInstrument));
    EXPECT_NE(layer_->FTHandle(), 0);
    EXPECT_EQ(layer_->GetComPort(), 10);
    EXPECT_EQ(layer_->FTStatus(), kFtOk);
    EXPECT_EQ(layer_->CloseFTDevice(), kFtOk);
}

struct OpenFailure {
    const char* Name;
    FakeUsbSerialDevice Device;
    std::int32_t Status;
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.Name;
}

class UsbOpenFailure : public UsbDiscoveryTest,
                       public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(UsbOpenFailure, ReportsFalseAndLeavesNoDeviceOpen) {
    Build({.Devices = {GetParam().Device}});
    EXPECT_FALSE(layer_->OpenUsbDeviceByDescription(kInstrument));
    EXPECT_EQ(layer_->FTStatus(), GetParam().Status);
    EXPECT_EQ(layer_->GetComPort(), -1);
    EXPECT_EQ(layer_->FTStatus(), kFtInvalidHandle);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, UsbOpenFailure,
    ::testing::Values(
        OpenFailure{"OtherDescription", {.Product = "USB <-> Serial"}, kFtDeviceNotFound},
        OpenFailure{"CaseDiffers", {.Product = "hydrix handmessgeraet"}, kFtDeviceNotFound},
        OpenFailure{"NoProduct", {.Product = std::nullopt}, kFtDeviceNotFound},
        OpenFailure{
            "OtherDriver", {.Product = kInstrument, .Driver = "pl2303"}, kFtDeviceNotOpened},
        OpenFailure{"Unbound", {.Product = kInstrument, .Driver = ""}, kFtDeviceNotOpened}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(UsbDiscoveryTest, OpenFailsWhenTheDriverFolderIsGone) {
    Build({.DriverPresent = false, .Devices = {{.Product = kInstrument}}});
    EXPECT_FALSE(layer_->OpenUsbDeviceByDescription(kInstrument));
    EXPECT_EQ(layer_->FTStatus(), kFtDeviceNotOpened);
}

// Every way the port query ends in -1.
struct PortFailure {
    const char* Name;
    std::function<void(FakeSysfs&, UsbAdapterLayer&)> Act;
    std::int32_t Status;
};

void PrintTo(const PortFailure& c, std::ostream* os) {
    *os << c.Name;
}

class UsbPortFailure : public UsbDiscoveryTest,
                       public ::testing::WithParamInterface<PortFailure> {};

TEST_P(UsbPortFailure, GetComPortGivesMinusOne) {
    Build({.Devices = {{.TtyNumber = 4, .Product = kInstrument}}});
    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(kInstrument));
    GetParam().Act(*sysfs_, *layer_);
    EXPECT_EQ(layer_->GetComPort(), -1);
    EXPECT_EQ(layer_->FTStatus(), GetParam().Status);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, UsbPortFailure,
    ::testing::Values(
        PortFailure{"NoDeviceFile",
                    [](FakeSysfs& s, UsbAdapterLayer&) {
                        ASSERT_TRUE(QFile::remove(s.DeviceDir() + QStringLiteral("/ttyUSB4")));
                    },
                    kFtOk},
        PortFailure{"Unplugged",
                    [](FakeSysfs& s, UsbAdapterLayer&) { ASSERT_TRUE(s.RemoveDevice(4)); },
                    kFtIoError},
        PortFailure{
            "ListUnreadable",
            [](FakeSysfs& s, UsbAdapterLayer&) { ASSERT_TRUE(s.MakeDeviceListUnreadable()); },
            kFtIoError},
        PortFailure{"Closed",
                    [](FakeSysfs&, UsbAdapterLayer& l) { ASSERT_EQ(l.CloseFTDevice(), kFtOk); },
                    kFtInvalidHandle}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST_F(UsbDiscoveryTest, OneDeviceOpenAtATime) {
    Build({.Devices = {{.TtyNumber = 0, .Product = kInstrument},
                       {.TtyNumber = 1, .Product = "FT232R USB UART"}}});
    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(kInstrument));
    const std::int32_t first = layer_->FTHandle();

    EXPECT_FALSE(layer_->OpenUsbDeviceByDescription("FT232R USB UART"));
    EXPECT_EQ(layer_->FTStatus(), kFtDeviceNotOpened);
    EXPECT_EQ(layer_->FTHandle(), first);
    EXPECT_EQ(layer_->GetComPort(), 1);

    EXPECT_EQ(layer_->CloseFTDevice(), kFtOk);
    EXPECT_EQ(layer_->CloseFTDevice(), kFtInvalidHandle);
    EXPECT_EQ(layer_->FTStatus(), kFtInvalidHandle);

    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription("FT232R USB UART"));
    EXPECT_NE(layer_->FTHandle(), first);  // a stale handle names nothing
    EXPECT_EQ(layer_->FtClose(first), kFtInvalidHandle);
    EXPECT_EQ(layer_->GetComPort(), 2);
}

TEST_F(UsbDiscoveryTest, VersionsInTheLayoutOfTheConnectionPanel) {
    Build({.Devices = {{.Product = kInstrument}}}, "5.10.216-1-amd64");
    std::int32_t library = 0;
    EXPECT_EQ(layer_->FtGetLibraryVersion(library), kFtOk);
    EXPECT_EQ(library, kUsbLayerVersion);

    std::int32_t driver = 42;
    EXPECT_EQ(layer_->FtGetDriverVersion(layer_->FTHandle(), driver), kFtInvalidHandle);
    EXPECT_EQ(driver, 42);
    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(kInstrument));
    EXPECT_EQ(layer_->FtGetDriverVersion(layer_->FTHandle(), driver), kFtOk);
    EXPECT_EQ(driver, PackVersion(5, 10, 216));
}

TEST_F(UsbDiscoveryTest, UnreadableKernelReleaseLeavesTheDriverVersion) {
    Build({.Devices = {{.Product = kInstrument}}}, "");
    ASSERT_TRUE(layer_->OpenUsbDeviceByDescription(kInstrument));
    std::int32_t driver = 42;
    EXPECT_EQ(layer_->FtGetDriverVersion(layer_->FTHandle(), driver), kFtIoError);
    EXPECT_EQ(driver, 42);
}

}  // namespace
}  // namespace quellon
