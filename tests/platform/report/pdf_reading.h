#pragma once
// Reads a PDF back through poppler's command-line tools, so tests check
// what was really printed.

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace conferencia::testing {

/// The text of every page, pages separated by form feeds ("-layout" keeps
/// the words of one printed line on one line).
QString pdfText(const QString &pdfPath);

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    double xMin = 0, yMin = 0;  // points from the page's top-left corner
};
/// Every word with its position.
std::vector<PdfWord> pdfWords(const QString &pdfPath);

/// pdfinfo's fields ("Pages", "Title", "Page size", ...), values trimmed.
std::map<QString, QString> pdfInfo(const QString &pdfPath);

/// Renders one page to PNG at `dpi`; returns the PNG's path.
QString renderPdfPage(const QString &pdfPath, int page, const QString &pngPrefix, int dpi = 100);

}  // namespace conferencia::testing
