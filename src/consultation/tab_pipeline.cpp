#include "consultation/tab_pipeline.h"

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

void TabPipeline::runSession(const std::string &connection) {
    const auto &tabs = consultationTabs();
    for (;;) {
        int k = 0;
        {
            std::unique_lock lock(lock_);
            changed_.wait(lock, [&] {
                // Every tab handed over was started: started_ - handedOver_ are held or running.
                return stopping_ || failed_ || started_ >= kTabCount || started_ < handedOver_ + ahead_;
            });
            if (stopping_ || failed_ || started_ >= kTabCount) return;
            k = startOrder_[started_++];
            ++running_;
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
            --running_;
            if (failure) {
                failures_[k] = failure;
                failed_ = true;
            } else {
                done_[k] = std::move(result);
            }
        }
        changed_.notify_all();
    }
}

TabResult TabPipeline::next() {
    std::unique_lock lock(lock_);
    const int k = handedOver_;
    if (k >= kTabCount) throw std::logic_error("TabPipeline::next: every tab was handed over");
    changed_.wait(lock, [&] { return (!failed_ && done_[k].has_value()) || (failed_ && running_ == 0); });
    if (failed_) {
        for (const std::exception_ptr &failure : failures_)
            if (failure) std::rethrow_exception(failure);
    }
    TabResult result = std::move(*done_[k]);
    done_[k].reset();
    ++handedOver_;
    lock.unlock();
    changed_.notify_all();
    return result;
}

}  // namespace conferencia::consultation
