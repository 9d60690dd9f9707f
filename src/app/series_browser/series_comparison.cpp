// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/series_browser/series_comparison.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "settings/ansi_text.h"

namespace quellon {

// Keeps the second series of a comparison together with its controls, and reports what changes
// through signals. Choosing a series, ending the comparison and toggling the alignment box lead to
// Changed; whoever draws then takes SecondPlot and Alignment from here and calls ShowState. The
// button and the row are made without a parent, so a layout has to take them over.
SeriesComparison::SeriesComparison(QObject* parent)
    : QObject(parent),
      comparing_(new QWidget),
      compareButton_(new QPushButton),
      alignBox_(new QCheckBox),
      endButton_(new QPushButton) {
    compareButton_->setObjectName(QStringLiteral("cmp_button"));
    alignBox_->setObjectName(QStringLiteral("cmp_align"));
    endButton_->setObjectName(QStringLiteral("cmp_end"));
    auto* row = new QHBoxLayout(comparing_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(alignBox_);
    row->addWidget(endButton_);
    row->addStretch();
    connect(compareButton_, &QPushButton::clicked, this, &SeriesComparison::CompareRequested);
    connect(endButton_, &QPushButton::clicked, this, &SeriesComparison::End);
    connect(alignBox_, &QCheckBox::toggled, this, &SeriesComparison::Changed);
    ShowState(false);
}

void SeriesComparison::SetTexts(
    const std::function<std::string(std::string_view key)>& systemText) {
    compareButton_->setText(AnsiToUnicode(systemText("cmp_button")));
    alignBox_->setText(AnsiToUnicode(systemText("cmp_align")));
    endButton_->setText(AnsiToUnicode(systemText("cmp_end")));
}

// Reads the state but is not called by CompareWith or End, so the row appears or goes only once
// the receiver of Changed calls this.
void SeriesComparison::ShowState(bool seriesSelected) {
    compareButton_->setEnabled(seriesSelected);
    comparing_->setVisible(Active());
}

void SeriesComparison::CompareWith(const ComparisonSource& source) {
    second_ = source;
    emit Changed();
}

void SeriesComparison::End() {
    // Ending twice is harmless: without a second series no Changed goes out.
    if (!second_) {
        return;
    }
    second_.reset();
    emit Changed();
}

ComparisonAlignment SeriesComparison::Alignment() const {
    return alignBox_->isChecked() ? ComparisonAlignment::Start : ComparisonAlignment::Time;
}

std::optional<SeriesPlot> SeriesComparison::SecondPlot(const UnitChoice& units,
                                                       const FlowSensorTables& tables,
                                                       CachedTexts& texts) const {
    if (!second_) {
        return std::nullopt;
    }
    // Built anew from the kept source at each call, so other units or texts apply without choosing
    // the series again.
    return BuildSeriesPlot(second_->Image, second_->Series, units, tables, texts);
}

}  // namespace quellon
