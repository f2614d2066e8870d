#include "platform/grid/result_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/db/query.h"
#include "platform/grid/band_header.h"
#include "platform/grid/control_texts.h"
#include "platform/grid/filter_description.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_header.h"
#include "platform/grid/grid_style.h"
#include "platform/grid/result_model.h"
#include "platform/grid/table_sheet_source.h"
#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::grid {
namespace {

// Counts the cells it paints so that benchmarks and tests can see how much
// a scroll repaints.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        ++painted;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable long long painted = 0;
};

// Routes Ctrl+C of the view to the grid's copy before the view's own
// handling, which copies the current cell only.
class CopyKeyFilter : public QObject {
public:
    CopyKeyFilter(QObject *parent, std::function<void()> copy) : QObject(parent), copy_(std::move(copy)) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy)) {
                event->accept();
                if (event->type() == QEvent::KeyPress) copy_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> copy_;
};

// Runs a function before the watched widget handles an event of one type.
class BeforeEvent : public QObject {
public:
    BeforeEvent(QObject *parent, QEvent::Type type, std::function<void()> before)
        : QObject(parent), type_(type), before_(std::move(before)) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == type_) before_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> before_;
};

}  // namespace

struct ResultGrid::Impl {
    ResultModel *model = nullptr;
    QTableView *view = nullptr;
    BandHeader *band = nullptr;
    FooterBar *footer = nullptr;
    QScrollBar *hbar = nullptr;
    CountingDelegate *delegate = nullptr;
    db::Query *query = nullptr;
    ControlTexts texts;
    std::function<void(QString)> clipboard;
    HandlerRunner runner;

    /// Widens every column whose footer total does not fit; never narrows.
    void fitFooters() {
        QHeaderView *header = view->horizontalHeader();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->footerText(c);
            if (text.isEmpty()) continue;
            const int needed = footer->widthFor(text);
            if (header->sectionSize(c) < needed) header->resizeSection(c, needed);
        }
    }

    void run(QObject *sender, const std::function<void()> &handler) {
        if (runner) {
            runner(sender, handler);
            return;
        }
        try {
            handler();
        } catch (const std::exception &e) {
            qWarning("result grid: %s", e.what());
        } catch (...) {
            qWarning("result grid: unknown failure");
        }
    }
};

ResultGrid::ResultGrid(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>()) {
    setFont(style::gridFont());
    d->model = new ResultModel(this);
    d->model->setLocale(locale());
    d->view = new QTableView(this);
    d->view->setHorizontalHeader(new GridHeader(d->view));
    d->view->setModel(d->model);
    d->delegate = new CountingDelegate(d->view);
    d->view->setItemDelegate(d->delegate);
    d->view->setFont(style::gridFont());
    d->view->setStyleSheet(style::viewStyleSheet());
    d->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->view->setSelectionBehavior(QAbstractItemView::SelectItems);
    d->view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->view->setWordWrap(false);
    d->view->setTextElideMode(Qt::ElideRight);
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    d->view->setFrameShape(QFrame::NoFrame);
    d->view->verticalHeader()->hide();
    d->view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    d->view->verticalHeader()->setDefaultSectionSize(d->view->fontMetrics().height() + 5);

    QHeaderView *header = d->view->horizontalHeader();
    header->setFont(style::gridFont());
    header->setDefaultSectionSize(kDefaultColumnWidth);
    header->setMinimumSectionSize(12);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);

    d->band = new BandHeader(header, this);
    d->footer = new FooterBar(header, [this](int column) { return d->model->footerText(column); }, this);
    d->hbar = new QScrollBar(Qt::Horizontal, this);
    d->hbar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(d->band);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footer);
    layout->addWidget(d->hbar);

    // The view's own horizontal bar would sit between rows and footer; ours
    // goes below the footer and drives the view's.
    QScrollBar *inner = d->view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        d->hbar->setRange(min, max);
        d->hbar->setPageStep(d->view->horizontalScrollBar()->pageStep());
        d->hbar->setSingleStep(d->view->horizontalScrollBar()->singleStep());
        d->hbar->setVisible(max > min);
    });
    connect(d->hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, this, [this](int value) {
        d->hbar->setValue(value);
        d->band->update();
        d->footer->update();
    });

    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        d->run(this, [&] { d->model->sort(column, order); });
    });
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint &pos) {
        d->run(this, [&] {
            QHeaderView *h = d->view->horizontalHeader();
            int column = h->logicalIndexAt(pos);
            if (column < 0) return;
            std::unique_ptr<QMenu> menu(createHeaderMenu(column));
            menu->exec(h->mapToGlobal(pos));
        });
    });
    connect(d->model, &ResultModel::footerChanged, this, [this] {
        d->fitFooters();
        d->footer->update();
        emit shownRowsChanged();
    });
    d->view->installEventFilter(new CopyKeyFilter(this, [this] {
        d->run(this, [this] {
            QString text = selectedText();
            if (d->clipboard) d->clipboard(text);
            else QApplication::clipboard()->setText(text);
        });
    }));
    d->view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copy = new QAction(d->texts.text(text_id::kCopy), d->view);
    copy->setObjectName(QStringLiteral("gridCopyAction"));
    connect(copy, &QAction::triggered, this, [this] {
        d->run(this, [this] {
            QString text = selectedText();
            if (d->clipboard) d->clipboard(text);
            else QApplication::clipboard()->setText(text);
        });
    });
    d->view->addAction(copy);
    // The caption follows the translation of the controls' texts as it is now.
    d->view->viewport()->installEventFilter(new BeforeEvent(this, QEvent::ContextMenu, [this, copy] {
        copy->setText(d->texts.text(text_id::kCopy));
    }));
    d->footer->setVisible(false);
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::setColumns(std::vector<GridColumn> columns) {
    d->view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    d->model->setColumns(std::move(columns));
    QHeaderView *header = d->view->horizontalHeader();
    const auto &cols = d->model->columns();
    // The widths were measured for Verdana: scaled to the font in use, and
    // never so narrow that the caption (with room for the sort arrow) is cut.
    const double scale = style::widthScale(header->font());
    bool footer = false;
    for (size_t i = 0; i < cols.size(); ++i) {
        const int c = static_cast<int>(i);
        const int wanted = static_cast<int>(std::lround((cols[i].width > 0 ? cols[i].width : kDefaultColumnWidth) * scale));
        header->resizeSection(c, std::max(wanted, header->sectionSizeHint(c)));
        footer = footer || cols[i].footerSum;
    }
    d->footer->setVisible(footer);
    d->fitFooters();
}

const std::vector<GridColumn> &ResultGrid::columns() const { return d->model->columns(); }

void ResultGrid::setQuery(db::Query *query) {
    d->query = query;
    d->model->setQuery(query);
}

db::Query *ResultGrid::query() const { return d->query; }

void ResultGrid::refresh() { d->model->refresh(); }

void ResultGrid::setBandHeaderVisible(bool visible) { d->band->setVisible(visible); }

void ResultGrid::setLastColumnStretches(bool stretches) {
    d->view->horizontalHeader()->setStretchLastSection(stretches);
}

void ResultGrid::setFooterCount(int column, const QString &format) {
    d->model->setFooterCount(column, format);
    d->footer->setVisible(true);
}

int ResultGrid::visibleRowCount() const { return d->model->rowCount(); }

int ResultGrid::totalRowCount() const { return static_cast<int>(d->model->table().totalRowCount()); }

QString ResultGrid::filterDescription() const { return describeFilters(d->model->table(), d->model->columns()); }

int ResultGrid::rowAt(int viewRow) const {
    if (viewRow < 0 || viewRow >= d->model->rowCount()) return -1;
    return static_cast<int>(d->model->table().sourceRow(static_cast<size_t>(viewRow)));
}

void ResultGrid::sortBy(int column, Qt::SortOrder order) {
    QHeaderView *header = d->view->horizontalHeader();
    if (header->sortIndicatorSection() == column && header->sortIndicatorOrder() == order) return;
    header->setSortIndicator(column, order);
}

int ResultGrid::sortColumn() const { return d->model->table().sortColumn(); }

Qt::SortOrder ResultGrid::sortOrder() const {
    return d->model->table().sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void ResultGrid::setFilter(int column, ColumnFilter filter) { d->model->setFilter(column, std::move(filter)); }

bool ResultGrid::isFiltered(int column) const { return d->model->isFiltered(column); }

void ResultGrid::clearFilters() { d->model->clearFilters(); }

void ResultGrid::setLocale(const QLocale &locale) {
    QWidget::setLocale(locale);
    d->model->setLocale(locale);
}

void ResultGrid::changeEvent(QEvent *event) {
    // The window's locale reaches the grid here (Application::adopt).
    if (event->type() == QEvent::LocaleChange) d->model->setLocale(locale());
    QWidget::changeEvent(event);
}

void ResultGrid::setRowBackground(std::function<std::optional<QColor>(uint32_t sourceRow)> background) {
    d->model->setRowBackground(std::move(background));
}

QString ResultGrid::footerText(int column) const { return d->model->footerText(column); }

QString ResultGrid::selectedText() const {
    const QItemSelection selection = d->view->selectionModel()->selection();
    std::vector<QItemSelectionRange> ranges(selection.begin(), selection.end());
    if (ranges.empty()) {
        QModelIndex current = d->view->currentIndex();
        if (!current.isValid()) return {};
        ranges.emplace_back(current, current);
    }
    int top = ranges[0].top(), bottom = ranges[0].bottom(), left = ranges[0].left(), right = ranges[0].right();
    for (const auto &r : ranges) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    auto selected = [&](int row, int column) {
        for (const auto &r : ranges)
            if (row >= r.top() && row <= r.bottom() && column >= r.left() && column <= r.right()) return true;
        return false;
    };
    QString out;
    for (int row = top; row <= bottom; ++row) {
        bool any = false;
        QString line;
        for (int column = left; column <= right; ++column) {
            if (column > left) line += QLatin1Char('\t');
            if (selected(row, column)) {
                any = true;
                line += d->model->cellText(row, column);
            }
        }
        if (!any) continue;
        out += line;
        out += QLatin1Char('\n');
    }
    return out;
}

void ResultGrid::setClipboardSink(std::function<void(QString)> sink) { d->clipboard = std::move(sink); }

void ResultGrid::setHandlerRunner(HandlerRunner runner) { d->runner = std::move(runner); }

void ResultGrid::setControlTextTranslator(std::function<std::optional<QString>(const char *id)> translator) {
    d->texts.setTranslator(std::move(translator));
    for (QAction *action : d->view->actions())
        if (action->objectName() == QLatin1String("gridCopyAction")) action->setText(d->texts.text(text_id::kCopy));
}

void ResultGrid::addContextAction(QAction *action) { d->view->addAction(action); }

std::unique_ptr<spreadsheet::SheetSource> ResultGrid::sheetSource(const QString &sheetName) const {
    std::vector<int> widths;
    QHeaderView *header = d->view->horizontalHeader();
    for (int c = 0; c < d->model->columnCount(); ++c) widths.push_back(header->sectionSize(c));
    return makeSheetSource(d->model->table(), sheetName.toStdString(), std::move(widths));
}

QMenu *ResultGrid::createHeaderMenu(int column) {
    auto *menu = new QMenu(this);
    const ControlTexts &t = d->texts;
    auto add = [&](const char *id, bool enabled, std::function<void()> action) {
        QAction *a = menu->addAction(t.text(id));
        a->setObjectName(QString::fromLatin1(id));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, action = std::move(action)] { d->run(this, action); });
    };
    add(text_id::kSortAscending, true, [this, column] { sortBy(column, Qt::AscendingOrder); });
    add(text_id::kSortDescending, true, [this, column] { sortBy(column, Qt::DescendingOrder); });
    add(text_id::kClearSorting, sortColumn() >= 0, [this] { sortBy(-1, Qt::AscendingOrder); });
    menu->addSeparator();
    add(text_id::kFilter, true, [this, column] {
        auto dialog = createFilterDialog(column);
        if (dialog->exec() == QDialog::Accepted) setFilter(column, dialog->filter());
    });
    add(text_id::kClearFilter, isFiltered(column), [this, column] { d->model->clearFilter(column); });
    add(text_id::kClearAllFilters, d->model->table().anyFilter(), [this] { clearFilters(); });
    return menu;
}

std::unique_ptr<FilterDialog> ResultGrid::createFilterDialog(int column) {
    return std::make_unique<FilterDialog>(d->model->table(), column, d->model->columns().at(static_cast<size_t>(column)).caption,
                                          d->texts, this);
}

QTableView *ResultGrid::view() const { return d->view; }
ResultModel *ResultGrid::model() const { return d->model; }
long long ResultGrid::paintedCellCount() const { return d->delegate->painted; }
void ResultGrid::resetPaintedCellCount() { d->delegate->painted = 0; }

}  // namespace conferencia::grid
