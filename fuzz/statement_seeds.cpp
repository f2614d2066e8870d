// Writes the consultation's stored statements, one file each, into the folder
// given as argument: seed inputs of fuzz_statement.

#include <fstream>
#include <string>
#include <vector>

#include "consultation/consultation_statements.h"

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    using namespace conferencia::consultation;
    const std::vector<const std::vector<std::string> *> statements = {
        &kEmpresa,          &kTituloReceberFaturamento, &kTituloReceberDiversos, &kDevolucaoVendas,
        &kTitulosPagarGeral, &kDevolucaoCompras,        &kAdiantamentoClientes,  &kCreditoIndefinido};
    int n = 0;
    for (const auto *lines : statements) {
        std::ofstream out(std::string(argv[1]) + "/consultation_" + std::to_string(++n) + ".sql", std::ios::binary);
        for (std::size_t i = 0; i < lines->size(); ++i) out << (i ? "\n" : "") << (*lines)[i];
    }
    return 0;
}
