// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/report/report_dialogs.h"

namespace quellon {

// The report form as a modal dialog and Qt's print preview with its print
// dialog, both over the window that asks.
class QtReportDialogs : public ReportDialogs {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }

    std::optional<ReportForm> AskReportForm(const ReportFormTexts& texts,
                                            const ReportForm& initial) override;
    bool PrintReport(const QString& title, const std::function<int(QPrinter&)>& paint) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace quellon
