#include "platform/grid/result_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "platform/db/query.h"
#include "platform/grid/band_header.h"
#include "platform/grid/column_chooser_dialog.h"
#include "platform/grid/column_fit.h"
#include "platform/grid/control_texts.h"
#include "platform/grid/filter_description.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/find_panel.h"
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
    // Mutable because paint() is const; it keeps growing until resetPaintedCellCount() sets it to
    // 0.
    mutable long long painted = 0;
};

// Routes Ctrl+C of the view to the grid's copy before the view's own
// handling, which copies the current cell only.
class CopyKeyFilter : public QObject {
public:
    CopyKeyFilter(QObject *parent, std::function<void()> copy) : QObject(parent), copy_(std::move(copy)) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes
        // the key come back as a plain KeyPress instead of firing a shortcut elsewhere. The copy
        // runs on the KeyPress alone, otherwise one Ctrl+C would copy twice.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy)) {
                event->accept();
                if (event->type() == QEvent::KeyPress) copy_();
                // True ends the handling here, so the view's own copy cannot overwrite the
                // clipboard afterwards.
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
        // The event still goes on to the widget, because the base filter returns false.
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
    GridHeader *header = nullptr;
    FindPanel *find = nullptr;
    std::vector<int> defaultWidths;
    std::map<int, int> hiddenWidths;  // what a hidden column will get back
    bool settingKeys = false;  // the header's indicator follows a sort set here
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
        // Runs on every footerChanged, so a total that grows when a filter is dropped still fits.
        // A column of 64 pixels whose total needs 80 becomes 80, and stays at 80 when the total
        // gets shorter.
        QHeaderView *header = view->horizontalHeader();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->footerText(c);
            if (text.isEmpty()) continue;
            const int needed = footer->widthFor(text);
            if (header->sectionSize(c) < needed) header->resizeSection(c, needed);
        }
    }

    /// The columns the find bar looks in: those shown.
    std::vector<size_t> shownColumns() const {
        std::vector<size_t> out;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!header->isSectionHidden(c)) out.push_back(static_cast<size_t>(c));
        return out;
    }

    void showFurtherKeys() {
        std::map<int, Qt::SortOrder> further;
        const auto &keys = model->table().sortKeys();
        for (size_t i = 1; i < keys.size(); ++i)
            further[static_cast<int>(keys[i].column)] = keys[i].ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        header->setFurtherSortKeys(std::move(further));
    }

    void run(QObject *sender, const std::function<void()> &handler) {
        // An installed runner takes over exception handling entirely. Without one the exception
        // has to stop here, since Qt does not support exceptions that leave a slot.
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
    d->header = new GridHeader(d->view);
    d->view->setHorizontalHeader(d->header);
    // Double-click on a title's edge fits the column to all its shown rows,
    // not only to those on screen.
    disconnect(d->header, SIGNAL(sectionHandleDoubleClicked(int)), d->view, SLOT(resizeColumnToContents(int)));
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
    header->setSectionsMovable(true);
    header->setFirstSectionMovable(true);

    d->band = new BandHeader(header, this);
    d->footer = new FooterBar(header, [this](int column) { return d->model->footerText(column); }, this);
    d->hbar = new QScrollBar(Qt::Horizontal, this);
    d->hbar->hide();

    d->find = new FindPanel(d->texts, this);
    d->find->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(d->find);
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
        if (d->settingKeys) return;
        d->run(this, [&] {
            d->model->sort(column, order);
            d->showFurtherKeys();
        });
    });
    connect(d->header, &GridHeader::shiftClicked, this, [this](int column) { d->run(this, [&] { addSortKey(column); }); });
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { d->run(this, [&] { fitColumn(column); }); });
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] { openFindPanel(); });
    connect(d->find, &FindPanel::findTextChanged, this, [this](const QString &text) {
        d->run(this, [&] { setFindText(text); });
    });
    connect(d->find, &FindPanel::closed, this, [this] { d->view->setFocus(Qt::OtherFocusReason); });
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
    d->settingKeys = true;
    d->view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    d->settingKeys = false;
    d->header->setFurtherSortKeys({});
    d->find->hide();
    d->find->field()->clear();
    d->model->setColumns(std::move(columns));
    QHeaderView *header = d->view->horizontalHeader();
    const auto &cols = d->model->columns();
    d->defaultWidths.assign(cols.size(), 0);
    // The widths were measured for Verdana: scaled to the font in use, and
    // never so narrow that the caption (with room for the sort arrow) is cut.
    const double scale = style::widthScale(header->font());
    bool footer = false;
    for (size_t i = 0; i < cols.size(); ++i) {
        const int c = static_cast<int>(i);
        const int wanted = static_cast<int>(std::lround((cols[i].width > 0 ? cols[i].width : kDefaultColumnWidth) * scale));
        header->resizeSection(c, std::max(wanted, header->sectionSizeHint(c)));
        d->defaultWidths[i] = header->sectionSize(c);
        header->showSection(c);
        if (header->visualIndex(c) != c) header->moveSection(header->visualIndex(c), c);
        footer = footer || cols[i].footerSum;
    }
    d->footer->setVisible(footer);
    d->fitFooters();
}

const std::vector<GridColumn> &ResultGrid::columns() const { return d->model->columns(); }

void ResultGrid::setQuery(db::Query *query) {
    // Kept only so that query() can return it; the rows are read through the model.
    d->query = query;
    d->model->setQuery(query);
}

db::Query *ResultGrid::query() const { return d->query; }

void ResultGrid::refresh() { d->model->refresh(); }

void ResultGrid::setBandHeaderVisible(bool visible) { d->band->setVisible(visible); }

void ResultGrid::setLastColumnStretches(bool stretches) {
    d->view->horizontalHeader()->setStretchLastSection(stretches);
}

// Call it after setColumns(), which erases the stored formats. Filters set earlier are lost, so
// set them afterwards.
void ResultGrid::setFooterCount(int column, const QString &format) {
    d->model->setFooterCount(column, format);
    d->footer->setVisible(true);
}

int ResultGrid::visibleRowCount() const { return d->model->rowCount(); }

int ResultGrid::totalRowCount() const { return static_cast<int>(d->model->table().totalRowCount()); }

QString ResultGrid::filterDescription() const { return describeFilters(d->model->table(), d->model->columns()); }

int ResultGrid::rowAt(int viewRow) const {
    // The check has to come before the cast, since -1 as size_t would be a huge row number.
    if (viewRow < 0 || viewRow >= d->model->rowCount()) return -1;
    return static_cast<int>(d->model->table().sourceRow(static_cast<size_t>(viewRow)));
}

void ResultGrid::sortBy(int column, Qt::SortOrder order) {
    QHeaderView *header = d->view->horizontalHeader();
    if (header->sortIndicatorSection() == column && header->sortIndicatorOrder() == order &&
        d->model->table().sortKeys().size() <= 1)
        return;
    if (header->sortIndicatorSection() == column && header->sortIndicatorOrder() == order) {
        setSortKeys(column >= 0 ? std::vector<SortKey>{{static_cast<size_t>(column), order == Qt::AscendingOrder}}
                                : std::vector<SortKey>{});
        return;
    }
    header->setSortIndicator(column, order);
}

void ResultGrid::setSortKeys(std::vector<SortKey> keys) {
    std::erase_if(keys, [&](const SortKey &k) { return k.column >= static_cast<size_t>(d->model->columnCount()); });
    d->model->sortBy(std::move(keys));
    const auto &kept = d->model->table().sortKeys();
    d->settingKeys = true;
    if (kept.empty()) d->header->setSortIndicator(-1, Qt::AscendingOrder);
    else d->header->setSortIndicator(static_cast<int>(kept[0].column), kept[0].ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    d->settingKeys = false;
    d->showFurtherKeys();
}

const std::vector<SortKey> &ResultGrid::sortKeys() const { return d->model->table().sortKeys(); }

void ResultGrid::addSortKey(int column) {
    if (column < 0 || column >= d->model->columnCount()) return;
    std::vector<SortKey> keys = sortKeys();
    auto same = std::find_if(keys.begin(), keys.end(), [&](const SortKey &k) { return k.column == static_cast<size_t>(column); });
    if (same != keys.end()) same->ascending = !same->ascending;
    else keys.push_back({static_cast<size_t>(column), true});
    setSortKeys(std::move(keys));
}

void ResultGrid::fitColumn(int column) {
    if (column < 0 || column >= d->model->columnCount()) return;
    QHeaderView *header = d->view->horizontalHeader();
    // The delegate leaves a margin on each side of the text, and the grid line takes one pixel.
    const int margin = (d->view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, d->view) + 1) * 2 + 1;
    int width = header->sectionSizeHint(column);
    const int cells = widestCellText(*d->model, column, d->view->fontMetrics());
    if (cells > 0) width = std::max(width, cells + margin);
    const QString footer = d->model->footerText(column);
    if (!footer.isEmpty()) width = std::max(width, d->footer->widthFor(footer));
    header->resizeSection(column, width);
}

void ResultGrid::fitAllColumns() {
    for (int c = 0; c < d->model->columnCount(); ++c)
        if (!isColumnHidden(c)) fitColumn(c);
}

void ResultGrid::setColumnHidden(int column, bool hidden) {
    if (column < 0 || column >= d->model->columnCount() || isColumnHidden(column) == hidden) return;
    if (hidden) d->hiddenWidths[column] = d->header->sectionSize(column);
    d->header->setSectionHidden(column, hidden);
    d->band->update();
    d->footer->update();
    if (!findText().isEmpty()) d->model->setFindText(findText(), d->shownColumns());
}

bool ResultGrid::isColumnHidden(int column) const { return d->header->isSectionHidden(column); }

int ResultGrid::columnWidth(int column) const {
    if (!isColumnHidden(column)) return d->header->sectionSize(column);
    const auto kept = d->hiddenWidths.find(column);
    return kept != d->hiddenWidths.end() ? kept->second : defaultColumnWidth(column);
}

std::vector<int> ResultGrid::columnOrder() const {
    std::vector<int> order;
    for (int v = 0; v < d->header->count(); ++v) order.push_back(d->header->logicalIndex(v));
    return order;
}

void ResultGrid::setColumnOrder(const std::vector<int> &order) {
    int visual = 0;
    for (int logical : order) {
        if (logical < 0 || logical >= d->header->count()) continue;
        const int from = d->header->visualIndex(logical);
        if (from < visual) continue;  // named twice
        if (from != visual) d->header->moveSection(from, visual);
        ++visual;
    }
}

int ResultGrid::defaultColumnWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(d->defaultWidths.size())) return 0;
    const int width = d->defaultWidths[static_cast<size_t>(column)];
    const QString footer = d->model->footerText(column);
    return footer.isEmpty() ? width : std::max(width, d->footer->widthFor(footer));
}

void ResultGrid::restoreDefaultLayout() {
    std::vector<int> identity(d->defaultWidths.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int>(i);
    setColumnOrder(identity);
    for (int c = 0; c < static_cast<int>(d->defaultWidths.size()); ++c) {
        setColumnHidden(c, false);
        d->header->resizeSection(c, defaultColumnWidth(c));
    }
    setSortKeys({});
}

std::unique_ptr<ColumnChooserDialog> ResultGrid::createColumnChooser() {
    std::vector<ColumnChooserDialog::Column> columns;
    for (int logical : columnOrder())
        columns.push_back({logical, d->model->columns().at(static_cast<size_t>(logical)).caption, !isColumnHidden(logical)});
    return std::make_unique<ColumnChooserDialog>(std::move(columns), d->texts, this);
}

void ResultGrid::applyColumnChoice(const ColumnChooserDialog &dialog) {
    const auto columns = dialog.columns();
    if (std::none_of(columns.begin(), columns.end(), [](const auto &c) { return c.shown; })) return;
    for (const auto &c : columns) setColumnHidden(c.logicalIndex, !c.shown);
}

void ResultGrid::openFindPanel() {
    d->find->retranslate(d->texts);
    d->find->open();
}

void ResultGrid::setFindText(const QString &text) {
    if (text == findText()) return;
    d->model->setFindText(text, d->shownColumns());
}

QString ResultGrid::findText() const { return QString::fromStdString(d->model->table().findText()); }

FindPanel *ResultGrid::findPanel() const { return d->find; }

int ResultGrid::sortColumn() const { return d->model->table().sortColumn(); }

Qt::SortOrder ResultGrid::sortOrder() const {
    return d->model->table().sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void ResultGrid::setFilter(int column, ColumnFilter filter) { d->model->setFilter(column, std::move(filter)); }

bool ResultGrid::isFiltered(int column) const { return d->model->isFiltered(column); }

void ResultGrid::clearFilters() {
    // The find bar narrows the rows as a filter does: it goes too.
    if (d->find->isVisible()) d->find->close();
    setFindText(QString());
    d->model->clearFilters();
}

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
    // Columns as the user sees them: moved ones where they were put, hidden ones left out.
    QHeaderView *header = d->view->horizontalHeader();
    int top = ranges[0].top(), bottom = ranges[0].bottom();
    int left = header->visualIndex(ranges[0].left()), right = left;
    for (const auto &r : ranges) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
        for (int c = r.left(); c <= r.right(); ++c) {
            left = std::min(left, header->visualIndex(c));
            right = std::max(right, header->visualIndex(c));
        }
    }
    std::vector<int> shownColumns;
    for (int visual = left; visual <= right; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) shownColumns.push_back(logical);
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
        for (size_t i = 0; i < shownColumns.size(); ++i) {
            const int column = shownColumns[i];
            if (i > 0) line += QLatin1Char('\t');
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
    // Only the copy action lives on between uses; header menus are built afresh and take their
    // texts then.
    for (QAction *action : d->view->actions())
        if (action->objectName() == QLatin1String("gridCopyAction")) action->setText(d->texts.text(text_id::kCopy));
}

void ResultGrid::addContextAction(QAction *action) { d->view->addAction(action); }

std::unique_ptr<spreadsheet::SheetSource> ResultGrid::sheetSource(const QString &sheetName) const {
    std::vector<int> widths;
    QHeaderView *header = d->view->horizontalHeader();
    for (int c = 0; c < d->model->columnCount(); ++c) widths.push_back(header->sectionSize(c));
    // The columns as the user arranged them: moved ones where they were put, hidden ones left out.
    std::vector<size_t> shown;
    for (int logical : columnOrder())
        if (!isColumnHidden(logical)) shown.push_back(static_cast<size_t>(logical));
    return makeSheetSource(d->model->table(), sheetName.toStdString(), std::move(widths), std::move(shown));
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
    add(text_id::kClearAllFilters, d->model->table().anyFilter() || !findText().isEmpty(), [this] { clearFilters(); });
    menu->addSeparator();
    add(text_id::kFitColumn, true, [this, column] { fitColumn(column); });
    add(text_id::kFitAllColumns, true, [this] { fitAllColumns(); });
    add(text_id::kChooseColumns, true, [this] {
        auto dialog = createColumnChooser();
        if (dialog->exec() == QDialog::Accepted) applyColumnChoice(*dialog);
    });
    add(text_id::kRestoreLayout, true, [this] { restoreDefaultLayout(); });
    return menu;
}

std::unique_ptr<FilterDialog> ResultGrid::createFilterDialog(int column) {
    // at() throws for a column out of range, and -1 turns into a huge index that fails the same
    // way. From the header menu that exception ends up in Impl::run().
    return std::make_unique<FilterDialog>(d->model->table(), column, d->model->columns().at(static_cast<size_t>(column)).caption,
                                          d->texts, this);
}

QTableView *ResultGrid::view() const { return d->view; }
ResultModel *ResultGrid::model() const { return d->model; }
long long ResultGrid::paintedCellCount() const { return d->delegate->painted; }
void ResultGrid::resetPaintedCellCount() { d->delegate->painted = 0; }

}  // namespace conferencia::grid
