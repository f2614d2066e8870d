#pragma once
// The operator names of the word-search dialogs, in the order each dialog
// lists them. Callers choose the default operator by its 1-based position in
// the list of the dialog they open.

#include <array>
#include <string_view>

namespace conferencia::lookup {

/// TF_PesquisaGlobal5 and TF_PesquisaGlobal5Report: position 1 is "Iniciado", 3 is "Contendo".
inline constexpr std::array<std::string_view, 9> kOperadoresPesquisa5 = {
    "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

/// TF_PesquisaGlobal2: position 1 is "Contendo".
inline constexpr std::array<std::string_view, 9> kOperadoresPesquisa2 = {
    "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

}  // namespace conferencia::lookup
