#include "consultation/tab_status_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include "platform/db/query.h"
#include "platform/grid/result_grid.h"

namespace conferencia::consultation {

TabStatusLine::TabStatusLine(grid::ResultGrid &grid, QWidget *parent)
    : QWidget(parent), grid_(grid), text_(new QLabel(this)), clearFilter_(new QToolButton(this)) {
    text_->setObjectName(QStringLiteral("lblLinhas"));
    text_->setTextFormat(Qt::PlainText);
    clearFilter_->setObjectName(QStringLiteral("btnLimparFiltro"));
    clearFilter_->setText(QStringLiteral("Limpar filtro"));
    clearFilter_->setToolTip(QStringLiteral("Mostra de novo todas as linhas da aba"));
    clearFilter_->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_, 1);
    layout->addWidget(clearFilter_);
    connect(&grid_, &grid::ResultGrid::shownRowsChanged, this, [this] { update(); });
    connect(clearFilter_, &QToolButton::clicked, this, [this] { grid_.clearFilters(); });
    update();
}

void TabStatusLine::setStale(const QString &search) {
    if (search == staleSearch_) return;
    staleSearch_ = search;
    update();
}

QString shownRowsText(const grid::ResultGrid &grid) {
    const db::Query *query = grid.query();
    if (!query || !query->active()) return {};
    const QLocale shown = grid.locale();
    const QString filter = grid.filterDescription();
    const int total = grid.totalRowCount();
    const QString rows = total == 1 ? QStringLiteral("linha") : QStringLiteral("linhas");
    if (filter.isEmpty()) return QStringLiteral("%1 %2").arg(shown.toString(total), rows);
    return QStringLiteral("%1 de %2 %3  ·  Filtro: %4")
        .arg(shown.toString(grid.visibleRowCount()), shown.toString(total), rows, filter);
}

void TabStatusLine::update() {
    QString line = shownRowsText(grid_);
    const QString filter = grid_.filterDescription();
    if (stale())
        line = QStringLiteral("Linhas de outra pesquisa (%1): localize novamente.  ").arg(staleSearch_) + line;
    text_->setText(line);
    text_->setToolTip(line);
    clearFilter_->setVisible(!filter.isEmpty());
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, stale() ? QColor(0xB0, 0x00, 0x00) : this->palette().color(QPalette::WindowText));
    text_->setPalette(palette);
}

}  // namespace conferencia::consultation
