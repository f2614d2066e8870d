#pragma once
// The rows a report prints, as texts.

#include <QString>

namespace conferencia::db { class Query; }

namespace conferencia::report {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    /// The printed text of `field` in `row`; "" for a null value or a field
    /// the rows lack.
    virtual QString text(int row, const QString &field) const = 0;
};

/// The rows of an open query (none while it is closed). Dates print as
/// dd/MM/yyyy, with the time of day when they have one; numbers as the
/// database layer writes them. The query's current row is left where it was.
class QueryDataSource : public ReportDataSource {
public:
    explicit QueryDataSource(db::Query &query) : query_(query) {}
    int rowCount() const override;
    QString text(int row, const QString &field) const override;

private:
    db::Query &query_;
};

}  // namespace conferencia::report
