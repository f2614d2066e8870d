#include "reconciliation/summary_query.h"

#include <atomic>

#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "reconciliation/summary_table.h"

namespace conferencia::reconciliation {

struct SummaryQuery::State {
    Summary summary;
};

namespace {

class SummaryConnection : public db::DriverConnection {
public:
    explicit SummaryConnection(std::shared_ptr<SummaryQuery::State> state) : state_(std::move(state)) {}
    db::ExecutionResult execute(const std::string &, const db::NamedParams &, db::RowSet *rows) override {
        if (rows) fillSummaryRows(state_->summary, *rows);
        return {true, 0};
    }
    void startTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    void *nativeHandle() const override { return nullptr; }

private:
    std::shared_ptr<SummaryQuery::State> state_;
};

class SummaryDriver : public db::Driver {
public:
    SummaryDriver(std::string name, std::shared_ptr<SummaryQuery::State> state)
        : name_(std::move(name)), state_(std::move(state)) {}
    std::string name() const override { return name_; }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams &) override {
        return std::make_unique<SummaryConnection>(state_);
    }
    std::unique_ptr<db::DriverConnection> attach(void *) override { return nullptr; }

private:
    std::string name_;
    std::shared_ptr<SummaryQuery::State> state_;
};

}  // namespace

SummaryQuery::SummaryQuery() : state_(std::make_shared<State>()) {
    // Each summary has its own connection name, so windows never share one.
    static std::atomic<unsigned> counter{0};
    const std::string name = "resumo_por_conta_" + std::to_string(++counter);
    db::registerDriver(std::make_shared<SummaryDriver>(name, state_));
    database_ = std::make_unique<db::Database>(name, name);
    query_ = std::make_unique<db::Query>(name);
    query_->setSqlText("resumo por conta");
    query_->afterOpen = [](db::Query &q) {
        for (const std::string &field : summaryMoneyFields()) q.fieldByName(field).setDisplayFormat(",0.00");
    };
}

SummaryQuery::~SummaryQuery() {
    query_.reset();
    database_.reset();
}

void SummaryQuery::show(Summary summary) {
    query_->close();
    state_->summary = std::move(summary);
    query_->open();
}

void SummaryQuery::clear() {
    query_->close();
    state_->summary = Summary();
}

const Summary &SummaryQuery::summary() const { return state_->summary; }

}  // namespace conferencia::reconciliation
