#include "platform/db/date_time.h"
#include "platform/db/query.h"
#include "platform/report/report_data_source.h"

#include <cmath>

namespace conferencia::report {

namespace {

QString dateText(db::DateTime value) {
    const db::CivilDateTime c = db::toCivil(value);
    QString text = QStringLiteral("%1/%2/%3")
                       .arg(c.day, 2, 10, QLatin1Char('0'))
                       .arg(c.month, 2, 10, QLatin1Char('0'))
                       .arg(c.year, 4, 10, QLatin1Char('0'));
    if (c.hour != 0 || c.minute != 0 || c.second != 0)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(c.hour, 2, 10, QLatin1Char('0'))
                    .arg(c.minute, 2, 10, QLatin1Char('0'))
                    .arg(c.second, 2, 10, QLatin1Char('0'));
    return text;
}

// Puts the query back on the row it was on, however the read ends.
class RowKeeper {
public:
    explicit RowKeeper(db::Query &query) : query_(query), row_(query.recNo()) {}
    ~RowKeeper() { query_.setRecNo(row_); }
    RowKeeper(const RowKeeper &) = delete;
    RowKeeper &operator=(const RowKeeper &) = delete;

private:
    db::Query &query_;
    size_t row_;
};

}  // namespace

int QueryDataSource::rowCount() const {
    return query_.active() ? static_cast<int>(query_.recordCount()) : 0;
}

QString QueryDataSource::text(int row, const QString &field) const {
    if (row < 0 || row >= rowCount())
        return {};
    db::Field *f = query_.findField(field.toStdString());
    if (!f)
        return {};
    RowKeeper keeper(query_);
    query_.setRecNo(static_cast<size_t>(row));
    if (f->isNull())
        return {};
    switch (f->dataType()) {
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return dateText(f->asDateTime());
    default:
        return QString::fromStdString(f->asString());
    }
}

}  // namespace conferencia::report
