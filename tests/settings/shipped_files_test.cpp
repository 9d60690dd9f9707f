// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <ostream>
#include <string>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "settings/ansi_text.h"
#include "settings/ini_access.h"
#include "settings/ini_content.h"
#include "settings/ini_test_folder.h"
#include "settings/language_keys.h"
#include "settings/numbered_key.h"
#include "settings/settings_location.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

using test::IniTestFolder;
using test::ScriptedDialogs;

// The program's folder as the build lays it out: executables and installation files.
QString ProgramFolder() {
    return qEnvironmentVariable("QUELLON_BIN_DIR");
}

QString LanguageFile(int index) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const std::string name =
        ini.ReadIniString(SettingsFilePath(ProgramFolder()), "SYSTEM", NumberedKey("lang", index));
    return QDir(ProgramFolder()).filePath(AnsiToUnicode(name));
}

TEST(ShippedSettings, HoldsWhatStartUpNeeds) {
    ASSERT_FALSE(ProgramFolder().isEmpty()) << "QUELLON_BIN_DIR is not set";
    const QString settings = SettingsFilePath(ProgramFolder());
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);

    const int language = IniNumber(ini.ReadIniString(settings, "SYSTEM", "language"));
    EXPECT_GE(language, 0);
    EXPECT_LE(language, 2);
    for (int n = 0; n <= 2; ++n) {
        const std::string name = ini.ReadIniString(settings, "SYSTEM", NumberedKey("lang", n));
        EXPECT_TRUE(QFileInfo(QDir(ProgramFolder()).filePath(AnsiToUnicode(name))).isFile())
            << name;
    }
    EXPECT_EQ(ini.ReadIniString(settings, "SYSTEM", "service_mode"), "0");

    const struct {
        const char* Key;
        int Count;
    } units[] = {{"flow", kFlowUnitCount},
                 {"temp", kTempUnitCount},
                 {"speed", kSpeedUnitCount},
                 {"pressure", kPressureUnitCount}};
    for (const auto& unit : units) {
        const std::string text = ini.ReadIniString(settings, "UNITS", unit.Key);
        EXPECT_FALSE(text.empty()) << unit.Key;
        EXPECT_GE(IniNumber(text), 0) << unit.Key;
        EXPECT_LT(IniNumber(text), unit.Count) << unit.Key;
    }
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
    // The direct port is only described in a comment; discovery stays the default.
    EXPECT_FALSE(ReadIniStringQuietly(settings, "SYSTEM", "port").has_value());
}

struct ShippedLanguage {
    int Index;
    const char* FreeButton;
};

void PrintTo(const ShippedLanguage& l, std::ostream* os) {
    *os << "language " << l.Index;
}

class ShippedLanguageFile : public ::testing::TestWithParam<ShippedLanguage> {
protected:
    void SetUp() override {
        ASSERT_FALSE(ProgramFolder().isEmpty()) << "QUELLON_BIN_DIR is not set";
        path_ = LanguageFile(GetParam().Index);
        bytes_ = IniTestFolder::Read(path_);
        ASSERT_NE(bytes_, "<missing>") << path_.toStdString();
    }

    QString path_;
    std::string bytes_;
};

TEST_P(ShippedLanguageFile, HoldsEveryKeyWithinTheReadLimit) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    for (const LanguageKey& k : AllLanguageKeys()) {
        EXPECT_FALSE(ini.ReadIniString(path_, k.Section, k.Key).empty())
            << k.Section << "/" << k.Key;
        // Longer texts would come back cut to 99 characters.
        const std::optional<std::string> raw = FindIniValue(bytes_, k.Section, k.Key);
        EXPECT_LE(raw.value_or("").size(), 99u) << k.Section << "/" << k.Key;
    }
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Shown.front().Text;
}

TEST_P(ShippedLanguageFile, IsWindows1252Text) {
    bool highBytes = false;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes_[i]);
        highBytes = highBytes || b >= 0x80;
        EXPECT_FALSE(b < 0x20 && b != '\n' && b != '\r' && b != '\t') << "control byte at " << i;
        EXPECT_FALSE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            << "byte without a character at " << i;
        // A UTF-8 lead byte followed by a continuation byte is a multibyte sequence.
        if (b >= 0xC2 && b <= 0xF4 && i + 1 < bytes_.size()) {
            const auto next = static_cast<unsigned char>(bytes_[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0xBF) << "UTF-8 sequence at " << i;
        }
    }
    EXPECT_TRUE(highBytes) << "the unit texts hold ° and ³";
}

TEST_P(ShippedLanguageFile, UnitTextsFollowTheConversionOrder) {
    struct Group {
        const char* Item;
        const char* CsvName;
        std::array<const char*, kFlowUnitCount> Symbols;
        int Count;
    };
    const Group groups[] = {
        {"flow", "flows", {"l/s", "l/min", "l/h", "m\xB3/h", "kg/h", "kg/min", "kg/s"}, 7},
        {"temp",
         "temps",
         {"\xB0"
          "C",
          "\xB0"
          "F",
          "K"},
         3},
        {"speed", "speeds", {"m/s", "m/min"}, 2},
        {"pressure", "pressures", {"bar", "mbar", "hPa", "mmHg", "psi", "mA"}, 6},
    };
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    for (const Group& g : groups) {
        for (int i = 0; i < g.Count; ++i) {
            const std::string symbol = g.Symbols[static_cast<std::size_t>(i)];
            EXPECT_EQ(ini.ReadIniString(path_, "system", NumberedKey(g.CsvName, i)), symbol);
            const std::string item = ini.ReadIniString(path_, "system", NumberedKey(g.Item, i));
            EXPECT_TRUE(item == symbol || item.starts_with(symbol + " ("))
                << g.Item << " " << i << ": " << item;
        }
    }
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_P(ShippedLanguageFile, FormatsAndFreeButtons) {
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    EXPECT_EQ(ini.ReadIniString(path_, "system", "date_sep").size(), 1u);
    const std::string cfg = ini.ReadIniString(path_, "dialog", "cfg_filter");
    const std::string csv = ini.ReadIniString(path_, "dialog", "csv_filter");
    EXPECT_NE(cfg.find("(*.dat);;"), std::string::npos) << cfg;
    EXPECT_NE(csv.find("(*.csv);;"), std::string::npos) << csv;
    for (int n = 3; n < kLanguageCount; ++n) {
        EXPECT_EQ(ini.ReadIniString(path_, "language", NumberedKey("lang", n)),
                  GetParam().FreeButton);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageFile,
                         ::testing::Values(ShippedLanguage{0, "frei"}, ShippedLanguage{1, "free"},
                                           ShippedLanguage{2, "vrij"}),
                         [](const auto& tc) { return "Lang" + std::to_string(tc.param.Index); });

}  // namespace
}  // namespace quellon
