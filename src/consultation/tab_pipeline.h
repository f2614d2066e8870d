#pragma once
// The consultation's tabs run on one or more sessions at once and handed
// over in tab order, for an export that writes one tab while the next ones
// are read. Qt-free.

#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "consultation/consultation_tabs.h"
#include "platform/db/query.h"
#include "platform/spreadsheet/sheet_source.h"

namespace conferencia::consultation {

/// One tab's statement, run, with its rows as a sheet.
struct TabResult {
    std::unique_ptr<db::Query> query;
    std::unique_ptr<spreadsheet::SheetSource> sheet;
};

/// Runs one tab's statement on the named connection, told to `progress`
/// first (when given), and fetches its rows.
TabResult runTab(const TabDefinition &tab, const SearchInputs &inputs, const std::string &connection,
                 const std::function<void(const std::string &)> &progress);

/// Each session (a connection name) runs on a thread of its own and takes
/// the next tab nobody has started; next() hands the tabs over in tab order.
/// With more than one session the two title lists, by far the longest, start
/// first, so the shorter tabs fill the time the first one takes. A session
/// starts a tab only while fewer than `sessions.size() + 1` tabs are run or
/// running and not handed over, so the rows held are at most those of the
/// tab being consumed and that many more. Once a tab fails, only the tabs
/// before it still start, so the failure told is the one a run of the tabs
/// one after another would meet.
class TabPipeline {
public:
    TabPipeline(const SearchInputs &inputs, std::vector<std::string> sessions,
                std::function<void(const std::string &)> progress);
    /// Stops the sessions (a running statement is interrupted) and waits for them.
    ~TabPipeline();
    TabPipeline(const TabPipeline &) = delete;
    TabPipeline &operator=(const TabPipeline &) = delete;

    /// The next tab in tab order, once run; the tab's failure when it failed.
    TabResult next();

private:
    void runSession(const std::string &connection);
    void stop();
    /// The next tab a session may start, skipping those after a failed
    /// tab; -1 when none is left. Called with the lock held.
    int nextToStart();

    // The order the tabs start in.
    std::array<int, kTabCount> startOrder_{};
    int ahead_ = 0;

    const SearchInputs inputs_;
    const std::vector<std::string> sessions_;
    const std::function<void(const std::string &)> progress_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::array<std::optional<TabResult>, kTabCount> done_{};
    std::array<std::exception_ptr, kTabCount> failures_{};
    int started_ = 0;     // position in startOrder_ of the next tab to start
    int handedOver_ = 0;  // tabs next() has handed over
    int held_ = 0;        // started, not failed and not handed over
    int firstFailure_ = kTabCount;
    bool stopping_ = false;
    std::vector<std::thread> threads_;  // last: joined before the state above goes
};

}  // namespace conferencia::consultation
