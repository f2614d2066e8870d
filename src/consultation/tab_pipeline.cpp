#include "consultation/tab_pipeline.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/database.h"
#include "platform/grid/table_sheet_source.h"

namespace conferencia::consultation {

TabResult runTab(const TabDefinition &tab, const SearchInputs &inputs, const std::string &connection,
                 const std::function<void(const std::string &)> &progress) {
    if (progress) progress(loadingMessage(tab));
    TabResult result;
    result.query = std::make_unique<db::Query>(connection);
    prepareTabQuery(*result.query, tab);
    bindSearchInputs(*result.query, tab, inputs);
    result.query->afterOpen = [&tab](db::Query &q) { applyMoneyFormats(q, tab); };
    result.query->open();
    result.sheet = grid::makeQuerySheetSource(*result.query, columnSpecs(tab), tab.caption);
    return result;
}

TabPipeline::TabPipeline(const SearchInputs &inputs, std::vector<std::string> sessions,
                         std::function<void(const std::string &)> progress)
    : inputs_(inputs), sessions_(std::move(sessions)), progress_(std::move(progress)) {
    ahead_ = static_cast<int>(sessions_.size()) + 1;
    for (int k = 0; k < kTabCount; ++k) startOrder_[k] = k;
    // Payables (the fourth tab) start beside receivables. Bringing one tab
    // forward needs room for it beside the tab next() waits for: ahead_ >= 2.
    if (sessions_.size() > 1) startOrder_ = {0, 3, 1, 2, 4, 5, 6};
    try {
        for (const std::string &session : sessions_) threads_.emplace_back([this, &session] { runSession(session); });
    } catch (...) {
        stop();
        throw;
    }
}

TabPipeline::~TabPipeline() { stop(); }

void TabPipeline::stop() {
    {
        const std::lock_guard lock(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // A statement still running is of no use to anyone now.
    for (const std::string &session : sessions_)
        if (db::Database *database = db::Database::find(session)) database->interrupt();
    for (std::thread &thread : threads_)
        if (thread.joinable()) thread.join();
}

int TabPipeline::nextToStart() {
    while (started_ < kTabCount && startOrder_[started_] > firstFailure_) ++started_;
    return started_ < kTabCount ? startOrder_[started_] : -1;
}

void TabPipeline::runSession(const std::string &connection) {
    const auto &tabs = consultationTabs();
    for (;;) {
        int k = 0;
        {
            std::unique_lock lock(lock_);
            changed_.wait(lock, [&] { return stopping_ || nextToStart() < 0 || held_ < ahead_; });
            k = nextToStart();
            if (stopping_ || k < 0) return;
            ++started_;
            ++held_;
            // Told in the order the tabs start, one line at a time.
            if (progress_) progress_(loadingMessage(tabs[k]));
        }
        std::optional<TabResult> result;
        std::exception_ptr failure;
        try {
            result = runTab(tabs[k], inputs_, connection, {});
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(lock_);
            if (failure) {
                failures_[k] = failure;
                firstFailure_ = std::min(firstFailure_, k);
                --held_;
            } else {
                done_[k] = std::move(result);
            }
        }
        changed_.notify_all();
    }
}

// Only one tab can start ahead of its turn (payables), and held_ < ahead_
// with ahead_ >= 2 leaves room beside it, so the tab waited for here always
// gets started. Tabs after a failed one are skipped, never the one waited
// for: every tab before handedOver_ ran well.
TabResult TabPipeline::next() {
    std::unique_lock lock(lock_);
    const int k = handedOver_;
    if (k >= kTabCount) throw std::logic_error("TabPipeline::next: every tab was handed over");
    changed_.wait(lock, [&] { return done_[k].has_value() || failures_[k] != nullptr; });
    if (failures_[k]) std::rethrow_exception(failures_[k]);
    TabResult result = std::move(*done_[k]);
    done_[k].reset();
    ++handedOver_;
    --held_;
    lock.unlock();
    changed_.notify_all();
    return result;
}

}  // namespace conferencia::consultation
