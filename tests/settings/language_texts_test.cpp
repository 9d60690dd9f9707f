// SPDX-License-Identifier: GPL-3.0-or-later
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "settings/ini_test_folder.h"
#include "settings/language_keys.h"
#include "settings/language_texts.h"
#include "support/scripted_dialogs.h"

namespace quellon {
namespace {

using test::IniTestFolder;
using test::ScriptedDialogs;

TEST(LanguageTexts, LooksUpEveryTextInTheFileAsItIsNow) {
    IniTestFolder folder;
    const QString path = folder.Write(QStringLiteral("de.lng"), "[dialog]\nread_ok=Gelesen\n");
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini, path);

    EXPECT_EQ(texts.Path(), path);
    EXPECT_EQ(&texts.Ini(), &ini);
    EXPECT_EQ(texts.Text("dialog", "read_ok"), "Gelesen");
    folder.Write(QStringLiteral("de.lng"), "[dialog]\nread_ok=Daten gelesen\n");
    EXPECT_EQ(texts.Text("DIALOG", "read_ok"), "Daten gelesen");
    EXPECT_TRUE(dialogs.Shown.empty());

    EXPECT_EQ(texts.Text("dialog", "csv_ok"), "");
    ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"Error reading INI-File >csv_ok<"});
}

// Captions, status lines and CSV headers look the same texts up again and again
// (every supervisor tick): a problem is shown the first time only.
TEST(LanguageTexts, EachProblemIsReportedOncePerRun) {
    IniTestFolder folder;
    const QString path = folder.Write(QStringLiteral("de.lng"), "[usb]\nconnect=\n");
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini, path);
    const LanguageTexts missingFile(ini, folder.Path(QStringLiteral("missing.lng")));

    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(texts.Text("usb", "no_connect"), "");
        EXPECT_EQ(texts.Text("USB", "No_Connect"), "");
        EXPECT_EQ(texts.Text("usb", "connect"), "");
        EXPECT_EQ(texts.Text("usb", "device"), "");
        EXPECT_EQ(missingFile.Text("system", "frm_com"), "");
        EXPECT_EQ(missingFile.Text("menu", "end"), "");
    }
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<std::string>{"Error reading INI-File >no_connect<",
                                        "Error reading INI-File", "Error reading INI-File >device<",
                                        "Error reading INI-File >frm_com<"}));

    // Once the file is there, its own missing keys are reported.
    folder.Write(QStringLiteral("missing.lng"), "[system]\nfrm_com=Verbindung\n");
    EXPECT_EQ(missingFile.Text("system", "frm_com"), "Verbindung");
    EXPECT_EQ(missingFile.Text("menu", "end"), "");
    EXPECT_EQ(dialogs.Texts().back(), "Error reading INI-File >end<");
    EXPECT_EQ(dialogs.Shown.size(), 5u);

    // A new run (a new accessor) reports again.
    ScriptedDialogs next;
    const IniAccess nextIni(next);
    EXPECT_EQ(LanguageTexts(nextIni, path).Text("usb", "device"), "");
    EXPECT_EQ(next.Texts(), std::vector<std::string>{"Error reading INI-File >device<"});
}

// A program folder whose settings.ini names three shipped files, none of them
// by a name that tells its language, the Dutch one first: the fallback goes by
// their locale.
class LanguageFallbackFolder {
public:
    LanguageFallbackFolder() {
        folder_.Write(QStringLiteral("settings.ini"),
                      "[SYSTEM]\r\nlanguage=1\r\nlang 0=een.lng\r\nlang 1=eins.lng\r\n"
                      "lang 2=one.lng\r\n");
        folder_.Write(QStringLiteral("een.lng"),
                      "[language]\r\nlocale=nl\r\n[system]\r\nser_point=Meetpunt\r\n");
        folder_.Write(QStringLiteral("eins.lng"),
                      "[language]\r\nlocale=de\r\n[system]\r\nfrm_com=Daten\xfc"
                      "bertragung\r\nser_point=Messstelle\r\nser_glycol=Glykol\r\n");
        folder_.Write(QStringLiteral("one.lng"),
                      "[language]\r\nlocale=en\r\n[system]\r\nfrm_com=Data transfer\r\n"
                      "ser_point=Measuring point\r\nser_glycol=Glycol\r\n"
                      "ser_first=First record\r\n[cli]\r\ncannot_read=%1 cannot be read\r\n");
    }

    QString Folder() const { return folder_.Folder(); }

    // A language file of the user's ("none": without a locale, nullptr: no file).
    QString UserFile(const char* locale) const {
        if (locale == nullptr) {
            return folder_.Path(QStringLiteral("missing.lng"));
        }
        const std::string localeLine =
            std::string(locale) == "none" ? "" : "locale=" + std::string(locale) + "\r\n";
        return folder_.Write(QStringLiteral("user.lng"),
                             "[language]\r\n" + localeLine +
                                 "[system]\r\nlab_pc=PC\r\nser_count=Anzahl\r\nser_glycol=\r\n");
    }

private:
    IniTestFolder folder_;
};

struct FallbackCase {
    const char* Name;
    const char* Locale;  // of the user's file; "none" without one, nullptr: no file
    const char* Section;
    const char* Key;
    std::string Text;
    std::vector<std::string> Reported;
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.Name;
}

class LanguageFallback : public ::testing::TestWithParam<FallbackCase> {};

// Designed texts are the file's own, missing ones reported; added texts the
// file lacks come quietly from the shipped file of its language, else from the
// English one, and from nowhere else.
TEST_P(LanguageFallback, TakesAddedTextsFromTheShippedFileOfTheLanguage) {
    const FallbackCase& c = GetParam();
    const LanguageFallbackFolder program;
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs, program.Folder());
    const LanguageTexts texts(ini, program.UserFile(c.Locale));

    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_EQ(texts.Text(c.Section, c.Key), c.Text);
    }
    EXPECT_EQ(dialogs.Texts(), c.Reported);
}

const std::vector<std::string> kNothing;

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFallback,
    ::testing::Values(
        FallbackCase{"DesignedTextOfTheFile", "de", "system", "lab_pc", "PC", kNothing},
        FallbackCase{"DesignedTextMissing",
                     "de",
                     "system",
                     "frm_com",
                     "",
                     {"Error reading INI-File >frm_com<"}},
        FallbackCase{"DesignedTextMissingNamedInAnotherCase",
                     "de",
                     "SYSTEM",
                     "Frm_Com",
                     "",
                     {"Error reading INI-File >Frm_Com<"}},
        FallbackCase{"AddedTextOfTheFile", "de", "system", "ser_count", "Anzahl", kNothing},
        FallbackCase{"AddedTextMissingInGerman", "de", "system", "ser_point", "Messstelle",
                     kNothing},
        FallbackCase{"AddedTextEmptyInGerman", "de", "system", "ser_glycol", "Glykol", kNothing},
        FallbackCase{"AddedTextMissingInDutch", "nl", "system", "ser_point", "Meetpunt", kNothing},
        FallbackCase{"LocaleInAnotherCase", "DE", "system", "ser_point", "Messstelle", kNothing},
        FallbackCase{"AddedTextMissingInFrench", "fr", "system", "ser_point", "Measuring point",
                     kNothing},
        FallbackCase{"AddedTextMissingWithoutLocale", "none", "system", "ser_point",
                     "Measuring point", kNothing},
        FallbackCase{"CommandLineTextMissing", "fr", "cli", "cannot_read", "%1 cannot be read",
                     kNothing},
        FallbackCase{"AddedTextMissingFromAFileThatCannotBeRead", nullptr, "system", "ser_point",
                     "Measuring point", kNothing},
        // The shipped German file is the only stand-in of a German one.
        FallbackCase{"AddedTextMissingInTheShippedFileOfTheLanguage", "de", "system", "ser_first",
                     "", kNothing},
        FallbackCase{"TextMissingEverywhere", "fr", "cli", "no_such_text", "", kNothing}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(LanguageFallback, WithoutAProgramFolderAnAddedTextMissingIsEmpty) {
    const LanguageFallbackFolder program;
    ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    EXPECT_EQ(LanguageTexts(ini, program.UserFile("de")).Text("system", "ser_point"), "");
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST(LanguageKeys, ListEachKeyOnceWithNumberedKeysExpanded) {
    const std::vector<LanguageKey> keys = AllLanguageKeys();
    std::set<std::pair<std::string, std::string>> unique;
    for (const LanguageKey& k : keys) {
        EXPECT_TRUE(unique.emplace(std::string(k.Section), k.Key).second)
            << k.Section << "/" << k.Key << " listed twice";
    }
    for (const auto& [section, key] :
         std::set<std::pair<std::string, std::string>>{{"language", "frm_sprache1"},
                                                       {"language", "lang 5"},
                                                       {"system", "flow 6"},
                                                       {"system", "pressures 5"},
                                                       {"system", "speeds 1"},
                                                       {"system", "date_sep"},
                                                       {"menu", "ftdi_clean"},
                                                       {"dialog", "not_saved 3"},
                                                       {"dialog", "short_file"},
                                                       {"usb", "setup_error1"},
                                                       {"csv", "sensor 11"},
                                                       {"csv", "bereich 1"},
                                                       {"csv", "glykoltyp 1"},
                                                       {"csv", "unit_f"}}) {
        EXPECT_EQ(unique.count({section, key}), 1u) << section << "/" << key;
    }
    EXPECT_EQ(unique.count({"system", "flow 7"}), 0u);
    EXPECT_EQ(unique.count({"csv", "sensor 0"}), 0u);
}

// The keys of the design are told from those added since, in the same
// sections too, and in any case as the lookup compares names.
TEST(LanguageKeys, TellDesignedKeysFromAddedOnes) {
    for (const auto& [section, key] :
         std::vector<std::pair<const char*, const char*>>{{"language", "frm_sprache1"},
                                                          {"LANGUAGE", "Lang 5"},
                                                          {"system", "date_sep"},
                                                          {"system", "pressures 5"},
                                                          {"menu", "info"},
                                                          {"dialog", "not_saved 3"},
                                                          {"usb", "setup_error1"},
                                                          {"csv", "sensor 11"},
                                                          {"csv", "glykoltyp 1"},
                                                          {"csv", "MA020"}}) {
        EXPECT_TRUE(IsDesignedLanguageKey(section, key)) << section << "/" << key;
    }
    for (const auto& [section, key] :
         std::vector<std::pair<const char*, const char*>>{{"language", "locale"},
                                                          {"system", "ser_point"},
                                                          {"system", "amounts 0"},
                                                          {"menu", "csv_table"},
                                                          {"dialog", "not_saved 4"},
                                                          {"dialog", "reason_size"},
                                                          {"csv", "sensor_other"},
                                                          {"cli", "cannot_read"},
                                                          {"cli", "header"},
                                                          {"system", "not_registered"}}) {
        EXPECT_FALSE(IsDesignedLanguageKey(section, key)) << section << "/" << key;
    }
}

}  // namespace
}  // namespace quellon
