// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's language: choosing a language file and putting its texts on
// every caption and unit list.
#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "app/empty_menu_marks.h"
#include "app/main_window.h"
#include "settings/ansi_text.h"
#include "settings/numbered_key.h"
#include "settings/settings_location.h"

namespace quellon {

void MainWindow::SelectLanguage(int n) {
    const std::string name = ini_.ReadIniString(SettingsFile(), "SYSTEM", NumberedKey("lang", n));
    ApplyLanguageTexts(LanguageFileFor(services_.ProgramFolder, AnsiToUnicode(name)));
}

void MainWindow::SwitchLanguage(int index) {
    SelectLanguage(index);
    ini_.WriteIniString(SettingsFile(), "SYSTEM", "language", std::to_string(index));
    emit LanguageChanged();
}

void MainWindow::ApplyLanguageTexts(const QString& path) {
    state_.LanguageFilePath = path;
    qtTranslations_.Follow(path);
    const MainWindowControls& c = controls_;
    const auto text = [this](const char* section, std::string_view key) {
        return AnsiToUnicode(Text(section, key));
    };
    // Buttons and frames would take an "&" as a shortcut mark; their texts have none.
    const auto caption = [&text](const char* section, std::string_view key) {
        return text(section, key).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };

    c.LanguageFrame->setTitle(caption("language", "frm_sprache1"));
    for (int k = 0; k < static_cast<int>(c.CMD_LANGUAGE.size()); ++k) {
        c.CMD_LANGUAGE[static_cast<std::size_t>(k)]->setText(
            caption("language", NumberedKey("lang", k)));
    }

    c.frm_com->setTitle(caption("system", "frm_com"));
    c.FRM_DATE->setTitle(caption("system", "frm_time"));
    c.CMD_Config_Read->setText(caption("system", "but_read"));
    c.CMD_SAVE_CSV->setText(caption("system", "cmd_save_csv"));
    c.frm_unit->setTitle(caption("system", "frm_unit"));
    c.frm_progress->setTitle(caption("system", "frm_progress"));
    c.LAB_TIME->setText(text("system", "lab_pc_time"));
    c.LAB_DATE->setText(text("system", "lab_pc_date"));
    c.LAB_PC->setText(text("system", "lab_pc"));
    c.LAB_DEVICE->setText(text("system", "lab_device"));
    c.CHK_SUMMER->setText(caption("system", "chk_summer"));
    c.CMD_SET_TIME->setText(caption("system", "but_time"));
    c.CMD_Config_Load->setText(caption("system", "but_load"));
    c.CMD_Config_Save->setText(caption("system", "but_save"));
    c.CMD_STOP_READ->setText(caption("system", "but_stop"));
    c.LAB_READ_WAITING->setText(text("system", "lab_waiting"));

    struct UnitGroup {
        QLabel* label;
        const char* labelKey;
        QComboBox* list;
        const char* itemPrefix;
        int count;
        const char* unitsKey;
    };
    const std::array<UnitGroup, 4> groups = {{
        {c.LAB_FLOW_UNIT, "lab_flow", c.CMB_FLOW_UNIT, "flow", 7, "flow"},
        {c.LAB_TEMP_UNIT, "lab_temp", c.CMB_TEMP_UNIT, "temp", 3, "temp"},
        {c.LAB_SPEED_UNIT, "lab_speed", c.CMB_SPEED_UNIT, "speed", 2, "speed"},
        {c.LAB_PRESSURE_UNIT, "lab_pressure", c.CMB_PRESSURE_UNIT, "pressure", 6, "pressure"},
    }};
    for (const UnitGroup& g : groups) {
        g.label->setText(text("system", g.labelKey));
        g.list->clear();
        for (int i = 0; i < g.count; ++i) {
            g.list->addItem(text("system", NumberedKey(g.itemPrefix, i)));
        }
        const int stored = IniNumber(ini_.ReadIniString(SettingsFile(), "UNITS", g.unitsKey));
        // A stored index outside the list selects its first entry.
        g.list->setCurrentIndex(stored >= 0 && stored < g.count ? stored : 0);
    }

    // Menu texts mark their Alt letter with "&", as menus everywhere do.
    c.mnu_file->setTitle(text("menu", "file"));
    c.mnu_load->setText(text("menu", "load"));
    c.mnu_save->setText(text("menu", "save"));
    c.mnu_read->setText(text("menu", "read"));
    c.mnu_info->setText(text("menu", "info"));
    c.mnu_history->setText(text("menu", "history"));
    c.mnu_ftdi->setText(text("menu", "ftdi"));
    c.mnu_ftdi_clean->setText(text("menu", "ftdi_clean"));
    c.mnu_help->setTitle(text("menu", "help"));
    c.mnu_end->setText(text("menu", "end"));
    c.mnu_csv_export->setText(text("menu", "csv_export"));
    MarkEmptyMenuCaptions(c);
}

}  // namespace quellon
