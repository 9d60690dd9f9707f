// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "app/report/window_report.h"
#include "device/device_image.h"
#include "files/atomic_file.h"
#include "files/save_places.h"
#include "quantities/flow_sensor_tables.h"
#include "quantities/unit_conversions.h"
#include "series/cached_texts.h"
#include "series/series_plot.h"
#include "settings/ini_access.h"

class QChart;
class QChartView;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quellon {

class SeriesComparison;
class SeriesLegend;
class UserDialogs;

// What the series browser works with; none of it is owned by the browser.
struct SeriesBrowserServices {
    const IniAccess* Ini = nullptr;
    UserDialogs* Dialogs = nullptr;
    std::function<char()> DecimalSeparator;  // of the CSV export, as the main window's
    // Makes the report of the data given (the main window's form and dialogs).
    std::function<void(const WindowReportData&)> MakeReport = nullptr;
};

// The second window: the measurement series of an image in a table, and the
// selected one plotted against its records' date and time, with the statistics
// of each line over the time the plot shows below it. Every number comes from
// the export's record decoding, in the units of the main window.
class SeriesBrowserWindow : public QWidget {
    Q_OBJECT
public:
    SeriesBrowserWindow(SeriesBrowserServices services, QWidget* parent);

    // A new image (after a read or a load): the table is listed anew and the
    // series of the same number stays selected when there is one.
    void SetImage(const DeviceImageArray& image, const FlowSensorTables& tables);
    // Texts of the window, the table and the chart from this language file.
    void SetLanguage(const QString& languageFilePath);
    void SetUnits(const UnitChoice& units);
    // The user's settings file, which keeps the folders the save dialogs start
    // in; without one they start in the home folder and keep nothing.
    void SetSettingsFile(const QString& settingsFile) { settingsFile_ = settingsFile; }

    void SelectSeries(long long number);
    std::optional<long long> SelectedSeries() const;

    // The browser's commands, public so tests reach them as a click would.
    void ExportSelectedSeries();
    // The selected series' records that the plot shows, as the CSV export writes them.
    void ExportShownRange();
    void SavePlot();
    void ResetZoom();
    // The report of the selected series over the time the plot shows.
    void MakeReport();
    // Offers a second series to compare the selected one with (compare_dialog.h).
    void OpenCompareDialog();

    // The size the browser opens in where the screen has room for it, and the
    // smallest its plot is drawn.
    static constexpr QSize kPreferredSize{1280, 640};
    static constexpr QSize kSmallestPlot{480, 320};

    QTableWidget* Table() const { return table_; }
    QChartView* ChartView() const { return chartView_; }
    QTableWidget* Statistics() const { return statistics_[0].Table; }
    // The statistics of the compared series, beside those of the selected one.
    QTableWidget* ComparedStatistics() const { return statistics_[1].Table; }
    SeriesComparison* Comparison() const { return comparison_; }

    // A column of the statistics box: whose they are (while comparing), the
    // table, and the remarks below it.
    struct StatisticsPane {
        QWidget* Column = nullptr;
        QLabel* Title = nullptr;
        QTableWidget* Table = nullptr;
        QLabel* Remarks = nullptr;
    };
    // The buttons below the plot: reset the zoom on the left, save, export and
    // report on the right.
    struct PlotButtons {
        QPushButton* Reset = nullptr;
        QPushButton* Save = nullptr;
        QPushButton* Export = nullptr;
        QPushButton* ExportRange = nullptr;
        QPushButton* Report = nullptr;
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ListSeries();
    // Draws the selected series (and the compared one) with their statistics;
    // a hidden browser only notes that it is to draw them when shown.
    void DrawSelectedSeries();
    // The buttons that need a series, and the comparison's controls.
    void ShowControls(bool seriesSelected);
    // The statistics of the plotted series over the time the chart's axis shows.
    void ShowStatistics(const QChart& chart);
    void ShowStatisticsOf(const QChart& chart, const std::optional<SeriesPlot>& plot,
                          const StatisticsPane& column, CachedTexts& texts);
    QGroupBox* NewStatisticsBox();
    void ApplyTexts();
    std::string Text(std::string_view section, std::string_view key) const;
    // A path chosen in the save dialog with this filter, an existing file only
    // when the user agrees to replace it; false when nothing is to be written.
    // The name the save dialogs suggest for the selected series.
    QString SuggestedName(std::string_view extension) const;
    bool AskForPath(const char* filterKey, SaveKind kind, std::string_view extension,
                    QString& path);
    void ShowWriteResult(const FileWriteResult& written, const char* okKey, SaveKind kind,
                         const QString& path);
    std::vector<bool> ShownRecords() const;

    SeriesBrowserServices services_;
    DeviceImageArray image_{};
    FlowSensorTables tables_;
    QString languageFile_;
    QString settingsFile_;
    UnitChoice units_;
    std::optional<SeriesPlot> plot_;      // of the selected series, as drawn
    std::optional<SeriesPlot> compared_;  // of the series compared with it, as drawn
    bool drawWhenShown_ = false;          // the plot no longer shows the selection

    QTableWidget* table_ = nullptr;
    QChartView* chartView_ = nullptr;
    SeriesLegend* legend_ = nullptr;
    QGroupBox* statisticsBox_ = nullptr;
    // Of the selected series and of the one compared with it; remarks: no
    // records, the pauses in the range.
    std::array<StatisticsPane, 2> statistics_;
    PlotButtons buttons_;
    SeriesComparison* comparison_ = nullptr;
};

}  // namespace quellon
