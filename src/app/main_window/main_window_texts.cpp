// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's language: choosing a language file and putting its texts on
// every caption and unit list.
#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "app/main_window/empty_menu_marks.h"
#include "app/main_window/main_menus.h"
#include "app/main_window/main_window.h"
#include "app/main_window/read_panel.h"
#include "series/cached_texts.h"
#include "series/series_table.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "settings/numbered_key.h"
#include "settings/settings_location.h"

namespace quellon {

// Puts the texts of a language file on the window's captions, unit lists, menus and title. A
// number leads through the settings file to a file name and from there to a path, which
// ApplyLanguageTexts stores in state_ before it reads any text. SwitchLanguage goes the same way
// and also keeps the choice for later and tells listeners. The title is built last, because its
// wording depends on the language as well as on the data held.
void MainWindow::SelectLanguage(int n) {
    const std::string name = ini_.ReadIniString(SettingsFile(), "SYSTEM", NumberedKey("lang", n));
    ApplyLanguageTexts(LanguageFileFor(services_.ProgramFolder, AnsiToUnicode(name)));
}

// The signal comes last, since a listener such as SeriesBrowserOpener takes the new path from
// state_.LanguageFilePath, which SelectLanguage has set by then.
void MainWindow::SwitchLanguage(int index) {
    SelectLanguage(index);
    ini_.WriteIniString(SettingsFile(), "SYSTEM", "language", std::to_string(index));
    emit LanguageChanged();
}

// Can run again at each change of language, so it replaces texts instead of adding to them. The
// path is stored first because ShowHeldDataInTitle, called at the end, opens the language file
// through state_.
void MainWindow::ApplyLanguageTexts(const QString& path) {
    state_.LanguageFilePath = path;
    qtTranslations_.Follow(path);
    const MainWindowControls& c = controls_;
    const auto text = [this](const char* section, std::string_view key) {
        return AnsiToUnicode(Text(section, key));
    };
    // Buttons and frames would take an "&" as a shortcut mark; their texts have none.
    const auto caption = [&text](const char* section, std::string_view key) {
        // Qt shows a doubled mark as one plain sign: "Load & save" becomes "Load && save" and is
        // read as "Load & save" on the button.
        return text(section, key).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };

    c.LanguageFrame->setTitle(caption("language", "frm_sprache1"));
    // The button's place in the list is its language number, so button 2 takes its text from the
    // key built of "lang" and 2.
    for (int k = 0; k < static_cast<int>(c.LanguageButtons.size()); ++k) {
        c.LanguageButtons[static_cast<std::size_t>(k)]->setText(
            caption("language", NumberedKey("lang", k)));
    }

    c.DataTransferFrame->setTitle(caption("system", "frm_com"));
    c.ClockFrame->setTitle(caption("system", "frm_time"));
    c.ReadButton->setText(caption("system", "but_read"));
    c.CsvExportButton->setText(caption("system", "cmd_save_csv"));
    c.UnitFrame->setTitle(caption("system", "frm_unit"));
    c.ProgressFrame->setTitle(caption("system", "frm_progress"));
    c.TimeLabel->setText(text("system", "lab_pc_time"));
    c.DateLabel->setText(text("system", "lab_pc_date"));
    c.PcColumnLabel->setText(text("system", "lab_pc"));
    c.DeviceColumnLabel->setText(text("system", "lab_device"));
    c.SummerTimeBox->setText(caption("system", "chk_summer"));
    c.SetClockButton->setText(caption("system", "but_time"));
    c.LoadButton->setText(caption("system", "but_load"));
    c.SaveButton->setText(caption("system", "but_save"));
    c.StopReadButton->setText(caption("system", "but_stop"));
    c.ReadWaitingLabel->setText(text("system", "lab_waiting"));
    readPanel_->SetProgressText(text("system", "lab_read_progress"));

    // Count is both the number of texts read and the limit for the stored index, so it must match
    // the number of units the program knows for that quantity.
    struct UnitGroup {
        QLabel* Label;
        const char* LabelKey;
        QComboBox* List;
        const char* ItemPrefix;
        int Count;
        const char* UnitsKey;
    };
    const std::array<UnitGroup, 4> groups = {{
        {c.FlowUnitLabel, "lab_flow", c.FlowUnitList, "flow", 7, "flow"},
        {c.TemperatureUnitLabel, "lab_temp", c.TemperatureUnitList, "temp", 3, "temp"},
        {c.SpeedUnitLabel, "lab_speed", c.SpeedUnitList, "speed", 2, "speed"},
        {c.PressureUnitLabel, "lab_pressure", c.PressureUnitList, "pressure", 6, "pressure"},
    }};
    for (const UnitGroup& g : groups) {
        g.Label->setText(text("system", g.LabelKey));
        // Without this a second language would be added below the first. Clearing also loses the
        // selection, which is why it is set again from the settings below.
        g.List->clear();
        for (int i = 0; i < g.Count; ++i) {
            g.List->addItem(text("system", NumberedKey(g.ItemPrefix, i)));
        }
        // With the 7 flow units, a stored 6 selects the last entry, while 7 or -1 selects entry 0.
        const int stored = IniNumber(ini_.ReadIniString(SettingsFile(), "UNITS", g.UnitsKey));
        // A stored index outside the list selects its first entry.
        g.List->setCurrentIndex(stored >= 0 && stored < g.Count ? stored : 0);
    }

    // Menu texts go through text and not caption, so an "&" in them arrives undoubled and can
    // still mark a shortcut letter.
    ShowMenuTexts(c, [&text](const char* key) { return text("menu", key); });
    MarkEmptyMenuCaptions(c);
    ShowHeldDataInTitle();
}

// A held file takes precedence over the moment of a read; with neither, the title is the program's
// caption alone.
void MainWindow::ShowHeldDataInTitle() {
    QString held;
    if (!state_.HeldFile.isEmpty()) {
        held = QFileInfo(state_.HeldFile).fileName();
    } else if (state_.ReadMoment.isValid()) {
        const QDate date = state_.ReadMoment.date();
        const QTime time = state_.ReadMoment.time();
        const LanguageTexts language(ini_, state_.LanguageFilePath);
        CachedTexts texts(language);
        // The time stamp is filled by position: minute, second, month, hour, day, year. All are
        // plain numbers, so two swapped values would still compile and show a wrong moment.
        held = AnsiToUnicode(
            WithValue(Text("system", "title_read"),
                      MomentText(RecordTimeStamp{time.minute(), time.second(), date.month(),
                                                 time.hour(), date.day(), date.year()},
                                 texts)));
    }
    // A file name may hold any character but a line break or Qt's mark of
    // the place of the star ("[*]") must not end up as such in the title.
    for (QChar& ch : held) {
        if (!ch.isPrint()) {
            ch = QChar::ReplacementCharacter;
        }
    }
    // Qt shows a doubled mark as the literal text, so "a[*].cfg" becomes "a[*][*].cfg". This has
    // to happen before the title's own mark is appended, or that one would be doubled too and no
    // star could appear.
    held.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(held.isEmpty() ? ProgramCaption()
                                  : held + QStringLiteral("[*] \u2013 ") + ProgramCaption());
    // Only a title with the mark can show the star.
    setWindowModified(!held.isEmpty() && state_.UnsavedData);
}

}  // namespace quellon
