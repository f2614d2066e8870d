#include "forms/base/inconsistency_report.h"

#include "platform/ui/font_family.h"

namespace conferencia::forms {

using report::ReportElement;

namespace {

QFont arial(double points, bool bold = false, bool italic = false) {
    return report::reportFont(ui::fontFamily("Arial"), points, bold, italic);
}

report::ReportBand header() {
    const QFont heading = arial(9, false, true);
    const QFont column = arial(8);
    report::ReportBand band;
    band.heightMm = 38.1;
    band.elements = {
        ReportElement::label(QStringLiteral("Relação Inconsistências Contabilização"), arial(14, true), 99.748, 11.377,
                             97.102, Qt::AlignRight),
        ReportElement::line(0.265, 18.256, 202.142),
        ReportElement::label(QStringLiteral("Empresa:"), heading, 0.794, 20.638, 14.023),
        ReportElement::label(QStringLiteral("-"), heading, 15.610, 20.638, 113.242, Qt::AlignLeft, kLabelEmpresa),
        ReportElement::label(QStringLiteral("Período:"), heading, 2.117, 25.400, 12.700),
        ReportElement::label(QStringLiteral("-"), heading, 15.610, 25.400, 67.733, Qt::AlignLeft, kLabelPeriodo),
        ReportElement::line(0, 32.808, 202.142),
        ReportElement::label(QStringLiteral("Empresa"), column, 0.794, 33.338, 11.113),
        ReportElement::label(QStringLiteral("Data"), column, 13.229, 33.338, 5.821),
        ReportElement::label(QStringLiteral("Chave"), column, 40.217, 33.338, 8.202),
        ReportElement::label(QStringLiteral("Espécie"), column, 49.477, 33.338, 10.054),
        ReportElement::label(QStringLiteral("Documento"), column, 86.519, 33.338, 14.288),
        ReportElement::label(QStringLiteral("Descrição"), column, 107.950, 33.338, 12.965),
        ReportElement::line(0, 37.306, 202.142),
    };
    return band;
}

report::ReportBand detail() {
    const QFont font = arial(8);
    report::ReportBand band;
    band.heightMm = 3.704;
    band.elements = {
        ReportElement::data(QStringLiteral("CODIGO_EMPRESA"), font, 0.529, 0, 11.113, Qt::AlignRight),
        ReportElement::data(QStringLiteral("DATA"), font, 13.229, 0, 16.933),
        ReportElement::data(QStringLiteral("CHAVE"), font, 30.956, 0, 17.463, Qt::AlignRight),
        ReportElement::data(QStringLiteral("ESPECIE"), font, 49.213, 0, 35.983),
        ReportElement::data(QStringLiteral("DOCUMENTO"), font, 86.519, 0, 20.638),
        // The whole description, not the grid's first 250 characters.
        ReportElement::data(QStringLiteral("DESCRICAO_ERRO"), font, 107.950, 0, 85.461, Qt::AlignLeft, true),
    };
    return band;
}

// The issue moment: date and time to the minute, set a little narrower so
// that it ends before "Pag.:" although its box is only as wide as a date.
ReportElement printMoment(QFont font) {
    font.setStretch(92);
    return ReportElement::printDateTime(font, 153.723, 0.529, 16.404);
}

report::ReportBand footer() {
    const QFont font = arial(9);
    report::ReportBand band;
    band.heightMm = 5.027;
    band.elements = {
        ReportElement::line(0, 0, 202.142),
        ReportElement::label(QStringLiteral("Norva - Sistemas Corporativos - RB"), font, 0, 0.529, 52.652),
        ReportElement::label(QStringLiteral("Emissão:"), font, 138.377, 0.529, 14.023),
        printMoment(font),
        ReportElement::label(QStringLiteral("Pag.:"), font, 178.859, 0.529, 7.408),
        ReportElement::pageNumber(font, 194.998, 0.529, 1.852, Qt::AlignRight),
    };
    return band;
}

}  // namespace

report::BandedReport inconsistencyReport() {
    report::BandedReport r;
    r.page.pageSize = QPageSize(QPageSize::A4);
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    r.page.documentName = QStringLiteral("Report");
    r.header = header();
    r.detail = detail();
    r.footer = footer();
    r.dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    return r;
}

}  // namespace conferencia::forms
