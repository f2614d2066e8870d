#pragma once
// Questions to the server about the current session. Each runs one statement
// on a query of its own through the shared connection; errors propagate.

#include <cstdint>
#include <string>

#include "platform/db/date_time.h"

namespace conferencia::data {

/// The session's current company; a null answer gives 0.
int32_t EmpresaAtual();

/// The company's name in capitals, accented letters too ("Indústria do
/// Paraná" gives "INDÚSTRIA DO PARANÁ"); "<Todas>" for a code of 0 or less
/// without asking the server; "" for an unknown company.
std::string NomeEmpresa(double codigoEmpresa);

/// The server's clock (its time zone, whole seconds).
db::DateTime DataHoraServidor();

/// Upper-cases the letters a to z only.
std::string toUpperAsciiOnly(const std::string &text);

/// Upper-cases the letters a to z and the accented Latin letters à to þ
/// (UTF-8); every other character stays as it is.
std::string toUpperLatin(const std::string &text);

}  // namespace conferencia::data
