#pragma once
// TF_Consult_Form5: the base of consultation windows. Adds the consultation
// tool-bar buttons ("&Localizar", "&Detalhes", "&Imprime" and the hidden
// "&Gráfico"), the search hook B_LocalizaClick that descendants call first,
// and CliqueTitulo, which re-orders a data-aware grid's query on the server
// by the clicked column through the SQL marker lines.

#include "forms/base/C_Form5.h"

namespace conferencia::ui {
class DBGrid;
}

namespace conferencia::forms {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QWidget *ToolButton1;
    QToolButton *B_Localiza;
    QToolButton *b_detalhe;
    QToolButton *b_imprime;
    QToolButton *b_grafico;

    /// Clears the window's active control, so that no control keeps the
    /// keyboard focus. A descendant's search calls it first.
    virtual void B_LocalizaClick();

    /// Re-orders the query behind `grid` by the field of `column`: the last
    /// ORDER BY marker line and everything after it are replaced (a text
    /// without the marker first gets the WHERE marker), then the query is
    /// opened again with its parameter values. Ascending only. The hourglass
    /// shows meanwhile and is gone again however this ends; a failure to
    /// open propagates (to the exception presenter through the dispatch)
    /// and leaves the new lines in place.
    virtual void CliqueTitulo(ui::DBGrid *grid, int column);

    /// Binds the title click of `grid` to CliqueTitulo.
    void bindTitleClick(ui::DBGrid *grid);
};

}  // namespace conferencia::forms
