// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include "support/quellon_run.h"

namespace quellon::test {

// A PDF read back with poppler's tools, as a reader of the document sees it.
struct PdfContent {
    bool Read = false;  // pdfinfo and pdftotext took the file
    int Pages = 0;
    QString Text;   // pdftotext -layout: each table row on one line
    QString Fonts;  // pdffonts' table
};

inline PdfContent ReadPdf(const QString& path) {
    PdfContent pdf;
    const QuellonRun info = RunProgram(QStringLiteral("pdfinfo"), {path});
    const QuellonRun text = RunProgram(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), path, QStringLiteral("-")});
    const QuellonRun fonts = RunProgram(QStringLiteral("pdffonts"), {path});
    pdf.Read = info.ExitCode == 0 && text.ExitCode == 0 && fonts.ExitCode == 0;
    static const QRegularExpression kPages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                           QRegularExpression::MultilineOption);
    pdf.Pages = kPages.match(QString::fromUtf8(info.Out)).captured(1).toInt();
    pdf.Text = QString::fromUtf8(text.Out);
    pdf.Fonts = QString::fromUtf8(fonts.Out);
    return pdf;
}

// Whether every font of the document is embedded: pdffonts' column "emb" says
// "yes" on each of its lines.
inline bool EveryFontEmbedded(const PdfContent& pdf) {
    const QStringList lines = pdf.Fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 3) {
        return false;  // no font at all: no text
    }
    static const QRegularExpression kEmbedded(
        QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s"));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = kEmbedded.match(lines[i]);
        if (!m.hasMatch() || m.captured(1) != QLatin1String("yes")) {
            return false;
        }
    }
    return true;
}

}  // namespace quellon::test
