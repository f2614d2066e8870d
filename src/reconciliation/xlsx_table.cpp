#include "reconciliation/table_readers.h"

namespace conferencia::reconciliation {

Table parseXlsx(std::string_view bytes, size_t maxRows) {
    throw TableFileError("leitura de XLSX ainda não disponível");
}

}  // namespace conferencia::reconciliation
