#include "reconciliation/table_readers.h"

namespace conferencia::reconciliation {

Table parseXls(std::string_view bytes, size_t maxRows) {
    throw TableFileError("leitura de XLS ainda não disponível");
}

}  // namespace conferencia::reconciliation
