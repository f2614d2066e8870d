#include "platform/spreadsheet/spreadsheet_error.h"

#include <cerrno>
#include <cstring>

#include "platform/text/input_file.h"

namespace conferencia::spreadsheet {

SpreadsheetError::SpreadsheetError(const std::filesystem::path &target, const std::string &reason, bool cancelled)
    : std::runtime_error("Não foi possível gravar a planilha '" + target.string() + "': " + reason),
      target_(target),
      reason_(reason),
      cancelled_(cancelled) {}

std::string describeSystemError(int error) {
    switch (error) {
        case ENOENT: return "a pasta não existe";
        case ENOTDIR: return "uma parte do caminho não é uma pasta";
        case EACCES:
        case EPERM: return "sem permissão de gravação";
        case EROFS: return "o sistema de arquivos é somente leitura";
        case ENOSPC: return "não há espaço no disco";
        case EDQUOT: return "a cota de disco acabou";
        case EFBIG: return "o arquivo passou do tamanho permitido";
        case ENAMETOOLONG: return "o caminho é longo demais";
        case EIO: return "erro de gravação no dispositivo";
        default: return text::fileErrorText(error);
    }
}

}  // namespace conferencia::spreadsheet
