#include "platform/report/sheet_printer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/grid/display_format.h"
#include "platform/report/column_fit.h"
#include "platform/report/report_layout.h"
#include "platform/report/shaped_text_cache.h"
#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::report {
namespace {

using spreadsheet::CellValue;
using spreadsheet::ColumnKind;

constexpr double kMarginMm = 10;
constexpr double kTitleHeightMm = 12;  // title, company, period and base date
constexpr double kFrameFootMm = 7;     // issue date and page number
constexpr double kCellPaddingMm = 0.8;
constexpr double kLeastTextMm = 30;           // texts up to this width (codes, names) print whole
constexpr double kLeastCondensed = 0.6;       // narrowest a table's lines are drawn before cells are cut
constexpr std::size_t kMeasuredRows = 2000;
constexpr std::size_t kWrappedRows = 500;   // tables up to this many rows wrap long texts  // rows spread over a table that set its widths
const QDate kDayZero(1899, 12, 30);

const grid::NumberSeparators &separators() {
    static const grid::NumberSeparators brazilian{".", ","};
    return brazilian;
}

QString dateText(double dayCount, bool withTime) {
    const double days = std::floor(dayCount);
    QString text = kDayZero.addDays(static_cast<qint64>(days)).toString(QStringLiteral("dd/MM/yyyy"));
    if (withTime) {
        const auto seconds = static_cast<int>(std::llround((dayCount - days) * 86400.0));
        text += QLatin1Char(' ') + QTime(0, 0).addSecs(std::min(seconds, 86399)).toString(QStringLiteral("HH:mm:ss"));
    }
    return text;
}

QString numberText(double value, ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Money:
        return QString::fromStdString(grid::formatCents(grid::toCents(value), grid::parseDisplayFormat(",0.00"), separators()));
    case ColumnKind::Integer:
        if (value == std::trunc(value) && std::fabs(value) < 9e15)
            return QString::fromStdString(grid::formatInteger(static_cast<int64_t>(value), false, separators()));
        break;
    case ColumnKind::Date: return dateText(value, false);
    case ColumnKind::DateTime: return dateText(value, true);
    default: break;
    }
    return QString::fromStdString(grid::formatPlainNumber(value, separators()));
}

QString cellText(const CellValue &cell, ColumnKind kind) {
    switch (cell.type) {
    case CellValue::Type::Null: return {};
    case CellValue::Type::Text: return QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size()));
    case CellValue::Type::Number: return numberText(cell.number, kind == ColumnKind::Date || kind == ColumnKind::DateTime ? ColumnKind::Number : kind);
    case CellValue::Type::DateTime: return dateText(cell.number, kind == ColumnKind::DateTime);
    }
    return {};
}

bool rightAligned(ColumnKind kind) {
    return kind == ColumnKind::Integer || kind == ColumnKind::Number || kind == ColumnKind::Money;
}

// Page geometry and fonts, in device pixels.
struct Geometry {
    explicit Geometry(QPagedPaintDevice &device)
        : textFont(reportFont(QStringLiteral("Arial"), 7)),
          boldFont(reportFont(QStringLiteral("Arial"), 7, true)),
          titleFont(reportFont(QStringLiteral("Arial"), 11, true)),
          frameFont(reportFont(QStringLiteral("Arial"), 8)) {
        const QSizeF paperMm = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
        dotsPerMm = device.width() / paperMm.width();
        width = device.width();
        height = device.height();
        left = px(kMarginMm);
        right = width - px(kMarginMm);
        top = px(kMarginMm);
        bodyTop = top + px(kTitleHeightMm);
        footTop = height - px(kMarginMm) - px(kFrameFootMm);
        rowHeight = QFontMetricsF(textFont, &device).lineSpacing() * 1.25;
        headingHeight = QFontMetricsF(boldFont, &device).lineSpacing() * 1.6;
        rowsPerPage = std::max(1, static_cast<int>((footTop - bodyTop - headingHeight) / rowHeight));
    }
    double px(double mm) const { return mm * dotsPerMm; }

    QFont textFont, boldFont, titleFont, frameFont;
    double dotsPerMm = 1, width = 0, height = 0, left = 0, right = 0, top = 0, bodyTop = 0, footTop = 0;
    double rowHeight = 0, headingHeight = 0;
    int rowsPerPage = 1;
};

bool hasFooter(const spreadsheet::SheetSource &rows) {
    const auto footer = rows.footer();
    return std::any_of(footer.begin(), footer.end(), [](const spreadsheet::FooterCell &c) { return c.present; });
}

class TablePainter {
public:
    TablePainter(QPagedPaintDevice &device, const Geometry &g, const PageFrame &frame)
        : device_(device), g_(g), frame_(frame), textCells_(g.textFont, &device), boldCells_(g.boldFont, &device),
          textMetrics_(g.textFont, &device), boldMetrics_(g.boldFont, &device) {}

    // Pages are numbered within the table, so a table can be printed as
    // soon as its rows are known, before the next one is.
    void print(QPainter &painter, const PrintedTable &table, bool firstTable) {
        painter_ = &painter;
        table_ = &table;
        page_ = 0;
        layOutColumns(*table.rows);
        countLines(*table.rows);
        if (!firstTable) device_.newPage();
        startPage();
        const spreadsheet::SheetSource &rows = *table.rows;
        const auto &columns = rows.columns();
        for (std::size_t r = 0; r < rows.rowCount(); ++r) {
            const int lines = rowLines_.empty() ? 1 : rowLines_[r];
            if (linesOnPage_ > 0 && linesOnPage_ + lines > g_.rowsPerPage) nextPage();
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const QString text = cellText(rows.cell(r, c), columns[c].kind);
                if (lines > 1 && columns[c].kind == ColumnKind::Text && textCells_.shape(text).width > room(c))
                    drawWrapped(c, text, lines);
                else
                    drawCell(c, text, g_.textFont, columns[c].kind);
            }
            endLine();
            y_ += g_.rowHeight * lines;
            linesOnPage_ += lines;
        }
        if (hasFooter(rows)) {
            if (linesOnPage_ == g_.rowsPerPage) nextPage();
            drawRule(y_);
            const auto footer = rows.footer();
            if (!footer.empty() && !footer[0].present) drawCell(0, QStringLiteral("Total"), g_.boldFont, ColumnKind::Text);
            for (std::size_t c = 0; c < columns.size() && c < footer.size(); ++c)
                if (footer[c].present)
                    drawCell(c, numberText(footer[c].value, footer[c].format), g_.boldFont, ColumnKind::Money);
            endLine();
        }
        drawFrameFoot();
    }

private:
    // Figures, dates and codes print whole; free text gives up width first.
    void layOutColumns(const spreadsheet::SheetSource &rows) {
        const auto &columns = rows.columns();
        const auto footer = rows.footer();
        const double padding = 2 * g_.px(kCellPaddingMm);
        std::vector<ColumnNeed> needs;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            double natural = captionWidth(c, columns);
            if (c < footer.size() && footer[c].present)
                natural = std::max(natural, boldCells_.shape(numberText(footer[c].value, footer[c].format)).width + padding);
            needs.push_back({natural, natural});
        }
        if (!footer.empty() && !footer[0].present && !needs.empty())
            needs[0].natural = std::max(needs[0].natural, boldCells_.shape(QStringLiteral("Total")).width + padding);
        const std::size_t count = rows.rowCount();
        const std::size_t step = std::max<std::size_t>(1, count / kMeasuredRows);
        for (std::size_t r = 0; r < count; r += step)
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const QString text = cellText(rows.cell(r, c), columns[c].kind);
                if (!text.isEmpty()) needs[c].natural = std::max(needs[c].natural, textCells_.shape(text).width + padding);
            }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            needs[c].minimum = std::max(needs[c].minimum, needs[c].natural);
            if (columns[c].kind == ColumnKind::Text)
                needs[c].minimum = std::max(std::min(needs[c].natural, g_.px(kLeastTextMm)), captionWidth(c, columns));
        }
        // Too many figures for the page: the table's lines are drawn narrower
        // (down to kLeastCondensed of their width) rather than cut.
        double least = 0;
        for (const ColumnNeed &n : needs) least += std::min(n.minimum, n.natural);
        const double available = g_.right - g_.left;
        condensed_ = least > available ? std::max(kLeastCondensed, available / least) : 1.0;
        widths_ = fitColumns(needs, available / condensed_);
        lefts_.clear();
        double x = g_.left / condensed_;
        for (const double w : widths_) {
            lefts_.push_back(x);
            x += w;
        }
    }

    double room(std::size_t column) const { return std::max(0.0, widths_[column] - 2 * g_.px(kCellPaddingMm)); }

    // A short table (a summary's origin, its totals) wraps its long texts
    // over several lines; a listing keeps one line per row, cut with "…".
    void countLines(const spreadsheet::SheetSource &rows) {
        rowLines_.clear();
        const auto &columns = rows.columns();
        if (rows.rowCount() <= kWrappedRows) {
            for (std::size_t r = 0; r < rows.rowCount(); ++r) {
                int lines = 1;
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (columns[c].kind != ColumnKind::Text) continue;
                    const QString text = cellText(rows.cell(r, c), columns[c].kind);
                    if (text.isEmpty() || textCells_.shape(text).width <= room(c)) continue;
                    const QRectF needed = textMetrics_.boundingRect(QRectF(0, 0, room(c), 1e9), Qt::TextWordWrap, text);
                    lines = std::max(lines, static_cast<int>(std::ceil(needed.height() / g_.rowHeight)));
                }
                rowLines_.push_back(std::min(lines, g_.rowsPerPage));
            }
        }
        // The pages these lines fill, the totals line after them.
        int pages = 1, used = 0;
        auto place = [&](int lines) {
            if (used > 0 && used + lines > g_.rowsPerPage) {
                ++pages;
                used = 0;
            }
            used += lines;
        };
        for (std::size_t r = 0; r < rows.rowCount(); ++r) place(rowLines_.empty() ? 1 : rowLines_[r]);
        if (hasFooter(rows)) place(1);
        totalPages_ = pages;
    }

    void drawWrapped(std::size_t column, const QString &text, int lines) {
        const double padding = g_.px(kCellPaddingMm);
        painter_->save();
        painter_->scale(condensed_, 1);
        painter_->setFont(g_.textFont);
        painter_->setPen(Qt::black);
        painter_->drawText(QRectF(lefts_[column] + padding, y_, room(column), g_.rowHeight * lines),
                           Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        painter_->restore();
    }

    double captionWidth(std::size_t c, const std::vector<spreadsheet::Column> &columns) {
        return boldCells_.shape(QString::fromStdString(columns[c].caption)).width + 2 * g_.px(kCellPaddingMm);
    }

    void nextPage() {
        drawFrameFoot();
        device_.newPage();
        startPage();
    }

    void startPage() {
        ++page_;
        linesOnPage_ = 0;
        QPainter &p = *painter_;
        p.setPen(Qt::black);
        const QFontMetricsF title(g_.titleFont, &device_);
        p.setFont(g_.titleFont);
        p.drawText(QPointF(g_.left, g_.top + title.ascent()), table_->title);
        p.setFont(g_.frameFont);
        const QFontMetricsF frame(g_.frameFont, &device_);
        const QString company = frame_.company;
        p.drawText(QPointF(g_.right - frame.horizontalAdvance(company), g_.top + title.ascent()), company);
        const QString dates = QStringLiteral("Período: %1    Data base: %2").arg(frame_.period, frame_.baseDate);
        const double datesBaseline = g_.top + title.lineSpacing() + frame.ascent();
        p.drawText(QPointF(g_.left, datesBaseline), dates);
        if (!table_->note.isEmpty()) {
            const double noteLeft = g_.left + frame.horizontalAdvance(dates + QStringLiteral("    "));
            p.drawText(QPointF(noteLeft, datesBaseline),
                       frame.elidedText(table_->note, Qt::ElideRight, std::max(0.0, g_.right - noteLeft)));
        }
        drawRule(g_.bodyTop - g_.px(1.5));

        const auto &columns = table_->rows->columns();
        y_ = g_.bodyTop;
        for (std::size_t c = 0; c < columns.size(); ++c)
            drawCell(c, QString::fromStdString(columns[c].caption), g_.boldFont, columns[c].kind);
        endLine();
        y_ += g_.headingHeight;
        drawRule(y_ - g_.px(1));
    }

    void drawFrameFoot() {
        QPainter &p = *painter_;
        drawRule(g_.footTop + g_.px(1));
        p.setFont(g_.frameFont);
        const QFontMetricsF frame(g_.frameFont, &device_);
        const double baseline = g_.footTop + g_.px(2) + frame.ascent();
        p.drawText(QPointF(g_.left, baseline),
                   QStringLiteral("Emissão: ") + frame_.printed.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        const QString number = QStringLiteral("Página %1 de %2").arg(page_).arg(totalPages_);
        p.drawText(QPointF(g_.right - frame.horizontalAdvance(number), baseline), number);
    }

    void drawRule(double y) {
        QPen pen(Qt::black);
        pen.setWidthF(g_.px(0.2));
        painter_->setPen(pen);
        painter_->drawLine(QPointF(g_.left, y), QPointF(g_.right, y));
    }

    // One line in its column, cut with "…" when wider than the column.
    void drawCell(std::size_t column, const QString &text, const QFont &font, ColumnKind kind) {
        if (text.isEmpty()) return;
        const bool bold = &font == &g_.boldFont;
        ShapedTextCache &cells = bold ? boldCells_ : textCells_;
        const double padding = g_.px(kCellPaddingMm);
        const ShapedTextCache::Shaped *shaped = &cells.shape(text);
        if (shaped->width > room(column)) {
            const QFontMetricsF &metrics = bold ? boldMetrics_ : textMetrics_;
            shaped = &cells.shape(metrics.elidedText(text, Qt::ElideRight, room(column)));
        }
        const double x = rightAligned(kind) ? lefts_[column] + widths_[column] - padding - shaped->width : lefts_[column] + padding;
        line_.add(*shaped, QPointF(x, y_));
    }

    void endLine() {
        painter_->setPen(Qt::black);
        painter_->save();
        painter_->scale(condensed_, 1);
        line_.draw(*painter_);
        painter_->restore();
    }

    QPagedPaintDevice &device_;
    const Geometry &g_;
    const PageFrame &frame_;
    ShapedTextCache textCells_, boldCells_;
    QFontMetricsF textMetrics_, boldMetrics_;
    GlyphLine line_;
    std::vector<int> rowLines_;  // lines of each row; empty: one each
    double condensed_ = 1;  // horizontal scale of the table's lines
    int totalPages_ = 0;
    QPainter *painter_ = nullptr;
    const PrintedTable *table_ = nullptr;
    std::vector<double> lefts_, widths_;
    double y_ = 0;
    int page_ = 0;
    int linesOnPage_ = 0;

public:
    int pages() const { return page_; }
};

QPageLayout sheetLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
}

}  // namespace

void prepareSheetDevice(QPagedPaintDevice &device) { device.setPageLayout(sheetLayout()); }

void prepareSheetPrinter(QPrinter &printer, const QString &documentName) {
    printer.setFullPage(true);
    printer.setPageLayout(sheetLayout());
    printer.setDocName(documentName);
}

QString workingPaperName(const QString &title, const QDate &baseDate) {
    QString name = title;
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) c = QLatin1Char('-');
    return (name + QLatin1Char(' ') + baseDate.toString(QStringLiteral("dd-MM-yyyy"))).trimmed();
}


struct SheetPrintJob::State {
    State(QPagedPaintDevice &device, PageFrame pageFrame)
        : frame(std::move(pageFrame)), geometry(device), painter(device, geometry, frame) {}
    PageFrame frame;
    Geometry geometry;
    TablePainter painter;
    QPainter qpainter;
    bool first = true;
};

SheetPrintJob::SheetPrintJob(QPagedPaintDevice &device, PageFrame frame)
    : state_(std::make_unique<State>(device, std::move(frame))) {
    if (!state_->qpainter.begin(&device)) throw std::runtime_error("Não foi possível abrir a impressora.");
}

SheetPrintJob::~SheetPrintJob() {
    if (state_->qpainter.isActive()) state_->qpainter.end();
}

int SheetPrintJob::add(const PrintedTable &table) {
    state_->painter.print(state_->qpainter, table, state_->first);
    state_->first = false;
    return state_->painter.pages();
}

void SheetPrintJob::finish() {
    if (state_->first) throw std::runtime_error("não há tabela a imprimir");
    if (!state_->qpainter.end()) throw std::runtime_error("Não foi possível concluir a impressão.");
}

int printTables(QPagedPaintDevice &device, const std::vector<PrintedTable> &tables, const PageFrame &frame) {
    SheetPrintJob job(device, frame);
    int pages = 0;
    for (const PrintedTable &table : tables) pages += job.add(table);
    job.finish();
    return pages;
}

}  // namespace conferencia::report
