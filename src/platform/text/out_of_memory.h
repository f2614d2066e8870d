#pragma once
// What the user reads when the system refused memory (std::bad_alloc, whose
// own text is "std::bad_alloc"), in the command and in the windows alike.

namespace conferencia::text {

inline constexpr const char *kOutOfMemoryMessage =
    "Não há memória suficiente para concluir a operação; feche outros programas ou restrinja a consulta "
    "(um período menor, uma empresa só) e tente de novo.";

}  // namespace conferencia::text
