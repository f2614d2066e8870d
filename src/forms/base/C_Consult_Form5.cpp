/*
 * Extends the basic window with the consultation buttons and server-side sorting by a clicked
 * column title. A grid tied in with bindTitleClick sends its clicks to CliqueTitulo, which
 * rewrites the ORDER BY in the query's text and opens it again. Of the added buttons, only
 * B_Localiza is connected here.
 */
#include "forms/base/C_Consult_Form5.h"

#include "lookup/composition/order_replacement.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

namespace conferencia::forms {

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    // Replaces the whole set of flags chosen by TF_Single_Form5, this time with the maximise
    // button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = addToolDivider(QStringLiteral("ToolButton1"), 8);
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"));
    b_detalhe = addToolButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = addToolButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = addToolButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->setVisible(false);

    connect(B_Localiza, &QToolButton::clicked, this, app().handler(this, [this] { B_LocalizaClick(); }));
}

void TF_Consult_Form5::B_LocalizaClick() {
    if (QWidget *active = focusWidget()) active->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(ui::DBGrid *grid, int column) {
    // Declared before the refresh guard and so destroyed after it: the hourglass stays until the
    // grid has been refreshed, also when open throws.
    ui::BusyCursor busy(app().dialogs());
    db::Query *query = grid ? grid->query() : nullptr;
    if (!query) return;
    const std::string field = grid->fieldName(column).toStdString();
    // Editing the text closes the query; the grid shows what is open at the end.
    struct RefreshAtEnd {
        ui::DBGrid *grid;
        ~RefreshAtEnd() { grid->refresh(); }
    } refresh{grid};
    // The field name had to be read before this, while the query was still open.
    query->setSql(lookup::replaceOrderForConsultation(query->sql(), field));
    query->open();
}

// Call once per grid: a second call adds a second connection, and each click would run the query
// twice. The virtual call reaches a descendant's own CliqueTitulo.
void TF_Consult_Form5::bindTitleClick(ui::DBGrid *grid) {
    connect(grid, &ui::DBGrid::titleClicked, this,
            app().handler(this, [this, grid](int column) { CliqueTitulo(grid, column); }));
}

}  // namespace conferencia::forms
