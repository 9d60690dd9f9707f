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
    void Build(const FakeSysfsTree& tree, std::string kernelRelease = "6.1.0-18-amd64") {
        sysfs_ = std::make_unique<FakeSysfs>(tree);
        ASSERT_TRUE(sysfs_->IsValid());
        layer_ = std::make_unique<UsbAdapterLayer>(sysfs_->SysfsRoot(), sysfs_->DeviceDir(),
                                                   [kernelRelease] { return kernelRelease; });
    }

    std::unique_ptr<FakeSysfs> sysfs_;
    std::unique_ptr<UsbAdapterLayer> layer_;
};

TEST_F(UsbDiscoveryTest, FirstListedMatchingAdapterGivesItsComNumber) {
    Build({.devices = {{.ttyNumber = 10, .product = kInstrument},
                       {.ttyNumber = 3,
                        .product = "USB-Serial Controller",
                        .idVendor = "067b",
                        .driver = "pl2303"},
                       {.ttyNumber = 9, .product = kInstrument}}});
    ASSERT_TRUE(layer_->Open_USB_Device_By_Description(kInstrument));
    EXPECT_NE(layer_->FTHandle(), 0);
    EXPECT_EQ(layer_->GetComPort(), 10);
    EXPECT_EQ(layer_->FTStatus(), kFtOk);
    EXPECT_EQ(layer_->CloseFTDevice(), kFtOk);
}

struct OpenFailure {
    const char* name;
    FakeUsbSerialDevice device;
    std::int32_t status;
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

class UsbOpenFailure : public UsbDiscoveryTest,
                       public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(UsbOpenFailure, ReportsFalseAndLeavesNoDeviceOpen) {
    Build({.devices = {GetParam().device}});
    EXPECT_FALSE(layer_->Open_USB_Device_By_Description(kInstrument));
    EXPECT_EQ(layer_->FTStatus(), GetParam().status);
    EXPECT_EQ(layer_->GetComPort(), -1);
    EXPECT_EQ(layer_->FTStatus(), kFtInvalidHandle);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, UsbOpenFailure,
    ::testing::Values(
        OpenFailure{"OtherDescription", {.product = "USB <-> Serial"}, kFtDeviceNotFound},
        OpenFailure{"CaseDiffers", {.product = "hydrix handmessgeraet"}, kFtDeviceNotFound},
        OpenFailure{"NoProduct", {.product = std::nullopt}, kFtDeviceNotFound},
        OpenFailure{
            "OtherDriver", {.product = kInstrument, .driver = "pl2303"}, kFtDeviceNotOpened},
        OpenFailure{"Unbound", {.product = kInstrument, .driver = ""}, kFtDeviceNotOpened}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsbDiscoveryTest, OpenFailsWhenTheDriverFolderIsGone) {
    Build({.driverPresent = false, .devices = {{.product = kInstrument}}});
    EXPECT_FALSE(layer_->Open_USB_Device_By_Description(kInstrument));
    EXPECT_EQ(layer_->FTStatus(), kFtDeviceNotOpened);
}

// Every way the port query ends in -1.
struct PortFailure {
    const char* name;
    std::function<void(FakeSysfs&, UsbAdapterLayer&)> act;
    std::int32_t status;
};

void PrintTo(const PortFailure& c, std::ostream* os) {
    *os << c.name;
}

class UsbPortFailure : public UsbDiscoveryTest,
                       public ::testing::WithParamInterface<PortFailure> {};

TEST_P(UsbPortFailure, GetComPortGivesMinusOne) {
    Build({.devices = {{.ttyNumber = 4, .product = kInstrument}}});
    ASSERT_TRUE(layer_->Open_USB_Device_By_Description(kInstrument));
    GetParam().act(*sysfs_, *layer_);
    EXPECT_EQ(layer_->GetComPort(), -1);
    EXPECT_EQ(layer_->FTStatus(), GetParam().status);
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
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UsbDiscoveryTest, OneDeviceOpenAtATime) {
    Build({.devices = {{.ttyNumber = 0, .product = kInstrument},
                       {.ttyNumber = 1, .product = "FT232R USB UART"}}});
    ASSERT_TRUE(layer_->Open_USB_Device_By_Description(kInstrument));
    const std::int32_t first = layer_->FTHandle();

    EXPECT_FALSE(layer_->Open_USB_Device_By_Description("FT232R USB UART"));
    EXPECT_EQ(layer_->FTStatus(), kFtDeviceNotOpened);
    EXPECT_EQ(layer_->FTHandle(), first);
    EXPECT_EQ(layer_->GetComPort(), 1);

    EXPECT_EQ(layer_->CloseFTDevice(), kFtOk);
    EXPECT_EQ(layer_->CloseFTDevice(), kFtInvalidHandle);
    EXPECT_EQ(layer_->FTStatus(), kFtInvalidHandle);

    ASSERT_TRUE(layer_->Open_USB_Device_By_Description("FT232R USB UART"));
    EXPECT_NE(layer_->FTHandle(), first);  // a stale handle names nothing
    EXPECT_EQ(layer_->FT_Close(first), kFtInvalidHandle);
    EXPECT_EQ(layer_->GetComPort(), 2);
}

TEST_F(UsbDiscoveryTest, VersionsInTheLayoutOfTheConnectionPanel) {
    Build({.devices = {{.product = kInstrument}}}, "5.10.216-1-amd64");
    std::int32_t library = 0;
    EXPECT_EQ(layer_->FT_GetLibraryVersion(library), kFtOk);
    EXPECT_EQ(library, kUsbLayerVersion);

    std::int32_t driver = 42;
    EXPECT_EQ(layer_->FT_GetDriverVersion(layer_->FTHandle(), driver), kFtInvalidHandle);
    EXPECT_EQ(driver, 42);
    ASSERT_TRUE(layer_->Open_USB_Device_By_Description(kInstrument));
    EXPECT_EQ(layer_->FT_GetDriverVersion(layer_->FTHandle(), driver), kFtOk);
    EXPECT_EQ(driver, PackVersion(5, 10, 216));
}

TEST_F(UsbDiscoveryTest, UnreadableKernelReleaseLeavesTheDriverVersion) {
    Build({.devices = {{.product = kInstrument}}}, "");
    ASSERT_TRUE(layer_->Open_USB_Device_By_Description(kInstrument));
    std::int32_t driver = 42;
    EXPECT_EQ(layer_->FT_GetDriverVersion(layer_->FTHandle(), driver), kFtIoError);
    EXPECT_EQ(driver, 42);
}

}  // namespace
}  // namespace quellon
