#pragma once
// The consultation's statements as the translation receives them: the stored
// lines joined with line breaks (join them at test time, not during static
// initialisation), and the inconsistency list's statement.

#include <string>
#include <string_view>
#include <vector>

#include "consultation/consultation_statements.h"

namespace conferencia::oracle::testdata {

inline std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}


inline constexpr std::string_view kInconsistencia =
    "select i.*,\n"
    "       substr(i.descricao_erro, 1, 250) descricao\n"
    "  from norva_fis.inconsistencia_contabilizacao i\n"
    "order by i.data,\n"
    "         i.especie\n"
    " ";

}  // namespace conferencia::oracle::testdata
