#include "platform/grid/filter_description.h"

#include <QStringList>

namespace conferencia::grid {
namespace {

// Enough to recognise a list; the filter dialog shows the whole of it.
constexpr std::size_t kValuesNamed = 3;

QString valueWords(const ResultTable &table, std::size_t column, const FilterValue &value) {
    if (value.type == FilterValue::Type::Null) return QStringLiteral("(vazio)");
    return QString::fromStdString(table.valueText(column, value));
}

QString conditionWords(const FilterCondition &condition) {
    const QString typed = QString::fromStdString(condition.typedText).trimmed();
    if (condition.op == FilterOp::Contains) return QStringLiteral("contém \"%1\"").arg(typed);
    // The typed text starts with its operator, as the user wrote it.
    QString rest = typed;
    const char *symbol = "";
    switch (condition.op) {
        case FilterOp::Less: symbol = "<"; break;
        case FilterOp::LessOrEqual: symbol = "<="; break;
        case FilterOp::Greater: symbol = ">"; break;
        case FilterOp::GreaterOrEqual: symbol = ">="; break;
        case FilterOp::Equal: symbol = "="; break;
        case FilterOp::NotEqual: symbol = "<>"; break;
        case FilterOp::Contains: break;
    }
    while (!rest.isEmpty() && QStringLiteral("<>=").contains(rest.front())) rest.remove(0, 1);
    return QString::fromLatin1(symbol) + QLatin1Char(' ') + rest.trimmed();
}

QString filterWords(const ResultTable &table, std::size_t column, const ColumnFilter &filter) {
    if (filter.rejectAll) return QStringLiteral(": nenhum valor");
    if (filter.condition) return QLatin1Char(' ') + conditionWords(*filter.condition);
    if (filter.values.size() == 1) return QStringLiteral(" = ") + valueWords(table, column, filter.values.front());
    QStringList named;
    for (std::size_t i = 0; i < filter.values.size() && i < kValuesNamed; ++i)
        named << valueWords(table, column, filter.values[i]);
    QString list = named.join(QStringLiteral("; "));
    if (filter.values.size() > kValuesNamed) list += QStringLiteral(" e mais %1").arg(filter.values.size() - kValuesNamed);
    return QStringLiteral(" em (%1)").arg(list);
}

}  // namespace

QString describeFilters(const ResultTable &table, const std::vector<GridColumn> &columns) {
    QStringList parts;
    for (std::size_t c = 0; c < table.columnCount() && c < columns.size(); ++c) {
        const ColumnFilter &filter = table.filter(c);
        if (!filter.active()) continue;
        parts << columns[c].caption + filterWords(table, c, filter);
    }
    if (!table.findText().empty()) parts << QStringLiteral("Localizar \u201C%1\u201D").arg(QString::fromStdString(table.findText()));
    return parts.join(QStringLiteral(" e "));
}

}  // namespace conferencia::grid
