// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_options.h"

namespace quellon {
namespace {

using Args = std::vector<std::string>;

TEST(SimOptions, NoArgumentsServeTheDemoMemoryWithoutFaults) {
    const SimOptionsResult result = ParseSimOptions({});
    ASSERT_TRUE(result.Options);
    EXPECT_TRUE(result.Options->DataFile.isEmpty());
    EXPECT_EQ(result.Options->LineBaud, 0);
    EXPECT_EQ(result.Options->Faults.NoAnswerEvery, 0u);
    EXPECT_EQ(result.Options->Faults.CloseAfter, 0u);
    EXPECT_FALSE(result.Options->ShowHelp);
}

TEST(SimOptions, EveryOptionInBothForms) {
    const SimOptionsResult result = ParseSimOptions(
        {"--no-answer", "5", "--bad-crc=3", "--ack-error", "7", "--late=4", "--late-ms", "250",
         "--close-after", "100", "--line-baud=115200", "--silent-from", "9", "--silent-count=2",
         "--request-log", "requests.log", "image.bin"});
    ASSERT_TRUE(result.Options) << result.Error;
    const SimOptions& o = *result.Options;
    EXPECT_EQ(o.Faults.NoAnswerEvery, 5u);
    EXPECT_EQ(o.Faults.BadCrcEvery, 3u);
    EXPECT_EQ(o.Faults.AckErrorEvery, 7u);
    EXPECT_EQ(o.Faults.LateEvery, 4u);
    EXPECT_EQ(o.Faults.LateDelay, std::chrono::milliseconds{250});
    EXPECT_EQ(o.Faults.CloseAfter, 100u);
    EXPECT_EQ(o.LineBaud, 115200);
    EXPECT_EQ(o.Faults.SilentFrom, 9u);
    EXPECT_EQ(o.Faults.SilentCount, 2u);
    EXPECT_EQ(o.RequestLog, QStringLiteral("requests.log"));
    EXPECT_EQ(o.DataFile, QStringLiteral("image.bin"));
}

TEST(SimOptions, HelpIsRecognisedAndDocumentsEveryOption) {
    for (const char* flag : {"--help", "-h"}) {
        const SimOptionsResult result = ParseSimOptions({flag});
        ASSERT_TRUE(result.Options);
        EXPECT_TRUE(result.Options->ShowHelp);
    }
    const SimOptionsResult version = ParseSimOptions({"--version"});
    ASSERT_TRUE(version.Options);
    EXPECT_TRUE(version.Options->ShowVersion);
    EXPECT_FALSE(version.Options->ShowHelp);
    const std::string help = SimHelpText();
    for (const char* option : {"--no-answer", "--bad-crc", "--ack-error", "--late ", "--late-ms",
                               "--version", "--close-after", "--line-baud", "--silent-from",
                               "--silent-count", "--request-log", "DATAFILE", "65536"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(SimOptions, MistakesAreReportedWithTheOptionName) {
    const std::vector<std::pair<Args, std::string>> wrong{
        {{"--no-answer"}, "--no-answer"},      {{"--no-answer", "0"}, "--no-answer"},
        {{"--bad-crc", "x"}, "--bad-crc"},     {{"--late=-1"}, "--late"},
        {{"--line-baud", "0"}, "--line-baud"}, {{"--line-baud", "12abc"}, "--line-baud"},
        {{"--whatever"}, "--whatever"},        {{"a.bin", "b.bin"}, "one data file"},
        {{"--request-log"}, "--request-log"},  {{"--silent-from", "0"}, "--silent-from"},
    };
    for (const auto& [args, mention] : wrong) {
        const SimOptionsResult result = ParseSimOptions(args);
        EXPECT_FALSE(result.Options) << args.front();
        EXPECT_NE(result.Error.find(mention), std::string::npos) << result.Error;
    }
}

}  // namespace
}  // namespace quellon
