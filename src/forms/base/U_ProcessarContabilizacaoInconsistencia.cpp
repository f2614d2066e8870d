#include "forms/base/U_ProcessarContabilizacaoInconsistencia.h"

#include <QPrinter>
#include <QVBoxLayout>

#include "data/session_routines.h"
#include "data/shared_connection.h"
#include "forms/base/inconsistency_report.h"
#include "platform/db/date_time.h"
#include "platform/grid/result_grid.h"
#include "platform/report/report_data_source.h"

namespace conferencia::forms {

namespace {

// The library's short date format, dd/mm/yyyy.
QString shortDate(db::DateTime value) {
    const db::CivilDateTime c = db::toCivil(db::datePart(value));
    return QStringLiteral("%1/%2/%3")
        .arg(c.day, 2, 10, QLatin1Char('0'))
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.year, 4, 10, QLatin1Char('0'));
}

std::vector<grid::GridColumn> inconsistencyColumns() {
    auto column = [](const char *caption, const char *field, int width) {
        grid::GridColumn c;
        c.caption = QString::fromUtf8(caption);
        c.fieldName = QString::fromUtf8(field);
        c.width = width;
        c.headerAlignment = Qt::AlignCenter;
        return c;
    };
    return {column("Empresa", "CODIGO_EMPRESA", 76), column("Data", "DATA", 74),
            column("Chave", "CHAVE", 69),           column("Espécie", "ESPECIE", 126),
            column("Documento", "DOCUMENTO", 146),  column("Descrição", "DESCRICAO", 0)};
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(data::kSharedConnectionName), Relatorio(inconsistencyReport()) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(kClientWidth, kClientHeight);

    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"), 8);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this, app().handler(this, [this] { B_ImprimeClick(); }));

    cxGrid1 = new grid::ResultGrid(body());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setHandlerRunner([this](QObject *sender, const std::function<void()> &handler) { app().dispatch(sender, handler); });
    cxGrid1->setColumns(inconsistencyColumns());
    // A plain table view: no band row; the description takes the free width.
    cxGrid1->setBandHeaderVisible(false);
    cxGrid1->setLastColumnStretches(true);
    cxGrid1->setFooterCount(0, QStringLiteral("Total:,0"));
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    Relatorio.beforePrint = [this](report::BandedReport &) { RelatorioBeforePrint(); };

    Q_Inconsistencia.setSql({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                             "  from norva_fis.inconsistencia_contabilizacao i", "order by i.data,",
                             "         i.especie", " "});
    Q_Inconsistencia.afterOpen = [this](db::Query &) { cxGrid1->refresh(); };
    cxGrid1->setQuery(&Q_Inconsistencia);
    try {
        Q_Inconsistencia.open();
    } catch (...) {
        cxGrid1->setQuery(nullptr);  // the query member goes before the grid does
        throw;
    }
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid is a child widget destroyed after the query member: let go first.
    cxGrid1->setQuery(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::reopenInconsistencias() {
    Q_Inconsistencia.close();
    cxGrid1->refresh();
    Q_Inconsistencia.open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = QString::fromStdString(data::NomeEmpresa(data::EmpresaAtual()));
    const QString d1 = shortDate(data::DataHoraServidor());
    const QString d2 = shortDate(data::DataHoraServidor());
    sPeriodoContabil = d1 + QStringLiteral(" a ") + d2;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString());  // the default printer
    Relatorio.preparePrinter(printer);
    if (!app().dialogs().choosePrinter(this, printer))
        return;
    const report::QueryDataSource rows(Q_Inconsistencia);
    Relatorio.print(printer, rows);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    Relatorio.findElement(kLabelEmpresa)->text = sEmpresaContabil;
    Relatorio.findElement(kLabelPeriodo)->text = sPeriodoContabil;
}

}  // namespace conferencia::forms
