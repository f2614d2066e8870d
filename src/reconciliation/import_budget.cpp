#include "reconciliation/import_budget.h"

#include "reconciliation/table_file.h"

namespace conferencia::reconciliation {

ImportBudget::ImportBudget(size_t fileSize)
    : limit_(fileSize > (SIZE_MAX - kBase) / kPerFileByte ? SIZE_MAX : kBase + kPerFileByte * fileSize) {}

void ImportBudget::charge(size_t bytes) {
    if (bytes > limit_ - charged_)
        throw TableFileError("o seu conteúdo precisaria de mais de " + std::to_string(limit_ >> 20) +
                             " MB de memória, muito além do que um arquivo deste tamanho contém; o arquivo está "
                             "danificado ou foi montado para esgotar a memória");
    charged_ += bytes;
}

void ImportBudget::chargeTransientText(size_t bytes) {
    const size_t need = bytes > SIZE_MAX / 4 ? SIZE_MAX : 3 * bytes;
    if (need <= transient_) return;
    charge(need - transient_);
    transient_ = need;
}

void ImportBudget::chargeText(const std::string &text) {
    if (text.capacity() > std::string().capacity()) charge(text.capacity() + 1);
}

}  // namespace conferencia::reconciliation
