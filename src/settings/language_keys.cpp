// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/language_keys.h"

#include <array>
#include <span>
#include <unordered_set>

#include "settings/ini_content.h"
#include "settings/numbered_key.h"

namespace quellon {

namespace {

// The keys of the program's design.

constexpr std::array kDesignedLanguageKeys = {"frm_sprache1"};

constexpr std::array kDesignedSystemKeys = {
    "frm_com",      "frm_time",    "but_read",     "cmd_save_csv", "frm_unit",
    "frm_progress", "lab_pc_time", "lab_pc_date",  "lab_pc",       "lab_device",
    "chk_summer",   "but_time",    "but_load",     "but_save",     "lab_flow",
    "lab_temp",     "lab_speed",   "lab_pressure", "date_sep"};

constexpr std::array kDesignedMenuKeys = {"file",       "read",       "load", "save",
                                          "csv_export", "end",        "help", "history",
                                          "ftdi",       "ftdi_clean", "info"};

constexpr std::array kDesignedDialogKeys = {
    "msg_info", "read_ok",    "con_error",  "con_error_header", "cfg_filter", "load_ok",
    "save_ok",  "file_exist", "csv_filter", "csv_ok",           "open_error"};

constexpr std::array kDesignedUsbKeys = {"device",    "virtual_port", "connect",    "no_connect",
                                         "header",    "install",      "clean",      "error",
                                         "not_found", "setup_error",  "not_found1", "setup_error1"};

constexpr std::array kDesignedCsvKeys = {
    "header",  "messstelle", "sensor", "bereich", "durchmesser", "dm_unit", "glykol", "gly_unit",
    "messung", "index",      "datum",  "zeit",    "frequenz",    "fluss",   "speed",  "pt1000",
    "pt100",   "mA020",      "ma420",  "V010",    "pressure",    "unit_f"};

// The keys added by this program.

// The language of Qt's own texts (de, en, nl).
constexpr std::array kAddedLanguageKeys = {kLocaleKey.data()};

constexpr std::array kAddedSystemKeys = {
    // the series browser
    "series_title", "ser_number", "ser_point", "ser_sensor", "ser_diameter", "ser_glycol",
    "ser_channels", "ser_first", "ser_last", "ser_count", "ser_remark", "ser_bad_date",
    "ser_export", "ser_save_plot", "ser_reset", "axis_time", "axis_frequency", "axis_flow",
    "axis_speed", "axis_temp", "axis_current", "axis_voltage", "axis_pressure", "axis_record",
    // the statistics of a series
    "stat_title", "stat_channel", "stat_unit", "stat_valid", "stat_invalid", "stat_min",
    "stat_min_at", "stat_max", "stat_max_at", "stat_mean", "stat_quantity", "stat_quantity_unit",
    "stat_pauses", "stat_pause_total", "ser_no_records",
    // stopping a read
    "but_stop", "lab_waiting", "lab_read_progress",
    // what the window holds, in its title
    "title_read",
    // the archive of earlier reads
    "reads_title", "reads_moment", "reads_series", "reads_points", "reads_folder", "reads_load",
    "reads_close", "reads_file",
    // the report and its form
    "rep_title", "rep_made", "rep_job", "rep_customer", "rep_site", "rep_technician", "rep_remarks",
    "rep_series", "rep_period", "rep_no_period", "rep_records", "rep_records_of", "rep_statistics",
    "rep_appendix", "rep_page", "rep_no_series", "rep_form_title", "rep_company",
    "rep_company_name", "rep_address", "rep_with_records", "rep_pdf", "rep_print", "ser_report",
    "ser_export_range",
    // searching the archive, and its measuring points across reads
    "reads_instrument", "reads_search", "reads_search_hint", "reads_tab_reads", "reads_tab_points",
    "reads_show_folder", "reads_show_series", "reads_listing", "reads_count", "reads_shown",
    "reads_folder_error", "reads_points_count"};

constexpr std::array kAddedMenuKeys = {"csv_table", "series", "reads", "stop_read", "report",
                                       // a full read, and the log of the last read
                                       "read_full", "save_log"};

constexpr std::array kAddedDialogKeys = {
    "write_error", "read_error", "short_file", "plot_filter", "plot_ok", "read_stopped",
    // closing during a read
    "read_exit",
    // the archive of reads
    "archive_error", "archive_kept_before",
    // a read that took what an archived read holds; the log of the last read
    "read_continued", "log_filter", "log_ok", "log_none",
    // the report
    "report_filter", "report_ok", "print_error",
    // showing the archive's folder
    "folder_error"};

// Why a conversation or a file failed: the window and quellon say it alike.
constexpr std::array kReasonKeys = {
    "con_no_answer",    "con_damaged",        "con_refused",    "con_gone",    "con_busy",
    "con_unavailable",  "reason_not_regular", "reason_folder",  "reason_size", "reason_permission",
    "reason_read_only", "reason_no_space",    "reason_missing", "reason_busy"};

// A sensor code without texts of its own.
constexpr std::array kAddedCsvKeys = {"sensor_other", "bereich_other"};

// quellon's own sentences about its work.
constexpr std::array kCliKeys = {
    // files
    "cannot_write", "cannot_read", "not_data_file", "is_input", "no_series", "no_series_at_all",
    "archive_unreadable",
    // the read, its progress and its copy in the archive
    "read_register", "read_progress", "read_done", "read_summary", "read_continued", "read_saved",
    "archive_kept", "archive_same", "archive_failed", "job_no_copy", "job_failed", "read_stopped",
    "read_not_started", "read_broke_off",
    // the instrument and its port
    "not_found", "no_driver", "no_adapter", "adapter_closed", "no_serial_device", "no_match",
    "port_closed", "no_answer", "origin_setting", "origin_adapter", "stopped",
    // the clock
    "clock_set", "clock_no_time", "clock_no_date", "not_attempted",
    // the USB-serial adapters
    "ports_no_description", "ports_instrument", "ports_no_device", "ports_no_access",
    "ports_latency", "ports_rule_installed", "ports_rule_different", "ports_rule_missing",
    "ports_slow", "ports_slow_why", "ports_slow_cost", "ports_rule_unapplied", "ports_replug",
    "ports_fix", "ports_fix_script", "ports_until", "ports_no_driver", "ports_no_driver_fix",
    "ports_unreadable", "ports_none", "ports_no_instrument"};

struct PlainKeys {
    std::string_view Section;
    KeyOrigin Origin;
    std::span<const char* const> Names;
};

constexpr std::array kPlainKeys = {
    PlainKeys{"language", KeyOrigin::Designed, kDesignedLanguageKeys},
    PlainKeys{"system", KeyOrigin::Designed, kDesignedSystemKeys},
    PlainKeys{"menu", KeyOrigin::Designed, kDesignedMenuKeys},
    PlainKeys{"dialog", KeyOrigin::Designed, kDesignedDialogKeys},
    PlainKeys{"usb", KeyOrigin::Designed, kDesignedUsbKeys},
    PlainKeys{"csv", KeyOrigin::Designed, kDesignedCsvKeys},
    PlainKeys{"language", KeyOrigin::Added, kAddedLanguageKeys},
    PlainKeys{"system", KeyOrigin::Added, kAddedSystemKeys},
    PlainKeys{"menu", KeyOrigin::Added, kAddedMenuKeys},
    PlainKeys{"dialog", KeyOrigin::Added, kAddedDialogKeys},
    PlainKeys{"dialog", KeyOrigin::Added, kReasonKeys},
    PlainKeys{"csv", KeyOrigin::Added, kAddedCsvKeys},
    PlainKeys{"cli", KeyOrigin::Added, kCliKeys},
};

struct NumberedRange {
    std::string_view Section;
    std::string_view Prefix;
    int First;
    int Last;
    KeyOrigin Origin;
};

constexpr std::array kNumberedKeys = {
    NumberedRange{"language", "lang", 0, kLanguageCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "flow", 0, kFlowUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "temp", 0, kTempUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "speed", 0, kSpeedUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "pressure", 0, kPressureUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "flows", 0, kFlowUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "temps", 0, kTempUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "speeds", 0, kSpeedUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"system", "pressures", 0, kPressureUnitCount - 1, KeyOrigin::Designed},
    NumberedRange{"dialog", "not_saved", 1, 3, KeyOrigin::Designed},
    NumberedRange{"csv", "sensor", kFirstSensorCode, kLastSensorCode, KeyOrigin::Designed},
    NumberedRange{"csv", "bereich", kFirstSensorCode, kLastSensorCode, KeyOrigin::Designed},
    NumberedRange{"csv", "glykoltyp", 0, 1, KeyOrigin::Designed},
    // the quantity a flow passed, in the unit of each flow unit
    NumberedRange{"system", "amounts", 0, kFlowUnitCount - 1, KeyOrigin::Added},
    // closing during a read with data not saved
    NumberedRange{"dialog", "not_saved", 4, 4, KeyOrigin::Added},
};

void AddPlain(std::vector<LanguageKey>& keys, const PlainKeys& list) {
    for (const char* name : list.Names) {
        keys.push_back({list.Section, name, list.Origin});
    }
}

// Section and key as one string in the case the lookup compares names in; a
// line break is in no name.
std::string FoldedPair(std::string_view section, std::string_view key) {
    return FoldedName(section) + '\n' + FoldedName(key);
}

}  // namespace

std::vector<LanguageKey> AllLanguageKeys() {
    std::vector<LanguageKey> keys;
    for (const PlainKeys& list : kPlainKeys) {
        AddPlain(keys, list);
    }
    for (const NumberedRange& range : kNumberedKeys) {
        for (int n = range.First; n <= range.Last; ++n) {
            keys.push_back({range.Section, NumberedKey(range.Prefix, n), range.Origin});
        }
    }
    return keys;
}

bool IsDesignedLanguageKey(std::string_view section, std::string_view key) {
    static const std::unordered_set<std::string> kDesigned = [] {
        std::unordered_set<std::string> designed;
        for (const LanguageKey& k : AllLanguageKeys()) {
            if (k.Origin == KeyOrigin::Designed) {
                designed.insert(FoldedPair(k.Section, k.Key));
            }
        }
        return designed;
    }();
    return kDesigned.contains(FoldedPair(section, key));
}

std::vector<LanguageKey> CommandLineMessageKeys() {
    std::vector<LanguageKey> keys;
    AddPlain(keys, {"cli", KeyOrigin::Added, kCliKeys});
    AddPlain(keys, {"dialog", KeyOrigin::Added, kReasonKeys});
    return keys;
}

}  // namespace quellon
