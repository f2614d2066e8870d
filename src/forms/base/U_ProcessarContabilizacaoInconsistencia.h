#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the accounting inconsistencies
// that the server recorded, in a grid, printable as a report headed by the
// current company and the server's date. Only the exception presenter
// creates it: create, reopenInconsistencias(), show modally when there are
// rows, release.

#include <QString>

#include "forms/base/C_Form5.h"
#include "platform/db/query.h"
#include "platform/report/banded_report.h"

namespace conferencia::grid { class ResultGrid; }

namespace conferencia::forms {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    /// Opens Q_Inconsistencia; its failure leaves the constructor.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    static constexpr int kClientWidth = 885;
    static constexpr int kClientHeight = 560;

    /// Company name and period printed in the report heading, prepared at creation.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QWidget *ToolButton1;
    QToolButton *B_Imprime;
    db::Query Q_Inconsistencia;
    grid::ResultGrid *cxGrid1;
    report::BandedReport Relatorio;

    /// Closes and opens Q_Inconsistencia again, the grid following it.
    void reopenInconsistencias();

    /// The print dialog, then the report on the printer or file chosen there.
    virtual void B_ImprimeClick();
    /// Puts the prepared company and period texts into the report heading.
    virtual void RelatorioBeforePrint();

protected:
    void FormCreate() override;
    void FormShow() override;
};

}  // namespace conferencia::forms
