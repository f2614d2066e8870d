#pragma once
// Long work (a statement, writing a workbook) off the window's thread, while
// the window's thread keeps handling its events: the windows repaint, move
// and take the Cancelar click. The caller waits in a nested event loop, so
// from its point of view the call is an ordinary one that returns when the
// work has ended.
//
// The work must not touch widgets, and the window's thread must not touch
// what the work uses while it runs (the caller disables those controls).
// A failure of the work comes back as data; the caller raises it in its
// own event handler, so no exception crosses an event loop or a thread.

#include <exception>
#include <functional>

namespace conferencia::ui {

/// Runs `work` on a thread of its own and waits for it while handling the
/// window's events. `tick` (may be empty) runs on the calling thread every
/// `tickMs` milliseconds meanwhile, for progress; its failures are dropped.
/// Returns the exception the work ended with, or nullptr.
std::exception_ptr runInBackground(const std::function<void()> &work, const std::function<void()> &tick = {},
                                   int tickMs = 100);

}  // namespace conferencia::ui
