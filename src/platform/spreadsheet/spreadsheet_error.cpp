#include "platform/spreadsheet/spreadsheet_error.h"

namespace conferencia::spreadsheet {

SpreadsheetError::SpreadsheetError(const std::filesystem::path &target, const std::string &reason, bool cancelled)
    : std::runtime_error("Não foi possível gravar a planilha '" + target.string() + "': " + reason),
      target_(target),
      reason_(reason),
      cancelled_(cancelled) {}

}  // namespace conferencia::spreadsheet
