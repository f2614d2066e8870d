#pragma once
// The statements of the reconciliation consultation, stored line by line as
// the window sends them (joined with line breaks). Parameters: codigo_empresa
// (float), data_inicial, data_final and data_base (dates), bound by name.

#include <string>
#include <vector>

namespace conferencia::consultation {

/// Q_Empresa: the company list of the combo box; no parameters.
extern const std::vector<std::string> kEmpresa;
/// Q_TituloReceberFaturamento (tab 1): receivables from billing, origin other than D.
extern const std::vector<std::string> kTituloReceberFaturamento;
/// Q_TituloReceberDiversos (tab 2): other receivables, origin D, with their account.
extern const std::vector<std::string> kTituloReceberDiversos;
/// Q_DevolucaoVendas (tab 3): sales-return bulletins with a balance; no base date.
extern const std::vector<std::string> kDevolucaoVendas;
/// Q_TitulosPagarGeral (tab 4): payables, one row per apportionment line. The
/// share divides by nullif(title value, 0): a title of value 0 shows an empty
/// share instead of failing the whole statement.
extern const std::vector<std::string> kTitulosPagarGeral;
/// Q_DevolucaoCompras (tab 5): purchase returns with the open refund.
extern const std::vector<std::string> kDevolucaoCompras;
/// Q_AdiantamentoClientes (tab 6): customer advances (credits of type A).
extern const std::vector<std::string> kAdiantamentoClientes;
/// Q_CreditoIndefinido (tab 7): unidentified credits of types I and V with a balance.
extern const std::vector<std::string> kCreditoIndefinido;

}  // namespace conferencia::consultation
