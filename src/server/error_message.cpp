#include "error_message.h"

#include <cctype>
#include <optional>

namespace conferencia::server {

namespace {

// The code is read as decimal without its leading zeros, so "ORA-00942" gives 942, the form the
// switch uses.
struct OraLine {
    int code = 0;
    std::string text;  // after "ORA-nnnnn: "
};

std::optional<OraLine> firstOraLine(std::string_view raw) {
    size_t start = 0;
    // The bound is inclusive so that the empty line after a final line break is handled as well;
    // the last line sets start to size + 1, which ends the loop.
    while (start <= raw.size()) {
        size_t end = raw.find('\n', start);
        if (end == std::string_view::npos) end = raw.size();
        std::string_view line = raw.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t pos = line.find("ORA-");
        // Nine characters are "ORA-" and five digits; a line cut off at "ORA-12" is passed over.
        // Only the first "ORA-" of a line is tried.
        if (pos != std::string_view::npos && pos + 9 <= line.size()) {
            std::string_view digits = line.substr(pos + 4, 5);
            bool allDigits = true;
            // The cast matters for accented text: isdigit is undefined for a negative char.
            for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
            if (allDigits) {
                OraLine result;
                result.code = std::stoi(std::string(digits));
                std::string_view rest = line.substr(pos + 9);
                // The colon and the spaces are optional, so a line with the bare code gives an
                // empty text.
                if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                result.text = std::string(rest);
                return result;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The text from the first to the last double quote, quotes included (Oracle
// quotes the object names it reports); empty when there are none.
std::string quotedName(const std::string &text) {
    // Spanning to the last quote keeps a qualified name whole: "NORVA"."X"."COL" comes back
    // complete. A single quote mark gives an empty result.
    size_t open = text.find('"');
    if (open != std::string::npos) {
        size_t close = text.rfind('"');
        if (close > open) return text.substr(open, close - open + 1);
    }
    return {};
}

// The text inside the first "(" and the last ")"; empty when there are none.
std::string parenthesised(const std::string &text) {
    // Unlike quotedName this drops the delimiters: "(file # 4, block # 120)" gives "file # 4,
    // block # 120".
    const size_t open = text.find('('), close = text.rfind(')');
    return open != std::string::npos && close != std::string::npos && close > open
               ? text.substr(open + 1, close - open - 1)
               : std::string();
}

// An empty detail leaves a complete sentence with its full stop, so callers needn't test whether a
// name was found.
std::string withDetail(const std::string &sentence, const std::string &detail) {
    return detail.empty() ? sentence + "." : sentence + ": " + detail + ".";
}

}  // namespace

std::string translateServerError(std::string_view raw) {
    auto line = firstOraLine(raw);
    if (!line) return std::string(raw);
    const std::string &text = line->text;
    if (line->code >= 20000 && line->code <= 20999) return text;
    switch (line->code) {
    case 1:
        return "Registro duplicado: já existe um registro com esta chave.";
    case 904:
        return withDetail("Identificador inválido", quotedName(text));
    case 942:
        return "Tabela ou visão inexistente.";
    case 1013:
        return "Operação cancelada pelo usuário.";
    case 1017:
        return "Usuário ou senha inválidos; acesso negado.";
    case 1400:
        return withDetail("Não é possível gravar um valor vazio em campo obrigatório", quotedName(text));
    case 1476:
        return "Divisão por zero.";
    case 1578:
        return withDetail("Bloco de dados corrompido", parenthesised(text));
    case 1722:
        return "Número inválido.";
    case 1830:
    case 1843:
    case 1847:
    case 1858:
    case 1861:
        return "Data inválida.";
    case 1979: {
        std::string role;
        size_t open = text.find('\''), close = text.rfind('\'');
        if (open != std::string::npos && close > open) role = text.substr(open + 1, close - open - 1);
        return role.empty() ? "Senha do papel ausente ou inválida."
                            : "Senha do papel " + role + " ausente ou inválida.";
    }
    case 2291:
        return "Violação de integridade: o registro relacionado não foi encontrado.";
    case 2292:
        return "Violação de integridade: existem registros dependentes deste registro.";
    case 3113:
    case 3114:
        return "A conexão com o servidor de banco de dados foi perdida.";
    case 16000:
        return "O banco de dados está aberto somente para leitura: não é possível gravar nele; nada foi alterado.";
    case 12154:
    case 12541:
        return "Não foi possível conectar ao servidor de banco de dados.";
    default:
        return text;
    }
}

}  // namespace conferencia::server
