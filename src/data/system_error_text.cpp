/*
 * Words the common file and folder errors in Portuguese for messages shown to the user. The texts
 * are fragments without capital or full stop, since callers place them after a path and a colon.
 */
#include "data/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace conferencia::data {

std::string systemErrorText(int code) {
    switch (code) {
        case ENOENT: return "não existe";
        case ENAMETOOLONG: return "o caminho é longo demais";
        case EACCES:
        case EPERM: return "sem permissão de acesso";
        case ENOTDIR: return "uma parte do caminho não é uma pasta";
        case EISDIR: return "é uma pasta, não um arquivo";
        case EROFS: return "o sistema de arquivos é somente leitura";
        case ENOSPC: return "não há espaço no disco";
        case EDQUOT: return "a cota de disco acabou";
        case ELOOP: return "o caminho tem ligações simbólicas demais";
        case EEXIST: return "já existe";
        case EIO: return "erro de leitura ou gravação no dispositivo";
        // The system's text follows the process's locale, so it may be in another language.
        default: return std::strerror(code);
    }
}

}  // namespace conferencia::data
