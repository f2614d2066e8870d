#pragma once
// Statements whose result columns are texts that look like dates, and dates,
// over one hand-made bank movement, with the type and the value Oracle gives
// each column (TO_CHAR, SUBSTR, || and text literals are VARCHAR2; TO_DATE,
// ADD_MONTHS, LAST_DAY, TRUNC of a date, date ± number are DATE, date − date
// a NUMBER; NVL, GREATEST and MAX take their first argument's type, CASE and
// DECODE their first result's; a column of UNION the type of its members).
// Shared by the tests of the access layer and of "conferencia sql".

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace conferencia::testing {

enum class OracleType { Varchar2, Date, Number };

struct ResultTypeCase {
    const char *name;
    const char *statement;
    /// Bound as the date :d when not empty (yyyy-mm-dd).
    const char *dateParameter;
    std::vector<OracleType> types;
    /// Each row as "conferencia sql" prints it: dates at midnight as
    /// yyyy-mm-dd, other date-times as yyyy-mm-dd hh:mm:ss.
    std::vector<std::vector<std::string>> rows;
    /// Arithmetic on a bind is a number or a date as the bound value is, and
    /// the translation does not know the server functions' result types:
    /// such columns are typed by their values, not before.
    bool typedByValues = false;
};

/// Movement -1: DATA 2026-01-15 (midnight), DATA_CRIACAO 2026-01-15 10:30:00,
/// DOCUMENTO and HISTORICO texts in the stored form of a date-time, VALOR 10,
/// TIPO 'C'. Written with SQLite's own API, as stored.
inline void addResultTypeRows(const std::string &databaseFile) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(databaseFile.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + databaseFile);
    const int rc = sqlite3_exec(db,
                                "INSERT INTO NORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                                "SEQUENCIAL_CONTA_CORRENTE, DATA, TIPO, DOCUMENTO, HISTORICO, VALOR, DATA_CRIACAO) "
                                "VALUES (-1, -1, '2026-01-15 00:00:00', 'C', '2026-01-31 00:00:00', "
                                "'2026-02-01 00:00:00', 10, '2026-01-15 10:30:00')",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot write the movement");
}

#define CONF_MOVEMENT " from norva_fin.movimento_bancario m where m.sequencial_movimento_bancario = -1"

inline const std::vector<ResultTypeCase> &resultTypeCases() {
    using T = OracleType;
    static const std::vector<ResultTypeCase> cases = {
        // Texts.
        {"to_char at midnight", "select to_char(m.data, 'YYYY-MM-DD HH24:MI:SS') c" CONF_MOVEMENT, "", {T::Varchar2},
         {{"2026-01-15 00:00:00"}}},
        {"text literal", "select '2026-01-31 00:00:00' c from dual", "", {T::Varchar2}, {{"2026-01-31 00:00:00"}}},
        {"text column", "select m.documento c" CONF_MOVEMENT, "", {T::Varchar2}, {{"2026-01-31 00:00:00"}}},
        {"concatenation", "select '2026-01-' || '31 00:00:00' c, m.documento || '' e" CONF_MOVEMENT, "",
         {T::Varchar2, T::Varchar2}, {{"2026-01-31 00:00:00", "2026-01-31 00:00:00"}}},
        {"substr", "select substr(m.documento || 'x', 1, 19) c" CONF_MOVEMENT, "", {T::Varchar2},
         {{"2026-01-31 00:00:00"}}},
        {"case, decode, nvl of texts",
         "select case when m.valor > 0 then m.documento else m.historico end c, "
         "decode(m.tipo, 'X', m.documento, m.historico) e, nvl(m.historico, m.documento) n" CONF_MOVEMENT,
         "", {T::Varchar2, T::Varchar2, T::Varchar2},
         {{"2026-01-31 00:00:00", "2026-02-01 00:00:00", "2026-02-01 00:00:00"}}},
        {"text of a server function", "select norva.pkg_erro.mensagem_erro('2026-01-31 00:00:00') c from dual", "",
         {T::Varchar2}, {{"2026-01-31 00:00:00"}}, true},
        {"max of a text", "select max(m.documento) c" CONF_MOVEMENT, "", {T::Varchar2}, {{"2026-01-31 00:00:00"}}},
        // Dates.
        {"date columns", "select m.data c, m.data_criacao e" CONF_MOVEMENT, "", {T::Date, T::Date},
         {{"2026-01-15", "2026-01-15 10:30:00"}}},
        {"date functions",
         "select to_date('2026-01-31', 'YYYY-MM-DD') c, add_months(m.data, 1) a, last_day(m.data) l, "
         "trunc(m.data_criacao) t, trunc(m.data_criacao, 'MM') tm" CONF_MOVEMENT,
         "", {T::Date, T::Date, T::Date, T::Date, T::Date},
         {{"2026-01-31", "2026-02-15", "2026-01-31", "2026-01-15", "2026-01-01"}}},
        {"date arithmetic", "select m.data + 1 c, m.data_criacao - 0.5 e, m.data - to_date('2026-01-10', 'YYYY-MM-DD') n" CONF_MOVEMENT,
         "", {T::Date, T::Date, T::Number}, {{"2026-01-16", "2026-01-14 22:30:00", "5"}}},
        {"case, decode, nvl, greatest of dates",
         "select case when m.valor > 0 then m.data end c, decode(m.tipo, 'C', m.data, m.data_criacao) e, "
         "nvl(m.data, m.data_criacao) n, greatest(m.data, to_date('2026-01-10', 'YYYY-MM-DD')) g" CONF_MOVEMENT,
         "", {T::Date, T::Date, T::Date, T::Date}, {{"2026-01-15", "2026-01-15", "2026-01-15", "2026-01-15"}}},
        {"min and max of dates", "select min(m.data) c, max(trunc(m.data_criacao)) e" CONF_MOVEMENT, "", {T::Date, T::Date},
         {{"2026-01-15", "2026-01-15"}}},
        {"scalar subquery of a date",
         "select (select max(x.data) from norva_fin.movimento_bancario x where x.sequencial_movimento_bancario = -1) c "
         "from dual",
         "", {T::Date}, {{"2026-01-15"}}},
        {"scalar subquery over a subquery",
         "select (select x.d from (select m.data d" CONF_MOVEMENT ") x) c, "
         "(select x.t from (select m.documento t" CONF_MOVEMENT ") x) e from dual",
         "", {T::Date, T::Varchar2}, {{"2026-01-15", "2026-01-31 00:00:00"}}},
        {"date bind", "select :d c, (:d) e from dual", "2026-01-15", {T::Date, T::Date}, {{"2026-01-15", "2026-01-15"}}},
        {"date bind arithmetic", "select :d + 1 c, :d - 1 e from dual", "2026-01-15", {T::Date, T::Date},
         {{"2026-01-16", "2026-01-14"}}, true},
        {"date less a date bind", "select m.data - :d c" CONF_MOVEMENT " and m.data - :d > 3", "2026-01-10",
         {T::Number}, {{"5"}}, true},
        // Columns of subqueries and WITH.
        {"subquery columns",
         "select v.t, v.d from (select to_char(m.data, 'YYYY-MM-DD HH24:MI:SS') t, trunc(m.data_criacao) d" CONF_MOVEMENT ") v",
         "", {T::Varchar2, T::Date}, {{"2026-01-15 00:00:00", "2026-01-15"}}},
        {"all columns of a subquery",
         "select v.*, 1 n from (select m.documento t, m.data + 0 d" CONF_MOVEMENT ") v", "",
         {T::Varchar2, T::Date, T::Number}, {{"2026-01-31 00:00:00", "2026-01-15", "1"}}},
        {"subquery of a subquery",
         "select * from (select * from (select '2026-01-31 00:00:00' t, trunc(m.data_criacao) d" CONF_MOVEMENT "))", "",
         {T::Varchar2, T::Date}, {{"2026-01-31 00:00:00", "2026-01-15"}}},
        {"with",
         "with w as (select m.documento t, last_day(m.data) d" CONF_MOVEMENT ") select w.t, w.d from w", "",
         {T::Varchar2, T::Date}, {{"2026-01-31 00:00:00", "2026-01-31"}}},
        // UNION.
        {"union of dates",
         "select m.data c" CONF_MOVEMENT " union all select to_date('2026-01-31 00:00:00', 'YYYY-MM-DD HH24:MI:SS') from dual",
         "", {T::Date}, {{"2026-01-15"}, {"2026-01-31"}}},
        {"union of null and a date", "select null c from dual union all select m.data + 0" CONF_MOVEMENT, "", {T::Date},
         {{""}, {"2026-01-15"}}},
        {"union of texts",
         "select to_char(m.data, 'YYYY-MM-DD HH24:MI:SS') c" CONF_MOVEMENT " union all select '2026-01-31 00:00:00' from dual",
         "", {T::Varchar2}, {{"2026-01-15 00:00:00"}, {"2026-01-31 00:00:00"}}},
    };
    return cases;
}

#undef CONF_MOVEMENT

}  // namespace conferencia::testing
