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
    const int ahead = static_cast<int>(sessions_.size());
    for (;;) {
        int k = 0;
        {
            std::unique_lock lock(lock_);
            changed_.wait(lock, [&] {
                return stopping_ || failed_ || started_ >= kTabCount || started_ < handedOver_ + ahead;
            });
            if (stopping_ || failed_ || started_ >= kTabCount) return;
            k = started_++;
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
