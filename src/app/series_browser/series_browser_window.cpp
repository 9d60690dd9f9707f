// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/series_browser_window.h"

#include <memory>

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/common/button_keys.h"
#include "app/common/file_messages.h"
#include "app/common/wrapped_label.h"
#include "app/series_browser/series_chart_view.h"
#include "app/series_browser/series_comparison.h"
#include "app/series_browser/series_legend.h"
#include "app/series_browser/table_rows.h"
#include "archive/read_archive.h"
#include "charts/chart_picture.h"
#include "charts/series_chart.h"
#include "charts/shown_time_range.h"
#include "export/csv_export.h"
#include "export/suggested_names.h"
#include "series/cached_texts.h"
#include "series/record_range.h"
#include "series/series_statistics.h"
#include "series/series_table.h"
#include "series/statistics_table.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// The units, separator and sensor tables of the browser's CSV exports.
ValueOptions BrowserCsvOptions(const UnitChoice& units, char decimalSeparator,
                               const FlowSensorTables& tables) {
    ValueOptions options;
    options.Units = units;
    options.DecimalSeparator = decimalSeparator;
    options.Tables = tables;
    return options;
}

// A column of the statistics: a table as high as its rows below the name of
// its series, which only a comparison shows.
SeriesBrowserWindow::StatisticsPane NewStatisticsColumn(const QString& name) {
    SeriesBrowserWindow::StatisticsPane c{new QWidget, new QLabel, nullptr,
                                          new WrappedLabel(nullptr)};
    auto* statistics = new QTableWidget(0, static_cast<int>(kStatisticsTableColumns));
    statistics->setObjectName(name);
    statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statistics->setSelectionMode(QAbstractItemView::NoSelection);
    statistics->setTabKeyNavigation(false);
    statistics->verticalHeader()->setVisible(false);
    statistics->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // As high as its rows: one per line of the plot.
    statistics->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    statistics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Columns wider than the window scroll; the bar is counted in the height,
    // so it never covers the last row.
    statistics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Its width follows the window's, never the other way round.
    statistics->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    c.Table = statistics;
    c.Title->setObjectName(name + QStringLiteral("Title"));
    c.Title->hide();
    c.Remarks->setObjectName(name + QStringLiteral("Remarks"));
    auto* layout = new QVBoxLayout(c.Column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(c.Title);
    layout->addWidget(statistics);
    layout->addWidget(c.Remarks);
    layout->addStretch();
    return c;
}

SeriesBrowserWindow::PlotButtons NewPlotButtons() {
    const auto button = [](const char* name) {
        auto* b = new QPushButton;
        b->setObjectName(QLatin1String(name));
        return b;
    };
    return {button("ser_reset"), button("ser_save_plot"), button("ser_export"),
            button("ser_export_range"), button("ser_report")};
}

// The plot column: the plot, its legend, then the buttons below them in rows
// of two, so that the plot needs no more width than its smallest and the
// table beside it fit the least width of the browser: resetting the zoom and
// "Compare with..."; the exports; saving the plot and the report; and, while
// comparing, the comparison's own controls.
QWidget* PlotColumn(QWidget* chart, QWidget* legend, SeriesBrowserWindow::PlotButtons buttons,
                    const SeriesComparison& comparison) {
    const auto row = [](QWidget* left, QWidget* right) {
        auto* r = new QHBoxLayout;
        r->addWidget(left);
        r->addStretch();
        r->addWidget(right);
        return r;
    };
    auto* plotSide = new QWidget;
    auto* plotColumn = new QVBoxLayout(plotSide);
    plotColumn->setContentsMargins(0, 0, 0, 0);
    plotColumn->addWidget(chart, 1);
    plotColumn->addWidget(legend);
    plotColumn->addLayout(row(buttons.Reset, comparison.CompareButton()));
    plotColumn->addLayout(row(buttons.Export, buttons.ExportRange));
    plotColumn->addLayout(row(buttons.Save, buttons.Report));
    plotColumn->addWidget(comparison.ComparingControls());
    return plotSide;
}

// Lays out now, from `widget` up to its window, what Qt would lay out later
// for a change of its size: each of them gets the request Qt would post.
void LayOutAtOnce(QWidget& widget) {
    for (QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(w, &request);
    }
}

// The view owns the chart it shows, never one it showed before.
void ShowChart(QChartView& view, std::unique_ptr<QChart> chart) {
    const std::unique_ptr<QChart> shown(view.chart());
    view.setChart(chart.release());
}

}  // namespace

SeriesBrowserWindow::SeriesBrowserWindow(SeriesBrowserServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services)) {
    setObjectName(QStringLiteral("SeriesBrowser"));
    image_.fill(255);

    table_ = new QTableWidget(0, static_cast<int>(kSeriesTableColumns));
    table_->setObjectName(QStringLiteral("SeriesTable"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons; the arrow keys choose a series.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    chartView_ = new SeriesChartView(nullptr);
    chartView_->setObjectName(QStringLiteral("SeriesChart"));
    // The plot is zoomed with the mouse only: Tab passes it by.
    chartView_->setFocusPolicy(Qt::NoFocus);
    chartView_->setMinimumSize(kSmallestPlot);
    buttons_ = NewPlotButtons();
    comparison_ = new SeriesComparison(this);
    statisticsBox_ = NewStatisticsBox();
    legend_ = new SeriesLegend(nullptr);
    QWidget* const plotSide = PlotColumn(chartView_, legend_, buttons_, *comparison_);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(table_);
    splitter->addWidget(plotSide);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);
    // The statistics below the plot across the whole width, so that every
    // column fits.
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(splitter, 1);
    contentLayout->addWidget(statisticsBox_);
    // On a screen smaller than the table and the smallest plot, the window
    // scrolls rather than hiding its buttons.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(kPreferredSize);
    QWidget* previous = table_;
    for (QWidget* next :
         {static_cast<QWidget*>(buttons_.Reset),
          static_cast<QWidget*>(comparison_->CompareButton()),
          static_cast<QWidget*>(buttons_.Export), static_cast<QWidget*>(buttons_.ExportRange),
          static_cast<QWidget*>(buttons_.Save), static_cast<QWidget*>(buttons_.Report),
          comparison_->ComparingControls(), static_cast<QWidget*>(statistics_[0].Table)}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }

    connect(table_, &QTableWidget::itemSelectionChanged, this,
            &SeriesBrowserWindow::DrawSelectedSeries);
    connect(buttons_.Export, &QPushButton::clicked, this,
            &SeriesBrowserWindow::ExportSelectedSeries);
    connect(buttons_.Save, &QPushButton::clicked, this, &SeriesBrowserWindow::SavePlot);
    connect(buttons_.Reset, &QPushButton::clicked, this, &SeriesBrowserWindow::ResetZoom);
    connect(buttons_.ExportRange, &QPushButton::clicked, this,
            &SeriesBrowserWindow::ExportShownRange);
    connect(buttons_.Report, &QPushButton::clicked, this, &SeriesBrowserWindow::MakeReport);
    connect(comparison_, &SeriesComparison::CompareRequested, this,
            &SeriesBrowserWindow::OpenCompareDialog);
    connect(comparison_, &SeriesComparison::Changed, this,
            &SeriesBrowserWindow::DrawSelectedSeries);
    PressButtonsOnEnter(*this);
    DrawSelectedSeries();
}

// The statistics of the selected series and, while comparing, those of the
// second beside them.
QGroupBox* SeriesBrowserWindow::NewStatisticsBox() {
    auto* box = new QGroupBox;
    auto* row = new QHBoxLayout(box);
    statistics_ = {NewStatisticsColumn(QStringLiteral("SeriesStatistics")),
                   NewStatisticsColumn(QStringLiteral("ComparedStatistics"))};
    for (const StatisticsPane& column : statistics_) {
        row->addWidget(column.Column, 1);
    }
    statistics_[1].Column->hide();
    return box;
}

std::string SeriesBrowserWindow::Text(std::string_view section, std::string_view key) const {
    return LanguageTexts(*services_.Ini, languageFile_).Text(section, key);
}

void SeriesBrowserWindow::SetImage(const DeviceImageArray& image, const FlowSensorTables& tables) {
    image_ = image;
    tables_ = tables;
    ListSeries();
}

void SeriesBrowserWindow::SetLanguage(const QString& languageFilePath) {
    languageFile_ = languageFilePath;
    ApplyTexts();
    ListSeries();
}

void SeriesBrowserWindow::SetUnits(const UnitChoice& units) {
    units_ = units;
    DrawSelectedSeries();
}

void SeriesBrowserWindow::ApplyTexts() {
    const auto text = [this](std::string_view key) { return AnsiToUnicode(Text("system", key)); };
    setWindowTitle(text("series_title"));
    buttons_.Export->setText(text("ser_export"));
    buttons_.Save->setText(text("ser_save_plot"));
    buttons_.Reset->setText(text("ser_reset"));
    buttons_.ExportRange->setText(text("ser_export_range"));
    buttons_.Report->setText(text("ser_report"));
    comparison_->SetTexts([this](std::string_view key) { return Text("system", key); });
    statisticsBox_->setTitle(text("stat_title"));
    const LanguageTexts language(*services_.Ini, languageFile_);
    CachedTexts texts(language);
    for (const StatisticsPane& column : statistics_) {
        FillTable(*column.Table, {StatisticsTableHeadings(texts), {}},
                  [](std::size_t) { return false; });
    }
}

void SeriesBrowserWindow::ListSeries() {
    const std::optional<long long> selected = SelectedSeries();
    const LanguageTexts language(*services_.Ini, languageFile_);
    CachedTexts texts(language);
    const QSignalBlocker blocker(table_);
    const std::vector<SeriesRow> rows = quellon::ListSeries(image_);
    TableRows cells{SeriesTableHeadings(texts), {}};
    for (const SeriesRow& row : rows) {
        cells.Rows.push_back(SeriesTableCells(row, texts));
    }
    FillTable(*table_, cells, [](std::size_t column) {
        return SeriesColumnHoldsNumber(static_cast<SeriesColumn>(column));
    });
    const int row = selected && *selected <= static_cast<long long>(rows.size())
                        ? static_cast<int>(*selected - 1)
                        : (rows.empty() ? -1 : 0);
    if (row >= 0) {
        table_->selectRow(row);
    }
    DrawSelectedSeries();
}

void SeriesBrowserWindow::SelectSeries(long long number) {
    if (number >= 1 && number <= table_->rowCount()) {
        table_->selectRow(static_cast<int>(number - 1));
    }
}

std::optional<long long> SeriesBrowserWindow::SelectedSeries() const {
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    if (ranges.isEmpty()) {
        return std::nullopt;
    }
    return ranges.first().topRow() + 1;
}

void SeriesBrowserWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (drawWhenShown_) {
        DrawSelectedSeries();
    }
}

void SeriesBrowserWindow::ShowControls(bool seriesSelected) {
    for (QPushButton* button :
         {buttons_.Export, buttons_.Save, buttons_.ExportRange, buttons_.Report}) {
        button->setEnabled(seriesSelected);
    }
    comparison_->ShowState(seriesSelected);
}

void SeriesBrowserWindow::DrawSelectedSeries() {
    plot_.reset();
    compared_.reset();
    // The chart shown so far leaves the view first: what follows changes the
    // room the view has, and no chart is laid out for a size it does not keep.
    ShowChart(*chartView_, std::make_unique<QChart>());
    const std::optional<long long> number = SelectedSeries();
    ShowControls(number.has_value());
    // A hidden browser (not yet opened, or closed while reads go on) draws
    // when it is shown, so that its chart is laid out once, at its size.
    drawWhenShown_ = !isVisible();
    if (drawWhenShown_) {
        return;
    }
    const LanguageTexts language(*services_.Ini, languageFile_);
    CachedTexts texts(language);
    if (number) {
        plot_ = BuildSeriesPlot(image_, *number, units_, tables_, texts);
    }
    if (plot_) {
        compared_ = comparison_->SecondPlot(units_, tables_, texts);
    }
    std::unique_ptr<QChart> chart = std::make_unique<QChart>();
    if (plot_) {
        const SeriesChartTexts chartTexts = LoadSeriesChartTexts(texts);
        // The window lists the lines below the chart (SeriesLegend).
        chart = compared_ ? BuildComparisonChart(*plot_, *compared_, comparison_->Alignment(),
                                                 chartTexts, ChartLegend::Apart)
                          : BuildSeriesChart(*plot_, chartTexts, ChartLegend::Apart);
        // While comparing, each column of statistics names its series.
        statistics_[0].Title->setText(ComparisonLabel(*plot_, chartTexts));
        statistics_[1].Title->setText(compared_ ? ComparisonLabel(*compared_, chartTexts)
                                                : QString());
    }
    // The legend, the statistics and the comparison's controls change the
    // room the chart gets: it comes once they are laid out.
    for (const StatisticsPane& pane : statistics_) {
        pane.Title->setVisible(compared_.has_value());
    }
    statistics_[1].Column->setVisible(compared_.has_value());
    // The window's legend replaces the chart's.
    legend_->Follow(chart.get());
    ShowStatistics(*chart);
    for (QWidget* changed : {static_cast<QWidget*>(legend_), comparison_->ComparingControls(),
                             static_cast<QWidget*>(statistics_[0].Table),
                             static_cast<QWidget*>(statistics_[1].Table)}) {
        LayOutAtOnce(*changed);
    }
    // Zooming changes the time axis' range, and with it the statistics.
    QAbstractAxis* const axis = TimeAxisOf(*chart);
    const auto follow = [this] { ShowStatistics(*chartView_->chart()); };
    if (auto* time = qobject_cast<QDateTimeAxis*>(axis)) {
        connect(time, &QDateTimeAxis::rangeChanged, this, follow);
    } else if (auto* records = qobject_cast<QValueAxis*>(axis)) {
        connect(records, &QValueAxis::rangeChanged, this, follow);
    }
    ShowChart(*chartView_, std::move(chart));
}

void SeriesBrowserWindow::ShowStatistics(const QChart& chart) {
    const LanguageTexts language(*services_.Ini, languageFile_);
    CachedTexts texts(language);
    ShowStatisticsOf(chart, plot_, statistics_[0], texts);
    ShowStatisticsOf(chart, compared_, statistics_[1], texts);
}

void SeriesBrowserWindow::ShowStatisticsOf(const QChart& chart,
                                           const std::optional<SeriesPlot>& plot,
                                           const StatisticsPane& column, CachedTexts& texts) {
    // The headings are the language's (ApplyTexts).
    TableRows cells;
    std::string remarks;
    if (plot) {
        const std::optional<SecondsRange> shown = ShownSeconds(chart, *plot);
        const std::vector<LineStatistics> stats = SeriesStatistics(*plot, units_.Flow, shown);
        const char separator = services_.DecimalSeparator();
        for (std::size_t r = 0; r < stats.size(); ++r) {
            cells.Rows.push_back(
                StatisticsTableCells(plot->Lines[r], stats[r], units_.Flow, separator, texts));
        }
        for (const std::string& remark :
             StatisticsRemarks(*plot, SeriesPauses(*plot, shown), texts)) {
            remarks += (remarks.empty() ? "" : "\n") + remark;
        }
    }
    FillTable(*column.Table, cells, [](std::size_t c) {
        return StatisticsColumnHoldsNumber(static_cast<StatisticsColumn>(c));
    });
    column.Remarks->setText(AnsiToUnicode(remarks));
}

void SeriesBrowserWindow::OpenCompareDialog() {
    if (!plot_) {
        return;
    }
    auto* dialog = new CompareDialog(
        {services_.Ini, services_.Dialogs, languageFile_, ReadArchiveFolder(settingsFile_),
         RememberedFolder(settingsFile_, SaveKind::DataFile).value_or(QDir::homePath())},
        image_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CompareDialog::Chosen, comparison_, &SeriesComparison::CompareWith);
    dialog->open();
}

void SeriesBrowserWindow::ResetZoom() {
    chartView_->chart()->zoomReset();
}

void SeriesBrowserWindow::ShowWriteResult(const FileWriteResult& written, const char* okKey,
                                          SaveKind kind, const QString& path) {
    const DialogText text = [this](std::string_view key) { return Text("dialog", key); };
    if (!written.Ok) {
        ShowFileError(*services_.Dialogs, text, "write_error", path, written.Reason);
        return;
    }
    ShowFileWritten(*services_.Dialogs, text, okKey, path);
    RememberFolder(*services_.Ini, settingsFile_, kind, path);
}

QString SeriesBrowserWindow::SuggestedName(std::string_view extension) const {
    for (const SeriesRow& row : quellon::ListSeries(image_)) {
        if (row.Number == SelectedSeries()) {
            return SuggestedSeriesFileName(row, extension);
        }
    }
    return {};
}

bool SeriesBrowserWindow::AskForPath(const char* filterKey, SaveKind kind,
                                     std::string_view extension, QString& path) {
    const std::optional<QString> chosen = services_.Dialogs->SaveFileDialog(
        Text("dialog", filterKey), SaveDialogStart(settingsFile_, kind, SuggestedName(extension)));
    if (!chosen || chosen->isEmpty()) {
        return false;
    }
    path = *chosen;
    return ConfirmOverwrite(
        *services_.Dialogs, [this](std::string_view key) { return Text("dialog", key); }, path);
}

void SeriesBrowserWindow::ExportSelectedSeries() {
    const std::optional<long long> number = SelectedSeries();
    if (!number) {
        return;
    }
    QString path;
    if (!AskForPath("csv_filter", SaveKind::SeriesCsv, "csv", path)) {
        return;
    }
    const ValueOptions options = BrowserCsvOptions(units_, services_.DecimalSeparator(), tables_);
    const LanguageTexts texts(*services_.Ini, languageFile_);
    ShowWriteResult(WriteCsvFile(path, BuildSeriesCsv(image_, *number, options, texts)), "csv_ok",
                    SaveKind::SeriesCsv, path);
}

// What the plot shows of its series: the records in its time axis' range.
std::vector<bool> SeriesBrowserWindow::ShownRecords() const {
    const std::optional<SecondsRange> shown = ShownSeconds(*chartView_->chart(), *plot_);
    return shown ? RecordsShown(*plot_, *shown) : std::vector<bool>(plot_->Seconds.size(), true);
}

void SeriesBrowserWindow::ExportShownRange() {
    const std::optional<long long> number = SelectedSeries();
    if (!number || !plot_) {
        return;
    }
    QString path;
    if (!AskForPath("csv_filter", SaveKind::SeriesCsv, "csv", path)) {
        return;
    }
    const ValueOptions options = BrowserCsvOptions(units_, services_.DecimalSeparator(), tables_);
    const LanguageTexts texts(*services_.Ini, languageFile_);
    ShowWriteResult(
        WriteCsvFile(path, BuildSeriesRangeCsv(image_, *number, ShownRecords(), options, texts)),
        "csv_ok", SaveKind::SeriesCsv, path);
}

void SeriesBrowserWindow::MakeReport() {
    const std::optional<long long> number = SelectedSeries();
    if (!number || !plot_ || !services_.MakeReport) {
        return;
    }
    WindowReportData shown{
        &image_,   tables_, languageFile_,       units_, services_.DecimalSeparator(),
        {*number}, {},      SuggestedName("pdf")};
    shown.Range.Shown = ShownSeconds(*chartView_->chart(), *plot_);
    services_.MakeReport(shown);
}

void SeriesBrowserWindow::SavePlot() {
    if (!SelectedSeries()) {
        return;
    }
    QString path;
    if (!AskForPath("plot_filter", SaveKind::Plot, "png", path)) {
        return;
    }
    // The picture carries the chart's own legend, which the window shows below it.
    QChart& chart = *chartView_->chart();
    chart.legend()->show();
    chart.layout()->activate();
    const FileWriteResult written = SaveChartPicture(chart, chartView_->size(), path);
    chart.legend()->hide();
    ShowWriteResult(written, "plot_ok", SaveKind::Plot, path);
}

}  // namespace quellon
