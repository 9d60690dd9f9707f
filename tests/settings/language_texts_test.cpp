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
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_EQ(texts.Text("dialog", "csv_ok"), "");
    ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"Error reading INI-File >csv_ok<"});
}

TEST(LanguageKeys, ListEachKeyOnceWithNumberedKeysExpanded) {
    const std::vector<LanguageKey> keys = AllLanguageKeys();
    std::set<std::pair<std::string, std::string>> unique;
    for (const LanguageKey& k : keys) {
        EXPECT_TRUE(unique.emplace(std::string(k.section), k.key).second)
            << k.section << "/" << k.key << " listed twice";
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

}  // namespace
}  // namespace quellon
