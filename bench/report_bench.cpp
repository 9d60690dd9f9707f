// SPDX-License-Identifier: GPL-3.0-or-later
// Times the report of the largest series of a full 64 KiB image: its content
// (decoding, statistics), its pages with the plot as vector graphics, and the
// PDF document written to a file; once more with the records appended.
//   bench_report [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "full_image.h"
#include "report/report_content.h"
#include "report/report_pdf.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "support/scripted_dialogs.h"

using namespace quellon;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char* what, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    std::printf("  %-40s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, t.front(),
                t[t.size() / 2], t.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    test::ScriptedDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini,
                              QCoreApplication::applicationDirPath() + "/language/english.lng");
    std::size_t records = 0;
    const DeviceImageArray image = bench::FullImage(records);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));

    for (const bool appendix : {false, true}) {
        ReportRequest request;
        request.Series = {4};
        request.Values.Units = {1, 0, 1, 0};
        request.Job = {QStringLiteral("Customer"), QStringLiteral("Site"),
                       QStringLiteral("Technician"), QStringLiteral("Remarks")};
        request.Records = appendix;
        std::vector<double> content, pdf, total;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            const ReportContent c = BuildReportContent(image, request, texts);
            const auto built = Clock::now();
            if (!WriteReportPdf(path, c, QPageSize(QPageSize::A4)).Ok) {
                std::printf("the report could not be written\n");
                return 1;
            }
            const auto end = Clock::now();
            content.push_back(Milliseconds(built - start));
            pdf.push_back(Milliseconds(end - built));
            total.push_back(Milliseconds(end - start));
        }
        std::printf("Report of the largest series (%zu records x 9 lines)%s, %d runs, %lld KiB\n",
                    records, appendix ? " with its records appended" : "", runs,
                    static_cast<long long>(QFileInfo(path).size() / 1024));
        Report("content: decode, statistics, cells", content);
        Report("pages: plot and tables as a PDF file", pdf);
        Report("together", total);
    }
    return 0;
}
