#pragma once
// Whether the host runs a message loop that delivers Qt's events, which a
// modeless window needs to paint and answer: a Qt host has its own
// QApplication; any other host must be inside a GLib main loop, which Qt's
// event dispatcher on this platform shares.

namespace conferencia::shell {

/// `libraryOwnsQt`: Qt's application object is the library's own, not the
/// host's.
bool hostRunsAnEventLoop(bool libraryOwnsQt);

inline constexpr const char *kNoHostEventLoop =
    "A consulta não modal precisa do laço de mensagens do programa hospedeiro (Qt ou GLib), "
    "e esta chamada não veio de dentro de um. Abra a consulta de forma modal ou chame-a "
    "de dentro do laço de mensagens.";

}  // namespace conferencia::shell
