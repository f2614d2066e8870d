#pragma once
// The summary as an open query, so the "Resumo por Conta" grid is a result
// grid like the seven others (sort, filter, footers, copy, export). The
// query runs on a private connection of its own whose only "statement"
// hands out the summary's rows; nothing reaches the database.

#include <memory>

#include "platform/db/query.h"
#include "reconciliation/summary.h"

namespace conferencia::db { class Database; }

namespace conferencia::reconciliation {

class SummaryQuery {
public:
    SummaryQuery();
    ~SummaryQuery();
    SummaryQuery(const SummaryQuery &) = delete;
    SummaryQuery &operator=(const SummaryQuery &) = delete;

    /// Closes the query, keeps `summary` and opens the query again on its
    /// rows (row i is summary.rows[i]); the money fields get ",0.00".
    void show(Summary summary);
    /// Closes the query and forgets the summary.
    void clear();

    db::Query &query() { return *query_; }
    const Summary &summary() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<db::Database> database_;  // before the query: outlives it
    std::unique_ptr<db::Query> query_;
};

}  // namespace conferencia::reconciliation
