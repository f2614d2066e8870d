#pragma once
// While one of these lives, Ctrl+C (SIGINT), SIGTERM or SIGHUP first removes
// the file it names, then ends the process as the signal would: a file
// being built under a temporary name is not left behind half written.
// One at a time; not for use from several threads.

#include <string>

namespace conferencia::cli {

class RemoveOnInterrupt {
public:
    explicit RemoveOnInterrupt(const std::string &path);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt &) = delete;
    RemoveOnInterrupt &operator=(const RemoveOnInterrupt &) = delete;
};

}  // namespace conferencia::cli
