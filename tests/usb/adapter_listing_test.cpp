// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/fake_sysfs.h"
#include "usb/adapter_layer.h"
#include "usb/adapter_listing.h"
#include "usb/instrument_adapter.h"

namespace quellon {
namespace {

using test::FakeSysfs;

TEST(UsbAdapterListing, DescribesEveryPortAsFarAsItCanBeRead) {
    FakeSysfs sysfs({.Devices = {{.TtyNumber = 10, .Product = "Hydrix Handmessgeraet"},
                                 {.TtyNumber = 1,
                                  .Product = std::nullopt,
                                  .IdVendor = "067b",
                                  .IdProduct = "23a3",
                                  .Driver = "pl2303",
                                  .DeviceNode = false},
                                 {.TtyNumber = 2, .IdVendor = "zz", .UnreadableProduct = true},
                                 {.TtyNumber = 3, .BrokenLink = true}}});
    ASSERT_TRUE(sysfs.IsValid());
    const UsbAdapterLayer layer(sysfs.SysfsRoot(), sysfs.DeviceDir());

    const std::optional<std::vector<UsbSerialAdapter>> adapters = ListUsbSerialAdapters(layer);
    ASSERT_TRUE(adapters.has_value());
    ASSERT_EQ(adapters->size(), 4u);
    const UsbSerialAdapter& pl2303 = (*adapters)[0];
    const UsbSerialAdapter& unreadable = (*adapters)[1];
    const UsbSerialAdapter& broken = (*adapters)[2];
    const UsbSerialAdapter& instrument = (*adapters)[3];

    EXPECT_EQ(instrument.TtyNumber, 10);
    EXPECT_EQ(instrument.ComPortNumber, 11);
    EXPECT_EQ(instrument.DevicePath, sysfs.DeviceDir() + QStringLiteral("/ttyUSB10"));
    EXPECT_TRUE(instrument.DeviceNodePresent);
    EXPECT_EQ(instrument.Description, "Hydrix Handmessgeraet");
    EXPECT_EQ(instrument.VendorId, 0x0403);
    EXPECT_EQ(instrument.ProductId, 0x6001);
    EXPECT_EQ(instrument.Driver, QStringLiteral("ftdi_sio"));

    EXPECT_EQ(pl2303.Description, std::nullopt);
    EXPECT_EQ(pl2303.VendorId, 0x067b);
    EXPECT_EQ(pl2303.ProductId, 0x23a3);
    EXPECT_EQ(pl2303.Driver, QStringLiteral("pl2303"));
    EXPECT_FALSE(pl2303.DeviceNodePresent);

    EXPECT_EQ(unreadable.Description, std::nullopt);
    EXPECT_EQ(unreadable.VendorId, std::nullopt);
    EXPECT_EQ(unreadable.ProductId, 0x6001);

    EXPECT_EQ(broken.ComPortNumber, 4);
    EXPECT_EQ(broken.Description, std::nullopt);
    EXPECT_EQ(broken.VendorId, std::nullopt);
    EXPECT_EQ(broken.Driver, std::nullopt);
}

TEST(UsbAdapterListing, LeavesTheLayersValuesAlone) {
    FakeSysfs sysfs({.Devices = {{.TtyNumber = 0, .Product = "Hydrix Handmessgeraet"}}});
    ASSERT_TRUE(sysfs.IsValid());
    const UsbAdapterLayer layer(sysfs.SysfsRoot(), sysfs.DeviceDir());
    ASSERT_EQ(ListUsbSerialAdapters(layer)->size(), 1u);
    EXPECT_EQ(layer.FTDeviceCount(), 0);
    EXPECT_EQ(layer.FTDescription(), std::string(50, ' '));
}

TEST(UsbAdapterListing, UnreadablePortListIsNoList) {
    FakeSysfs sysfs({.Devices = {{.TtyNumber = 0}}});
    ASSERT_TRUE(sysfs.MakeDeviceListUnreadable());
    EXPECT_EQ(ListUsbSerialAdapters(UsbAdapterLayer(sysfs.SysfsRoot(), sysfs.DeviceDir())),
              std::nullopt);
}

TEST(UsbInstrumentAdapter, RecognisesExactlyTheTwoDescriptions) {
    EXPECT_TRUE(IsInstrumentAdapterDescription("Hydrix Handmessgeraet"));
    EXPECT_TRUE(IsInstrumentAdapterDescription("FT232R USB UART"));
    for (const char* other : {"FT232R USB UART ", "hydrix handmessgeraet", "Hydrix", ""}) {
        EXPECT_FALSE(IsInstrumentAdapterDescription(other)) << other;
    }
}

}  // namespace
}  // namespace quellon
