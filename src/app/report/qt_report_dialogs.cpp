// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/qt_report_dialogs.h"

#include <array>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/report_pdf.h"

namespace quellon {

namespace {

// The form's fields, filled in from and read back into a ReportForm.
struct FormFields {
    QLineEdit* CompanyName;
    std::array<QLineEdit*, kCompanyAddressLines> Address;
    QLineEdit* Customer;
    QLineEdit* Site;
    QLineEdit* Technician;
    QPlainTextEdit* Remarks;
    QCheckBox* Records;

    ReportForm Read() const {
        ReportForm form;
        form.Company.Name = CompanyName->text();
        for (const QLineEdit* line : Address) {
            if (!line->text().trimmed().isEmpty()) {
                form.Company.Address << line->text();
            }
        }
        form.Job = {Customer->text(), Site->text(), Technician->text(), Remarks->toPlainText()};
        form.Records = Records->isChecked();
        return form;
    }
};

FormFields AddFields(QDialog& dialog, const ReportFormTexts& texts, const ReportForm& initial) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* company = new QGroupBox(texts.Company);
    auto* companyForm = new QFormLayout(company);
    FormFields f{};
    f.CompanyName = new QLineEdit(initial.Company.Name);
    companyForm->addRow(texts.CompanyName, f.CompanyName);
    for (int i = 0; i < kCompanyAddressLines; ++i) {
        f.Address[static_cast<std::size_t>(i)] = new QLineEdit(
            i < initial.Company.Address.size() ? initial.Company.Address[i] : QString());
        companyForm->addRow(i == 0 ? texts.Address : QString(),
                            f.Address[static_cast<std::size_t>(i)]);
    }
    auto* job = new QGroupBox(texts.Job);
    auto* jobForm = new QFormLayout(job);
    f.Customer = new QLineEdit(initial.Job.Customer);
    f.Site = new QLineEdit(initial.Job.Site);
    f.Technician = new QLineEdit(initial.Job.Technician);
    f.Remarks = new QPlainTextEdit(initial.Job.Remarks);
    f.Remarks->setTabChangesFocus(true);
    jobForm->addRow(texts.Customer, f.Customer);
    jobForm->addRow(texts.Site, f.Site);
    jobForm->addRow(texts.Technician, f.Technician);
    jobForm->addRow(texts.Remarks, f.Remarks);
    f.Records = new QCheckBox(texts.WithRecords);
    f.Records->setChecked(initial.Records);
    layout->addWidget(company);
    layout->addWidget(job);
    layout->addWidget(f.Records);
    return f;
}

}  // namespace

std::optional<ReportForm> QtReportDialogs::AskReportForm(const ReportFormTexts& texts,
                                                         const ReportForm& initial) {
    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("ReportForm"));
    dialog.setWindowTitle(texts.Title);
    const FormFields fields = AddFields(dialog, texts, initial);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton* pdf = buttons->addButton(texts.Pdf, QDialogButtonBox::AcceptRole);
    QPushButton* print = buttons->addButton(texts.Print, QDialogButtonBox::AcceptRole);
    // In the dialog first: only a dialog's own button can be its default.
    dialog.layout()->addWidget(buttons);
    pdf->setDefault(true);
    ReportForm::Output destination = ReportForm::Output::Pdf;
    QObject::connect(print, &QPushButton::clicked, &dialog,
                     [&destination] { destination = ReportForm::Output::Print; });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    ReportForm form = fields.Read();
    form.Destination = destination;
    return form;
}

bool QtReportDialogs::PrintReport(const QString& title,
                                  const std::function<int(QPrinter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageSize(LocalePaperSize());
    QPrintPreviewDialog preview(&printer, parent_);
    bool painted = true;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint, &painted](QPrinter* p) { painted = paint(*p) > 0 && painted; });
    return preview.exec() == QDialog::Accepted && painted;
}

}  // namespace quellon
