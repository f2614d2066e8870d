/*
 * Asks the server about the session's company and its clock, each question on a local query over
 * the shared connection, and holds the upper-casing helpers. A company name passes through
 * toUpperLatin before it is returned.
 */
#include "session_routines.h"

#include <cmath>

#include "data/shared_connection.h"
#include "platform/db/connection_params.h"
#include "platform/db/query.h"

namespace conferencia::data {

std::string toUpperAsciiOnly(const std::string &text) { return db::toUpperAscii(text); }

std::string toUpperLatin(const std::string &text) {
    std::string out = db::toUpperAscii(text);
    // Latin-1 letters à..þ (UTF-8 C3 A0..C3 BE, but not the division sign
    // C3 B7) have their capitals 0x20 below, in the same two-byte form.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        // For example "ã" is C3 A3 and becomes C3 83, "Ã". "ÿ" (C3 BF) lies past the range, as its
        // capital is not 0x20 below.
        const auto lead = static_cast<unsigned char>(out[i]);
        const auto next = static_cast<unsigned char>(out[i + 1]);
        if (lead == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
            out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

int32_t EmpresaAtual() {
    db::Query q(kSharedConnectionName);
    q.setSqlText("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual");
    q.open();
    auto &f = q.fieldByName("EMPRESA");
    // An answer without rows counts as 0 too.
    if (q.eof() || f.isNull()) return 0;
    // The number arrives as floating point; rounding keeps a 6.9999999 from being cut to 6.
    return static_cast<int32_t>(std::llround(f.asFloat()));
}

std::string NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0) return "<Todas>";
    db::Query q(kSharedConnectionName);
    q.setSqlText("select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.bindFloat("empresa", codigoEmpresa);
    q.open();
    const std::string name = q.eof() ? std::string() : q.fieldByName("NOME").asString();
    q.close();
    return toUpperLatin(name);
}

db::DateTime DataHoraServidor() {
    db::Query q(kSharedConnectionName);
    // The quotes make Oracle keep the alias in mixed case instead of folding it to DATA.
    q.setSqlText("SELECT SYSDATE \"Data\" FROM DUAL");
    q.open();
    const db::DateTime value = q.fieldByName("Data").asDateTime();
    q.close();
    return value;
}

}  // namespace conferencia::data
