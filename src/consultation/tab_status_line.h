#pragma once
// The line under a tab's grid that says what the grid shows: how many rows
// ("1.234 linhas", or "12 de 1.234 linhas" under a filter), the filter in
// words with a button that clears it, and, when the rows come from another
// search than the one the fields now describe, which search that was.

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace conferencia::grid { class ResultGrid; }

namespace conferencia::consultation {

/// What the grid shows, in the user's words: "1.234 linhas", or under a
/// filter "12 de 1.234 linhas  ·  Filtro: Conta Contábil = 1.1.2.01.0001";
/// empty when the grid has no rows open. Also printed with the tab.
QString shownRowsText(const grid::ResultGrid &grid);

class TabStatusLine : public QWidget {
    Q_OBJECT
public:
    TabStatusLine(grid::ResultGrid &grid, QWidget *parent);

    /// The rows came from the search `search` describes ("01/01/2026 a
    /// 31/01/2026, base 31/01/2026"), not from the one the fields show;
    /// empty: they belong to the fields shown.
    void setStale(const QString &search);
    bool stale() const { return !staleSearch_.isEmpty(); }

    QLabel *text() const { return text_; }
    QToolButton *clearFilterButton() const { return clearFilter_; }

private:
    void update();

    grid::ResultGrid &grid_;
    QLabel *text_;
    QToolButton *clearFilter_;
    QString staleSearch_;
};

}  // namespace conferencia::consultation
