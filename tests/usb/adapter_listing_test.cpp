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
    FakeSysfs sysfs({.devices = {{.ttyNumber = 10, .product = "Hydrix Handmessgeraet"},
                                 {.ttyNumber = 1,
                                  .product = std::nullopt,
                                  .idVendor = "067b",
                                  .idProduct = "23a3",
                                  .driver = "pl2303",
                                  .deviceNode = false},
                                 {.ttyNumber = 2, .idVendor = "zz", .unreadableProduct = true},
                                 {.ttyNumber = 3, .brokenLink = true}}});
    ASSERT_TRUE(sysfs.IsValid());
    const UsbAdapterLayer layer(sysfs.SysfsRoot(), sysfs.DeviceDir());

    const std::optional<std::vector<UsbSerialAdapter>> adapters = ListUsbSerialAdapters(layer);
    ASSERT_TRUE(adapters.has_value());
    ASSERT_EQ(adapters->size(), 4u);
    const UsbSerialAdapter& pl2303 = (*adapters)[0];
    const UsbSerialAdapter& unreadable = (*adapters)[1];
    const UsbSerialAdapter& broken = (*adapters)[2];
    const UsbSerialAdapter& instrument = (*adapters)[3];

    EXPECT_EQ(instrument.ttyNumber, 10);
    EXPECT_EQ(instrument.comPortNumber, 11);
    EXPECT_EQ(instrument.devicePath, sysfs.DeviceDir() + QStringLiteral("/ttyUSB10"));
    EXPECT_TRUE(instrument.deviceNodePresent);
    EXPECT_EQ(instrument.description, "Hydrix Handmessgeraet");
    EXPECT_EQ(instrument.vendorId, 0x0403);
    EXPECT_EQ(instrument.productId, 0x6001);
    EXPECT_EQ(instrument.driver, QStringLiteral("ftdi_sio"));

    EXPECT_EQ(pl2303.description, std::nullopt);
    EXPECT_EQ(pl2303.vendorId, 0x067b);
    EXPECT_EQ(pl2303.productId, 0x23a3);
    EXPECT_EQ(pl2303.driver, QStringLiteral("pl2303"));
    EXPECT_FALSE(pl2303.deviceNodePresent);

    EXPECT_EQ(unreadable.description, std::nullopt);
    EXPECT_EQ(unreadable.vendorId, std::nullopt);
    EXPECT_EQ(unreadable.productId, 0x6001);

    EXPECT_EQ(broken.comPortNumber, 4);
    EXPECT_EQ(broken.description, std::nullopt);
    EXPECT_EQ(broken.vendorId, std::nullopt);
    EXPECT_EQ(broken.driver, std::nullopt);
}

TEST(UsbAdapterListing, LeavesTheLayersValuesAlone) {
    FakeSysfs sysfs({.devices = {{.ttyNumber = 0, .product = "Hydrix Handmessgeraet"}}});
    ASSERT_TRUE(sysfs.IsValid());
    const UsbAdapterLayer layer(sysfs.SysfsRoot(), sysfs.DeviceDir());
    ASSERT_EQ(ListUsbSerialAdapters(layer)->size(), 1u);
    EXPECT_EQ(layer.FTDeviceCount(), 0);
    EXPECT_EQ(layer.FTDescription(), std::string(50, ' '));
}

TEST(UsbAdapterListing, UnreadablePortListIsNoList) {
    FakeSysfs sysfs({.devices = {{.ttyNumber = 0}}});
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
