#include "cli/input_encoding.h"

#include <algorithm>

#include "cli/arguments.h"
#include "platform/text/text_file.h"

namespace conferencia::cli {

InputEncoding parseInputEncoding(const std::optional<std::string> &option) {
    if (!option) return InputEncoding::Utf8;
    std::string name = *option;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (name == "utf-8") return InputEncoding::Utf8;
    if (name == "windows-1252") return InputEncoding::Windows1252;
    throw UsageError("--codificacao: \"" + *option + "\" não é aceita; use utf-8 (o padrão) ou windows-1252");
}

std::string inputText(std::string_view bytes, InputEncoding encoding, const std::string &what, bool withLine) {
    if (encoding == InputEncoding::Windows1252) {
        // Well-formed UTF-8 with accents is no Windows-1252 text (that would
        // take "Ã©"-like pairs): converting it would store "Ã©" for "é".
        const auto accent = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
        if (accent != bytes.end() && text::isValidUtf8(bytes))
            throw UsageError(what + " já está em UTF-8 (" +
                             text::invalidUtf8Place(bytes, static_cast<std::size_t>(accent - bytes.begin()), withLine) +
                             "); sem --codificacao windows-1252 ele é lido como está");
        return text::windows1252ToUtf8(bytes);
    }
    std::size_t bad = 0;
    if (!text::isValidUtf8(bytes, &bad))
        throw UsageError(what + " não está em UTF-8 (" + text::invalidUtf8Place(bytes, bad, withLine) +
                         "); use texto em UTF-8 ou dê --codificacao windows-1252");
    return std::string(bytes);
}

}  // namespace conferencia::cli
