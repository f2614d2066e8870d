#pragma once
// The commands that open windows need a screen. Without one Qt aborts the
// process with an English message; this says it in Portuguese first.

namespace conferencia::cli {

/// Throws std::runtime_error unless DISPLAY, WAYLAND_DISPLAY or
/// QT_QPA_PLATFORM (offscreen, vnc, ...) names a place to show windows.
void requireDisplay();

}  // namespace conferencia::cli
