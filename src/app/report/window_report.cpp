// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/window_report.h"

#include <QDateTime>
#include <QPrinter>

#include "app/common/file_messages.h"
#include "files/save_places.h"
#include "report/report_pages.h"
#include "report/report_pdf.h"
#include "settings/ansi_text.h"
#include "settings/language_texts.h"
#include "tools/program_info.h"
#include "user_dialogs/user_dialogs.h"

namespace quellon {

namespace {

// The values are matched to ReportFormTexts by position, so their order must follow its fields.
// Two keys swapped here would still compile and put each other's label on the form.
ReportFormTexts FormTexts(const LanguageTexts& language) {
    const auto text = [&](const char* key) { return AnsiToUnicode(language.Text("system", key)); };
    return {text("rep_form_title"),   text("rep_company"),    text("rep_company_name"),
            text("rep_address"),      text("rep_job"),        text("rep_customer"),
            text("rep_site"),         text("rep_technician"), text("rep_remarks"),
            text("rep_with_records"), text("rep_pdf"),        text("rep_print")};
}

void WritePdf(const WindowReportServices& s, const DialogText& text, const ReportContent& content,
              const QString& suggestedName) {
    const std::optional<QString> chosen = s.Dialogs->SaveFileDialog(
        text("report_filter"), SaveDialogStart(s.SettingsFile, SaveKind::Report, suggestedName));
    if (!chosen || chosen->isEmpty() || !ConfirmOverwrite(*s.Dialogs, text, *chosen)) {
        return;
    }
    const FileWriteResult written = WriteReportPdf(*chosen, content, LocalePaperSize());
    if (!written.Ok) {
        ShowFileError(*s.Dialogs, text, "write_error", *chosen, written.Reason);
        return;
    }
    // Only a folder that took the file is remembered. A failed write has returned above, so it
    // does not change where the next save dialog starts.
    RememberFolder(*s.Ini, s.SettingsFile, SaveKind::Report, *chosen);
    s.Dialogs->ShowMessage(text("report_ok"), text("msg_info"), UserDialogs::Icon::Information,
                           UserDialogs::Buttons::Ok);
}

}  // namespace

// The Ini, Dialogs and Reports pointers and data.Image are dereferenced without a check, and Job
// and KeepJob are called the same way, so the caller must set all of them.
void MakeWindowReport(const WindowReportServices& s, const WindowReportData& data) {
    ReportForm initial;
    initial.Company = LoadCompanyHeader(s.SettingsFile);
    initial.Job = s.Job();
    const std::optional<ReportForm> form =
        s.Reports->AskReportForm(FormTexts(LanguageTexts(*s.Ini, data.LanguageFile)), initial);
    if (!form) {
        return;
    }
    // Company and job are kept as soon as the form is accepted, before any output: cancelling the
    // save or print dialog later does not undo them. The settings are written only when the
    // company was changed.
    if (form->Company != initial.Company) {
        SaveCompanyHeader(*s.Ini, s.SettingsFile, form->Company);
    }
    s.KeepJob(form->Job);

    ReportRequest request;
    request.Series = data.Series;
    request.Range = data.Range;
    request.Values.Units = data.Units;
    request.Values.DecimalSeparator = data.DecimalSeparator;
    request.Values.Tables = data.Tables;
    request.Company = form->Company;
    request.Job = form->Job;
    request.Records = form->Records;
    // The report carries the moment the form was accepted, not the moment the file is written or
    // the pages are printed.
    request.Made = QDateTime::currentDateTime();
    request.Program = QStringLiteral("Quellon-view %1").arg(QLatin1String(kProgramVersion));
    const LanguageTexts language(*s.Ini, data.LanguageFile);
    const ReportContent content = BuildReportContent(*data.Image, request, language);
    const DialogText text = [&](std::string_view key) { return language.Text("dialog", key); };
    if (form->Destination == ReportForm::Output::Pdf) {
        WritePdf(s, text, content, data.SuggestedName);
        return;
    }
    // Tells a failed print from a cancelled one, since PrintReport returns false for both. The
    // flag stays set over repeated painting: passes of 3, 0 and 3 pages leave it true. If nothing
    // was painted it is still false, and the cancel ends without a message.
    bool failed = false;
    const bool printed = s.Reports->PrintReport(content.Title, [&content, &failed](QPrinter& p) {
        const int pages = PaintReport(p, content);
        failed = failed || pages == 0;
        return pages;
    });
    if (!printed && failed) {
        s.Dialogs->ShowMessage(text("print_error"), text("msg_info"),
                               UserDialogs::Icon::Exclamation, UserDialogs::Buttons::Ok);
    }
}

}  // namespace quellon
