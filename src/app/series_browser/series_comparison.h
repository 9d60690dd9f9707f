// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>

#include "app/series_browser/compare_dialog.h"
#include "charts/series_chart.h"
#include "quantities/flow_sensor_tables.h"
#include "quantities/unit_conversions.h"
#include "series/series_plot.h"

class QCheckBox;
class QPushButton;
class QWidget;

namespace quellon {

// The series browser's comparison of its series with a second one: the
// controls that start it, place its series and end it, and the second series
// as chosen. The browser draws both and shows the statistics of both.
class SeriesComparison : public QObject {
    Q_OBJECT
public:
    explicit SeriesComparison(QObject* parent);

    // For the window's layout, which then owns them: "Compare with...", and
    // the alignment box and "End comparison" in a row shown while comparing.
    QWidget* ComparingControls() const { return comparing_; }
    QPushButton* CompareButton() const { return compareButton_; }
    QPushButton* EndButton() const { return endButton_; }
    QCheckBox* AlignBox() const { return alignBox_; }

    void SetTexts(const std::function<std::string(std::string_view key)>& systemText);
    // The one place the controls follow the state: "Compare with..." while a
    // series is selected, the rest while comparing. The browser calls it
    // whenever it draws, Changed included.
    void ShowState(bool seriesSelected);

    void CompareWith(const ComparisonSource& source);
    void End();
    bool Active() const { return second_.has_value(); }
    ComparisonAlignment Alignment() const;

    // The second series in the browser's units and language; nothing when not
    // comparing or when its image has no such series.
    std::optional<SeriesPlot> SecondPlot(const UnitChoice& units, const FlowSensorTables& tables,
                                         CachedTexts& texts) const;

signals:
    // "Compare with..." was clicked: the window offers its series and others.
    void CompareRequested();
    // The second series or its placing changed, or the comparison ended.
    void Changed();

private:
    QWidget* comparing_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QCheckBox* alignBox_ = nullptr;
    QPushButton* endButton_ = nullptr;
    std::optional<ComparisonSource> second_;
};

}  // namespace quellon
