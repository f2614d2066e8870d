#include "pdf_reading.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace conferencia::testing {

namespace {

QString run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + process.readAllStandardError()).toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

std::map<QString, QString> pdfInfo(const QString &pdfPath) {
    std::map<QString, QString> fields;
    for (const QString &line : run("pdfinfo", {"-enc", "UTF-8", pdfPath}).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) fields[line.left(colon).trimmed()] = line.mid(colon + 1).trimmed();
    }
    return fields;
}

QString pdfText(const QString &pdfPath) { return run("pdftotext", {"-layout", "-enc", "UTF-8", pdfPath, "-"}); }

std::vector<PdfWord> pdfWords(const QString &pdfPath) {
    const QString html = run("pdftotext", {"-bbox", "-enc", "UTF-8", pdfPath, "-"});
    static const QRegularExpression pageTag(R"re(<page\b)re");
    static const QRegularExpression wordTag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    qsizetype at = 0;
    for (;;) {
        const auto nextPage = pageTag.match(html, at);
        const auto nextWord = wordTag.match(html, at);
        if (!nextWord.hasMatch())
            break;
        if (nextPage.hasMatch() && nextPage.capturedStart() < nextWord.capturedStart()) {
            ++page;
            at = nextPage.capturedEnd();
            continue;
        }
        QString text = nextWord.captured(3);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.push_back({page, text, nextWord.captured(1).toDouble(), nextWord.captured(2).toDouble()});
        at = nextWord.capturedEnd();
    }
    return words;
}

QString renderPdfPage(const QString &pdfPath, int page, const QString &pngPrefix, int dpi) {
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-singlefile", pdfPath, pngPrefix});
    return pngPrefix + ".png";
}

}  // namespace conferencia::testing
