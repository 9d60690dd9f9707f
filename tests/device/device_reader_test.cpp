// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "device/device_reader.h"
#include "protocol/instrument_channel.h"
#include "protocol/qt_serial_port_control.h"
#include "sim/demo_memory.h"
#include "support/fake_instrument_port.h"
#include "support/sim_process.h"

namespace quellon {
namespace {

using Memory = std::vector<std::uint8_t>;

// The read ends at the fifth register of this value in a row. The first four of such a run are
// stored, the fifth is only requested.
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
// What the image holds before a read, to show which elements the read wrote.
constexpr std::uint8_t kBefore = 0x11;
// Differs from both kBefore and the 255 the read fills the image with, so filling or storing one
// element too far would show.
constexpr std::uint8_t kLastElement = 0x5A;

// Everything a read reported, in order.
class RecordingProgress : public ReadProgress {
public:
    struct Step {
        bool Coarse;
        int Value;
    };
    void FineProgress(int value) override { Steps.push_back({false, value}); }
    void CoarseProgress(int value) override { Steps.push_back({true, value}); }
    // Pieces counts the calls as well as joining their text, so that even a call with empty text
    // would break a test that expects no dump.
    void ServiceText(std::string_view text) override {
        ++Pieces;
        Dump += text;
    }

    // Both bars go into one list, because a test checks which fine step follows a coarse one.
    std::vector<Step> Steps;
    std::string Dump;
    int Pieces = 0;
};

// Memory whose first registers hold the given values (least significant byte
// first, as the instrument keeps them); every later byte is 0xFF.
Memory MemoryWithRegisters(const std::vector<std::uint32_t>& registers) {
    // The given registers must fit into kSimMemoryBytes; the loop below does not check this.
    Memory memory(kSimMemoryBytes, 0xFF);
    for (std::size_t j = 0; j < registers.size(); ++j) {
        for (std::size_t b = 0; b < 4; ++b) {
            // Register j takes bytes 4j to 4j + 3: 0x12345678 as the first register becomes 78 56
            // 34 12.
            memory[4 * j + b] = static_cast<std::uint8_t>(registers[j] >> (8 * b));
        }
    }
    return memory;
}

// The index of the first element in [from, to) that differs from expected, or -1.
template <typename Expected>
long FirstMismatch(const DeviceImageArray& image, std::size_t from, std::size_t to,
                   Expected expected) {
    // The expected value is asked for by absolute image position, not relative to from. An empty
    // range gives -1.
    for (std::size_t i = from; i < to; ++i) {
        if (image[i] != expected(i)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// ReadDeviceMemory through QtSerialPortControl and InstrumentChannel against
// quellon-sim on a pseudo-terminal.
class DeviceReaderTest : public ::testing::Test {
protected:
    DeviceReaderTest() {
        image_.fill(kBefore);
        image_[kDeviceDataBytes] = kLastElement;
    }

    // Starts the simulator with the memory (written to a data file) and opens its port.
    void Connect(const Memory& memory, QStringList simArguments = {}) {
        // The ASSERT macros leave only this function when they fail; the test body that called it
        // still goes on.
        ASSERT_TRUE(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("memory.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(memory.data()),
                             static_cast<qint64>(memory.size())),
                  static_cast<qint64>(memory.size()));
        // QFile buffers its writes, so the file must be closed before another process can count on
        // finding all the bytes in it.
        file.close();
        // The data file comes after the options. The list is a copy, so the caller's arguments do
        // not change.
        ConnectToSimulator(simArguments << path);
    }

    void ConnectToSimulator(const QStringList& simArguments) {
        // The simulator must be started first, since the port opens the device path it reports.
        ASSERT_TRUE(sim_.Start(simArguments)) << sim_.Error().toStdString();
        ASSERT_TRUE(port_.SetSettings(QStringLiteral("115200,n,8,1")));
        ASSERT_TRUE(port_.Open(sim_.DevicePath())) << port_.LastError().toStdString();
    }

    // Image and progress belong to the fixture: a second read in the same test would add its steps
    // and dump text to those of the first.
    DeviceReadResult Read(bool serviceDump = false) {
        return ReadDeviceMemory(channel_, image_, serviceDump, progress_);
    }

    // Members are destroyed in reverse order, so the directory with the data file outlasts the
    // simulator, and the channel goes before the port it was built on.
    QTemporaryDir dir_;
    test::SimProcess sim_;
    QtSerialPortControl port_;
    InstrumentChannel channel_{port_, {}};
    DeviceImageArray image_{};
    RecordingProgress progress_;
};

// Register 16 is the first one the read asks for, and its bytes land at image position 0.
struct EndMarkCase {
    const char* Name;
    std::vector<std::uint32_t> Registers;  // from register 16 on; all ones after them
    int Stored;                            // registers the read keeps
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const EndMarkCase& c, std::ostream* os) {
    *os << c.Name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EndMarkTest : public DeviceReaderTest, public ::testing::WithParamInterface<EndMarkCase> {};

// The simulator serves exactly the requests the read may make and closes the
// line at the next one, so a read that goes on past its end mark fails.
TEST_P(EndMarkTest, FifthAllOnesRegisterInARowEndsTheRead) {
    const EndMarkCase& c = GetParam();
    const Memory memory = MemoryWithRegisters(c.Registers);
    // One request more than is stored: the fifth all-ones register has to be asked for before the
    // read can stop. With an all-ones memory that is 4 stored and 5 answered.
    Connect(memory, {QStringLiteral("--close-after"), QString::number(c.Stored + 1)});

    const DeviceReadResult result = Read();
    EXPECT_TRUE(result.Complete());
    EXPECT_EQ(result.RegistersStored, c.Stored);
    // The whole data area can be compared, not just the stored part: the memory is 0xFF after the
    // given registers, and the read fills the image with 255 beforehand.
    EXPECT_EQ(FirstMismatch(image_, 0, kDeviceDataBytes, [&](std::size_t i) { return memory[i]; }),
              -1);
    EXPECT_EQ(image_[kDeviceDataBytes], kLastElement) << "the last element is never written";
}

// Stored is the number of listed registers plus four. In RunBrokenTwice, twelve are listed, and
// the values 0, 0x80000000 and 0xFFFFFF7F each restart the count; four more all-ones registers are
// kept, which makes 16. The last value has a single bit clear, which is enough to break a run.
INSTANTIATE_TEST_SUITE_P(
    Memories, EndMarkTest,
    ::testing::Values(EndMarkCase{"AllOnes", {}, 4}, EndMarkCase{"OneValueFirst", {0x12345678}, 5},
                      EndMarkCase{"FourAllOnesThenAValue",
                                  {kAllOnes, kAllOnes, kAllOnes, kAllOnes, 0x01020304},
                                  9},
                      EndMarkCase{"RunBrokenTwice",
                                  {kAllOnes, kAllOnes, kAllOnes, kAllOnes, 0, kAllOnes, kAllOnes,
                                   kAllOnes, kAllOnes, 0x80000000, kAllOnes, 0xFFFFFF7F},
                                  16}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(DeviceReaderTest, DemoMemoryIsReadBackByteForByte) {
    const Memory demo = BuildDemoMemory();
    ConnectToSimulator({});

    const DeviceReadResult result = Read();
    ASSERT_TRUE(result.Complete());
    EXPECT_EQ(FirstMismatch(image_, 0, kDeviceDataBytes, [&](std::size_t i) { return demo[i]; }),
              -1);
    // The series end somewhere inside; the read stops four registers after them.
    int lastData = 0;
    // Finds the last register with any byte other than 0xFF; later hits overwrite earlier ones.
    for (int j = 0; j < kDataRegisterCount; ++j) {
        const auto at = demo.begin() + 4L * j;
        if (std::any_of(at, at + 4, [](std::uint8_t b) { return b != 0xFF; })) {
            lastData = j;
        }
    }
    // Guards the test itself: a demo memory with hardly any data would make the comparison above
    // prove little.
    EXPECT_GT(lastData, 100);
    // lastData is an index, hence the + 1; the 4 are the all-ones registers kept before the fifth
    // ends the read.
    EXPECT_EQ(result.RegistersStored, lastData + 1 + 4);
}

TEST_F(DeviceReaderTest, MemoryWithoutEndMarkIsReadToItsLastRegister) {
    // No register is all ones (no byte is 255); the four bytes after the last
    // register are not 255 either, and no register reaches them.
    Memory memory(kSimMemoryBytes);
    for (std::size_t i = 0; i < memory.size(); ++i) {
        // The remainder is at most 254, so no byte can be 255. The i / 251 term keeps the pattern
        // from repeating every 255 bytes: byte 0 is 0 but byte 255 is 1, so data stored at a wrong
        // position is noticed.
        memory[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 255);
    }
    Connect(memory);

    const DeviceReadResult result = Read();
    ASSERT_TRUE(result.Complete());
    EXPECT_EQ(result.RegistersStored, kDataRegisterCount);
    // 65532 is 4 * 16383, the end of the last register; from there on the image must still hold
    // the fill value.
    EXPECT_EQ(FirstMismatch(image_, 0, 65532, [&](std::size_t i) { return memory[i]; }), -1);
    EXPECT_EQ(FirstMismatch(image_, 65532, kDeviceDataBytes, [](std::size_t) { return 255; }), -1);
    EXPECT_EQ(image_[kDeviceDataBytes], kLastElement);

    // The fine bar steps 1..10, 0 every 11 registers; the coarse bar moves to the
    // register index every 121 registers, first at 120, then the fine bar is 0.
    std::vector<int> fine;
    std::vector<int> coarse;
    // Splits the steps into the two bars and, while their common order is still known, checks that
    // a fine step back to 0 directly follows each coarse one.
    for (std::size_t n = 0; n < progress_.Steps.size(); ++n) {
        const RecordingProgress::Step& s = progress_.Steps[n];
        (s.Coarse ? coarse : fine).push_back(s.Value);
        if (s.Coarse) {
            // Must stop the test here, because the next two lines index the following step.
            ASSERT_LT(n + 1, progress_.Steps.size());
            EXPECT_FALSE(progress_.Steps[n + 1].Coarse);
            EXPECT_EQ(progress_.Steps[n + 1].Value, 0);
        }
    }
    // The last step is at 10 + 11 * 1488 = 16378; the next would be at 16389, past the last
    // register index 16382.
    ASSERT_EQ(fine.size(), 1489u);  // at j = 10, 21, ..., 16378
    for (std::size_t n = 0; n < fine.size(); ++n) {
        ASSERT_EQ(fine[n], static_cast<int>((n + 1) % 11)) << "fine step " << n;
    }
    // Every eleventh fine step has a coarse one before it: 1489 / 11 gives 135 whole rounds, the
    // last at 120 + 121 * 134 = 16334.
    ASSERT_EQ(coarse.size(), 135u);  // at j = 120, 241, ..., 16334
    for (std::size_t m = 0; m < coarse.size(); ++m) {
        ASSERT_EQ(coarse[m], static_cast<int>(120 + 121 * m)) << "coarse step " << m;
    }
    EXPECT_FALSE(progress_.Steps.front().Coarse);
    EXPECT_EQ(progress_.Dump, "") << "no service dump unless asked for";
    EXPECT_EQ(progress_.Pieces, 0);
}

TEST_F(DeviceReaderTest, LineClosedAtTheTenthRegisterKeepsTheNineBeforeIt) {
    const Memory demo = BuildDemoMemory();
    // Nine requests are answered and the line closes at the next one.
    ConnectToSimulator({QStringLiteral("--close-after"), QStringLiteral("9")});

    const DeviceReadResult result = Read(true);
    EXPECT_FALSE(result.Complete());
    EXPECT_EQ(result.RegistersStored, 9);
    EXPECT_EQ(result.Failure, TransactionFailure::PortFailed);
    // Nine registers of four bytes make 36. The rest must be 255 and not kBefore, because the fill
    // happens before the first register is read.
    EXPECT_EQ(FirstMismatch(image_, 0, 36, [&](std::size_t i) { return demo[i]; }), -1);
    EXPECT_EQ(FirstMismatch(image_, 36, kDeviceDataBytes, [](std::size_t) { return 255; }), -1);
    EXPECT_EQ(image_[kDeviceDataBytes], kLastElement);

    // Two whole dump lines, then the third without its characters and line end.
    const std::size_t second = progress_.Dump.find("\r\n");
    ASSERT_NE(second, std::string::npos);
    const std::size_t third = progress_.Dump.find("\r\n", second + 2);
    ASSERT_NE(third, std::string::npos);
    char expected[32];
    std::snprintf(expected, sizeof expected, "0020: %02X %02X %02X %02X ", demo[32], demo[33],
                  demo[34], demo[35]);
    EXPECT_EQ(progress_.Dump.substr(third + 2), expected);
}

TEST_F(DeviceReaderTest, ServiceDumpLinesShowPositionBytesAndCharacters) {
    const std::uint32_t abc = 0x00434241;  // bytes 41 42 43 00
    // With the all-ones memory behind them, these five registers are followed by four more that
    // are stored. That makes nine, so the dump breaks off after the first register of its third
    // line.
    const std::vector<std::uint32_t> registers{abc, kAllOnes, kAllOnes, kAllOnes, abc};
    Connect(MemoryWithRegisters(registers));

    ASSERT_TRUE(Read(true).Complete());
    const std::string ffs = "FF FF FF FF FF FF FF FF FF FF FF FF ";
    const std::string yyy(12, '\xFF');
    // The character column follows an extra space. The zero byte appears as a space after ABC,
    // while 0xFF bytes pass through unchanged.
    EXPECT_EQ(progress_.Dump, "0000: 41 42 43 00 " + ffs + " ABC " + yyy + "\r\n" +
                                  "0010: 41 42 43 00 " + ffs + " ABC " + yyy + "\r\n" +
                                  "0020: FF FF FF FF ");
}

TEST_F(DeviceReaderTest, ServiceDumpStaysEmptyWhenOff) {
    Connect(MemoryWithRegisters({0x00434241, 7, 8, 9, 10}));
    ASSERT_TRUE(Read(false).Complete());
    EXPECT_EQ(progress_.Pieces, 0);
}

// Connect is left out on purpose: the read does not open the port itself and must report the
// closed one as a failure.
TEST_F(DeviceReaderTest, PortThatDidNotOpenFailsTheFirstRegister) {
    const DeviceReadResult result = Read();
    EXPECT_FALSE(result.Complete());
    EXPECT_EQ(result.RegistersStored, 0);
    EXPECT_EQ(result.Failure, TransactionFailure::PortFailed);
    EXPECT_EQ(FirstMismatch(image_, 0, kDeviceDataBytes, [](std::size_t) { return 255; }), -1)
        << "the image is filled with 255 before the first register";
}

// A read of an instrument that answers from a register map.
struct MapRead {
    MapRead() {
        Image.fill(kBefore);
        Port.Open(QStringLiteral("fake"));
    }
    DeviceReadResult Run() { return ReadDeviceMemory(Channel, Image, false, Progress); }

    test::FakeInstrumentPort Port;
    InstrumentChannel Channel{Port, {}};
    DeviceImageArray Image{};
    RecordingProgress Progress;
};

TEST(DeviceReaderOnARegisterMap, RegisterValueIsStoredLeastSignificantByteFirst) {
    MapRead read;
    read.Port.Registers[16] = 0x12345678;
    // Registers 17 to 21 form the end mark. With register 16 that makes the six requests checked
    // below.
    for (std::uint16_t n = 0; n < 5; ++n) {
        read.Port.Registers[static_cast<std::uint16_t>(17 + n)] = kAllOnes;
    }
    ASSERT_TRUE(read.Run().Complete());
    EXPECT_EQ(read.Image[0], 0x78);
    EXPECT_EQ(read.Image[1], 0x56);
    EXPECT_EQ(read.Image[2], 0x34);
    EXPECT_EQ(read.Image[3], 0x12);
    EXPECT_EQ(read.Port.Requests.size(), 6u);
}

enum class PortFault { Silent, Refused, Damaged, Unplugged };

struct FailureCase {
    const char* Name;
    PortFault Fault;  // of the tenth register, at every attempt
    // Counts all requests for the tenth register, the first one included.
    std::size_t Attempts;
    TransactionFailure Failure;  // the reason the read gives
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.Name;
}

class TenthRegisterFails : public ::testing::TestWithParam<FailureCase> {};

// Nine good registers come before the faulty one, so the test can tell that the data already read
// is kept and that nothing of the tenth is stored.
TEST_P(TenthRegisterFails, AfterItsRetriesTheReadBreaksOff) {
    const FailureCase& c = GetParam();
    MapRead read;
    for (std::uint32_t j = 0; j < 9; ++j) {
        // All four bytes of register j are j + 1, so the expected image byte is i / 4 + 1 whatever
        // the byte order: byte 35 belongs to the ninth register and is 9.
        read.Port.Registers[static_cast<std::uint16_t>(16 + j)] = 0x01010101u * (j + 1);
    }
    // Data starts at register 16, so the tenth register is 16 + 9.
    constexpr std::uint16_t kTenth = 25;
    read.Port.Registers[kTenth] = 7;
    read.Port.Registers[kTenth + 1] = 0x55555555;  // must never be asked for
    switch (c.Fault) {
        case PortFault::Silent:
            read.Port.Silent.insert(kTenth);
            break;
        case PortFault::Refused:
            read.Port.Refused.insert(kTenth);
            break;
        case PortFault::Damaged:
            read.Port.Damaged.insert(kTenth);
            break;
        case PortFault::Unplugged:
            read.Port.UnplugAt = kTenth;
            break;
    }

    const DeviceReadResult result = read.Run();
    EXPECT_EQ(result.Failure, c.Failure);
    EXPECT_EQ(result.RegistersStored, 9);
    // The good registers take one request each. An unplugged port is not retried, which makes 10
    // in that case.
    EXPECT_EQ(read.Port.Requests.size(), 9 + c.Attempts);
    EXPECT_EQ(FirstMismatch(read.Image, 0, 36,
                            [](std::size_t i) { return static_cast<std::uint8_t>(i / 4 + 1); }),
              -1);
    EXPECT_EQ(FirstMismatch(read.Image, 36, kDeviceDataBytes, [](std::size_t) { return 255; }), -1);
}

// The attempts come from the limit constants, so the expected request counts follow when a limit
// is changed.
INSTANTIATE_TEST_SUITE_P(
    Faults, TenthRegisterFails,
    ::testing::Values(
        FailureCase{"NoAnswer", PortFault::Silent, kNoAnswerLimit, TransactionFailure::NoAnswer},
        FailureCase{"AckError", PortFault::Refused, kAckErrorLimit, TransactionFailure::AckError},
        FailureCase{"DamagedCrc", PortFault::Damaged, kCrcErrorLimit, TransactionFailure::CrcError},
        FailureCase{"Unplugged", PortFault::Unplugged, 1, TransactionFailure::PortFailed}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quellon
