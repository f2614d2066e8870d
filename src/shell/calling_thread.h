#pragma once
// The thread the library belongs to: the one that runs the host's user
// interface. Every window of the library lives there, and Qt's objects can
// only be made, used and destroyed on it. A Qt host's is the thread of its
// application object; any other host's is the thread of its first call.

namespace conferencia::shell {

/// Whether the calling thread is the library's. The first call that is
/// accepted decides the thread for the rest of the library's life; with a
/// Qt host only the thread of the host's application object is accepted.
bool claimCallingThread() noexcept;

/// Whether the calling thread is the library's, or no call has been
/// accepted yet (nothing of the library is made until then).
bool onLibraryThread() noexcept;

inline constexpr const char *kWrongThread =
    "A biblioteca só atende chamadas da linha de execução que roda a interface do programa "
    "hospedeiro (a da sua primeira chamada), e esta chamada veio de outra. A chamada foi "
    "recusada: faça todas as chamadas a partir dessa linha de execução.";

}  // namespace conferencia::shell
