// Every condition of the seven result statements against rows on both sides
// of its boundary. The expected rows below are worked out by hand from what
// each tab lists; then each condition is changed on a copy of the statement
// (a comparison to its neighbour, a term removed, an outer-join mark removed,
// a DECODE fixed to one branch, an NVL without its default) and the copy must
// give other rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "condition_fixture.h"
#include "consultation/consultation_tabs.h"
#include "consultation_fixture.h"
#include "platform/db/query.h"
#include "platform/text/number_text.h"
#include "statement_mutants.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

/// Search inputs and the keys looked at; a row reads "key | field | ...",
/// "-" for an empty field, numbers with 2 decimals unless whole.
struct Scenario {
    const char *name;
    double company;
    Day start, end, base;
    double firstKey, lastKey;
    std::vector<std::string> rows;
};

struct TabCase {
    int tab;
    std::vector<const char *> fields;  // the first is the key
    std::vector<Scenario> scenarios;
};

const Day kStart = kJuneFirst, kEnd = kJuneLast, kBase = kJuneBase;

const std::vector<TabCase> &tabCases() {
    static const std::vector<TabCase> cases = {
        {1, {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_CLIENTE", "ID_ESPECIE_COBRANCA", "VALOR_ABERTO"}, {
            // Issued on either end of the period, open (no settlement, or
            // settled the day after the base date: 40 received by then).
            {"company 81", 81, kStart, kEnd, kBase, 81100, 81299, {
                "81101 | 81001 | 81001 | 100",
                "81102 | 81001 | 81001 | 100",
                "81106 | 81001 | 81001 | 60",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81100, 81299, {}},
        }},
        {2, {"SEQUENCIAL_TITULO_RECEBER", "CONTA", "DESCRICAO", "CODIGO_CLIENTE", "VALOR_ABERTO"}, {
            {"company 81", 81, kStart, kEnd, kBase, 81100, 81299, {
                "81108 | 8.1.01 | Com grupo | 81001 | 100",
                "81201 | 8.1.01 | Com grupo | 81001 | 100",
                "81202 | 8.1.02 | Sem grupo | 81001 | 70",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81100, 81299, {}},
        }},
        {3, {"ID_BOLETIM_OCORRENCIA_DEV", "TIPO_DEVOLUCAO", "DOC_ENTRADA", "CODIGO_CLIENTE", "VALOR_BO", "SALDO"}, {
            // 81301: 20 by weight + ICMS-ST 3 + expenses 2 + additional 1;
            // 81302: 30 by quantity + 5 by weight (no unit).
            {"company 81", 81, kStart, kEnd, kBase, 81300, 81399, {
                "81301 | INTEGRAL | 5301 | 81001 | 26 | 21",
                "81302 | PARCIAL | - | 81001 | 35 | 35",
                "81306 | INTEGRAL | - | 81001 | 20 | 0.01",
            }},
            // Company and sales parameters joined only where present.
            {"company 83", 83, kStart, kEnd, kBase, 81300, 81399, {
                "81320 | INTEGRAL | - | 81001 | 20 | 20",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81300, 81399, {}},
        }},
        {4, {"CHAVE", "CONTA", "CODIGO_GRUPO_EMPENHO", "CODIGO_FORNECEDOR", "VALOR", "VALOR_RATEIO", "VALOR_PARCELA"}, {
            {"company 81", 81, kStart, kEnd, kBase, 81400, 81499, {
                "81401 | 8.1.01 | 81001 | 81001 | 50 | 60 | 30",
                "81401 | 8.1.02 | - | 81001 | 50 | 40 | 20",
                "81402 | - | - | 81001 | 100 | - | -",
                "81403 | - | - | 81001 | 100 | 10 | 10",
                "81404 | 8.1.03 | - | 81001 | 100 | 100 | 100",
                "81408 | - | - | 81001 | 75 | - | -",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81400, 81499, {}},
        }},
        {5, {"NUMERO_NOTA_SAIDA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "DESCRICAO_MOTIVO_DEVOLUCAO", "DESCRICAO",
             "CHAVE_TITULO", "RESSARCIMENTO_ABERTO", "VALOR_TOTAL_NOTA_SAIDA"}, {
            {"company 81", 81, kStart, kEnd, kBase, 81500, 81599, {
                "81501 | 81 | 81001 | Avaria | Ressarcimento por título a receber | 81551 | 70 | 250",
                "81502 | 81 | 81001 | - | Ressarcimento por título a receber | - | 0 | 250",
                "81503 | 81 | 81001 | Avaria | Ressarcimento por título a receber | - | 0 | 250",
                "81504 | 81 | 81001 | Avaria | Ressarcimento por título a receber | 81552 | 40 | 250",
                "81504 | 81 | 81001 | Avaria | Ressarcimento por título a receber | 81553 | 10 | 250",
                "81508 | 81 | 81001 | Avaria | Ressarcimento por título a receber | - | 0 | 0",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81500, 81599, {
                "81501 | 81 | 81001 | Avaria | Ressarcimento por título a receber | 81551 | 70 | 250",
                "81502 | 81 | 81001 | - | Ressarcimento por título a receber | - | 0 | 250",
                "81503 | 81 | 81001 | Avaria | Ressarcimento por título a receber | - | 0 | 250",
                "81504 | 81 | 81001 | Avaria | Ressarcimento por título a receber | 81552 | 40 | 250",
                "81504 | 81 | 81001 | Avaria | Ressarcimento por título a receber | 81553 | 10 | 250",
                "81508 | 81 | 81001 | Avaria | Ressarcimento por título a receber | - | 0 | 0",
                "81511 | 82 | 81001 | Avaria | Ressarcimento por título a receber | - | 0 | 250",
            }},
            {"company 83", 83, kStart, kEnd, kBase, 81500, 81599, {}},
        }},
        {6, {"ID_CREDITO_INDEFINIDO", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "CODIGO_BANCO", "IDENTIFICADO", "SALDO"}, {
            {"company 81", 81, kStart, kEnd, kBase, 81600, 81699, {
                "81601 | 81 | Cliente Provas | 816 | 0 | 100",
                "81602 | 81 | Cliente Provas | 816 | 30 | 70",
                "81604 | 81 | Cliente Provas | 816 | 40 | 60",
                "81605 | 81 | Cliente Provas | 816 | 15 | 85",
                "81608 | 81 | Cliente Provas | 816 | 0 | 100",
                "81609 | 81 | Cliente Provas | 816 | 0 | 100",
                "81611 | 81 | - | 816 | 0 | 100",
            }},
            // The period ending on the base date: a movement on that day is in both.
            {"period ending on the base date", 81, kStart, kBase, kBase, 81600, 81699, {
                "81601 | 81 | Cliente Provas | 816 | 0 | 100",
                "81602 | 81 | Cliente Provas | 816 | 30 | 70",
                "81604 | 81 | Cliente Provas | 816 | 40 | 60",
                "81605 | 81 | Cliente Provas | 816 | 15 | 85",
                "81608 | 81 | Cliente Provas | 816 | 0 | 100",
                "81609 | 81 | Cliente Provas | 816 | 0 | 100",
                "81611 | 81 | - | 816 | 0 | 100",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81600, 81699, {
                "81601 | 81 | Cliente Provas | 816 | 0 | 100",
                "81602 | 81 | Cliente Provas | 816 | 30 | 70",
                "81604 | 81 | Cliente Provas | 816 | 40 | 60",
                "81605 | 81 | Cliente Provas | 816 | 15 | 85",
                "81608 | 81 | Cliente Provas | 816 | 0 | 100",
                "81609 | 81 | Cliente Provas | 816 | 0 | 100",
                "81611 | 81 | - | 816 | 0 | 100",
                "81613 | 82 | Cliente Provas | 816 | 0 | 100",
            }},
            {"company 83", 83, kStart, kEnd, kBase, 81600, 81699, {}},
        }},
        {7, {"ID_CREDITO_INDEFINIDO", "CODIGO_EMPRESA", "CODIGO_BANCO", "NUMERO_CONTA", "IDENTIFICADO", "SALDO", "ESTORNADO"}, {
            {"company 81", 81, kStart, kEnd, kBase, 81700, 81799, {
                "81701 | 81 | 816 | 81-1 | 30 | 70 | 0",
                "81702 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81703 | 81 | 816 | 81-1 | 10 | 90 | 0",
                "81704 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81705 | 81 | 816 | 81-1 | 25 | 75 | 0",
                "81708 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81709 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81710 | 81 | 816 | 81-1 | 40 | 60 | 0",
                "81711 | 81 | 816 | 81-1 | 99.99 | 0.01 | 0",
                "81720 | 81 | 816 | 81-1 | 0 | 90 | 0",
                "81730 | 81 | 816 | 81-1 | 10 | 90 | 0",
                "81731 | 81 | 816 | 81-1 | 10 | 90 | 0",
                "81732 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81733 | 81 | 816 | 81-1 | 0 | 80 | 0",
                "81736 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81738 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81790 | 81 | 816 | 81-1 | 0 | 50 | 0",
            }},
            {"company 0", 0, kStart, kEnd, kBase, 81700, 81799, {
                "81701 | 81 | 816 | 81-1 | 30 | 70 | 0",
                "81702 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81703 | 81 | 816 | 81-1 | 10 | 90 | 0",
                "81704 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81705 | 81 | 816 | 81-1 | 25 | 75 | 0",
                "81708 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81709 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81710 | 81 | 816 | 81-1 | 40 | 60 | 0",
                "81711 | 81 | 816 | 81-1 | 99.99 | 0.01 | 0",
                "81715 | 82 | 816 | 82-1 | 8 | 92 | 0",
                "81720 | 81 | 816 | 81-1 | 0 | 90 | 0",
                "81730 | 81 | 816 | 81-1 | 10 | 90 | 0",
                "81731 | 81 | 816 | 81-1 | 10 | 90 | 0",
                "81732 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81733 | 81 | 816 | 81-1 | 0 | 80 | 0",
                "81734 | 82 | 816 | 82-1 | 0 | 100 | 0",
                "81735 | 82 | 816 | 82-1 | 0 | 90 | 0",
                "81736 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81738 | 81 | 816 | 81-1 | 0 | 100 | 0",
                "81790 | 81 | 816 | 81-1 | 0 | 50 | 0",
            }},
            // Type V returned on the base date itself, outside the period
            // (81790), and on the first day of the period (81791).
            {"base date after the period", 81, kStart, kEnd, {2002, 7, 5}, 81790, 81799, {
                "81790 | 81 | 816 | 81-1 | 0 | 50 | 0",
            }},
            {"base date on the first day", 81, kStart, kEnd, kStart, 81790, 81799, {
                "81790 | 81 | 816 | 81-1 | 0 | 50 | 0",
            }},
        }},
    };
    return cases;
}

std::string cellText(const db::Field &field) {
    if (field.isNull()) return "-";
    const db::FieldType type = field.dataType();
    if (type != db::FieldType::Float && type != db::FieldType::Integer) return field.asString();
    const double v = field.asFloat();
    return std::abs(v - std::round(v)) < 1e-9 ? text::formatFixed(v, 0) : text::formatFixed(v, 2);
}

const consultation::TabDefinition &tabOf(int k) { return consultation::consultationTabs()[k - 1]; }

class StatementConditions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { path_ = new std::string(conditionFixtureDatabase("conditions.db")); }
    static void TearDownTestSuite() { delete path_; }
    void SetUp() override { session_ = std::make_unique<FixtureSession>(*path_, kSearched); }
    void TearDown() override { session_.reset(); }

    /// The rows of `lines` under `s`, sorted; parameters bound by name where the statement names them.
    static std::vector<std::string> run(const std::vector<std::string> &lines, const TabCase &c, const Scenario &s) {
        db::Query q("data_base");
        q.setSql(lines);
        if (q.hasParam("codigo_empresa")) q.bindFloat("codigo_empresa", s.company);
        if (q.hasParam("data_inicial")) q.bindDate("data_inicial", s.start.value());
        if (q.hasParam("data_final")) q.bindDate("data_final", s.end.value());
        if (q.hasParam("data_base")) q.bindDate("data_base", s.base.value());
        q.open();
        std::vector<std::string> rows;
        for (q.first(); !q.eof(); q.next()) {
            const db::Field &key = q.fieldByName(c.fields[0]);
            if (key.isNull() || key.asFloat() < s.firstKey || key.asFloat() > s.lastKey) continue;
            std::string row;
            for (const char *f : c.fields) row += (row.empty() ? "" : " | ") + cellText(q.fieldByName(f));
            rows.push_back(std::move(row));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static std::string *path_;
    std::unique_ptr<FixtureSession> session_;
};

std::string *StatementConditions::path_ = nullptr;

std::vector<std::string> sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Copies that change no row on any data, each with the reason.
const std::map<int, std::map<std::string, const char *>> &equivalentMutants() {
    static const std::map<int, std::map<std::string, const char *>> equivalents = {
        {3, {
            // The entry invoice's ICMS-ST and expenses: SUM skips empty values,
            // and the NVL inside the sub-select and the one around it each
            // give 0 for an invoice without items, so either alone suffices.
            {"L15 NVL without its default «NVL((SELECT NVL(SUM(NVL(IE.VALOR_ICMS_ST, 0)..., 0)»", "the inner NVL gives 0"},
            {"L15 NVL without its default «NVL(SUM(NVL(IE.VALOR_ICMS_ST, 0)), 0)»", "the outer NVL gives 0"},
            {"L15 NVL without its default «NVL(IE.VALOR_ICMS_ST, 0)»", "SUM skips empty values"},
            {"L18 NVL without its default «NVL((SELECT NVL(SUM(NVL(IE.DESPESAS_ACESSORI..., 0)»", "the inner NVL gives 0"},
            {"L18 NVL without its default «NVL(SUM(NVL(IE.DESPESAS_ACESSORIAS, 0)), 0)»", "the outer NVL gives 0"},
            {"L18 NVL without its default «NVL(IE.DESPESAS_ACESSORIAS, 0)»", "SUM skips empty values"},
        }},
        {6, {
            {"L20 removed «M.DATA <= :DATA_BASE»",
             "the outer WHERE bounds M.DATA by the base date already"},
        }},
        {7, {
            // A cheque or a return dated on or before the base date gives the
            // credit a row of its own branch; a "Pendente" row beside it adds 0.
            {"L151 '<=' to '<' in «h.data <= :data_base»", "a cheque on the base date is counted by the Cheque branch"},
            {"L151 removed «NOT EXISTS (select * from norva_fin.movimento_cheque_pre h where h.sequencial_movimento_bancario "
             "= M.sequencial_movimento_bancario and h.data <= :data_base)»", "the Cheque branch has a row wherever this excludes one"},
            {"L152 '<=' to '<' in «x.data <= :data_base»", "a return on the base date is counted by the Devolucao branch"},
            {"L152 removed «NOT EXISTS (select * from norva_fin.credito_identificado_devolucao d, norva_fin.movimento_bancario x "
             "where d.id_credito_indefinido = C.id_credito_indefinido and x.sequencial_movimento_bancario = "
             "d.sequencial_movimento_bancario and x.data <= :data_base)»", "the Devolucao branch has a row wherever this excludes one"},
            // A "Devolucao Indevido" row identifies the credit's whole value and
            // the only other rows of a type V credit identify 0, so a group
            // holding one has a balance of 0 or less (credits have a positive
            // value) and is not listed: more such rows (other agencies,
            // accounts, movements or companies) change no listed row.
            {"L205 removed «A.sequencial_agencia = CC.sequencial_agencia»", "only adds Devolucao Indevido rows"},
            {"L206 removed «CC.sequencial_conta_corrente = M.sequencial_conta_corrente»", "only adds Devolucao Indevido rows"},
            {"L207 removed «M.sequencial_movimento_bancario = C.sequencial_movimento_bancario»", "only adds Devolucao Indevido rows"},
            {"L209 DECODE always its branch «decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)»",
             "only adds Devolucao Indevido rows"},
            {"L209 removed «CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)»",
             "only adds Devolucao Indevido rows"},
        }},
    };
    return equivalents;
}

// The statement with each FROM list that spans lines written in the reverse order.
std::vector<std::string> fromListsReversed(const std::vector<std::string> &lines) {
    auto lower = [](std::string s) {
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    auto trim = [](const std::string &s) {
        const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t = trim(lines[i]);
        if (lower(t).rfind("from ", 0) != 0 || t.size() < 6 || t[5] == '(' || t.back() != ',') {
            out.push_back(lines[i]);
            continue;
        }
        const std::size_t indent = lines[i].find_first_not_of(' ');
        const std::string keyword = t.substr(0, 4);
        std::vector<std::string> entries{trim(t.substr(5, t.size() - 6))};
        std::size_t j = i + 1;
        for (; j < lines.size(); ++j) {
            const std::string e = trim(lines[j]);
            const bool more = !e.empty() && e.back() == ',';
            entries.push_back(more ? trim(e.substr(0, e.size() - 1)) : e);
            if (!more) break;
        }
        std::reverse(entries.begin(), entries.end());
        for (std::size_t k = 0; k < entries.size(); ++k)
            out.push_back(std::string(indent, ' ') + (k ? "     " : keyword + " ") + entries[k] +
                          (k + 1 < entries.size() ? "," : ""));
        i = j;
    }
    return out;
}

}  // namespace

TEST_F(StatementConditions, FixtureRowsGiveTheRowsEachTabLists) {
    for (const TabCase &c : tabCases())
        for (const Scenario &s : c.scenarios) {
            SCOPED_TRACE("tab " + std::to_string(c.tab) + ", " + s.name);
            EXPECT_EQ(run(*tabOf(c.tab).statement, c, s), sorted(s.rows));
        }
}

TEST_F(StatementConditions, OuterJoinChainsGiveTheSameRowsInAnyFromOrder) {
    for (const TabCase &c : tabCases()) {
        const std::vector<std::string> reversed = fromListsReversed(*tabOf(c.tab).statement);
        ASSERT_NE(reversed, *tabOf(c.tab).statement) << "tab " << c.tab << " has a FROM list";
        for (const Scenario &s : c.scenarios) {
            SCOPED_TRACE("tab " + std::to_string(c.tab) + ", " + s.name);
            EXPECT_EQ(run(reversed, c, s), sorted(s.rows));
        }
    }
}

TEST_F(StatementConditions, EveryChangedConditionChangesTheRows) {
    const std::map<int, std::vector<std::string>> mustExist = {
        {2, {"L23 '>' to '>=' in «t.data_baixa > :data_base»"}},
        {3, {"L60 '>' to '>=' in «TMP.SALDO > 0»"}},
        {5, {"L32 removed «n.situacao = 'I'»"}},
        {7, {"L181 '>=' to '>' in «C.DATA_DEVOLUCAO >= :data_base»"}},
    };
    for (const TabCase &c : tabCases()) {
        SCOPED_TRACE("tab " + std::to_string(c.tab));
        const auto mutants = statementMutants(*tabOf(c.tab).statement);
        std::set<std::string> survivors, generated;
        for (const StatementMutant &m : mutants) {
            generated.insert(m.description);
            bool killed = false;
            for (const Scenario &s : c.scenarios) {
                std::vector<std::string> rows;
                try {
                    rows = run(m.lines, c, s);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << m.description << " does not run: " << e.what();
                    killed = true;
                    break;
                }
                if (rows != sorted(s.rows)) {
                    killed = true;
                    break;
                }
            }
            if (!killed) survivors.insert(m.description);
        }
        EXPECT_GT(mutants.size(), 0u);
        if (auto it = mustExist.find(c.tab); it != mustExist.end()) {
            for (const std::string &d : it->second) {
                EXPECT_TRUE(generated.count(d)) << "not generated: " << d;
                EXPECT_FALSE(survivors.count(d)) << d;
            }
        }
        const auto eq = equivalentMutants().find(c.tab);
        for (const std::string &d : survivors)
            if (eq == equivalentMutants().end() || !eq->second.count(d)) ADD_FAILURE() << "survives: " << d;
        if (eq != equivalentMutants().end()) {
            for (const auto &[d, why] : eq->second) EXPECT_TRUE(survivors.count(d)) << "listed as equivalent but changes the rows: " << d;
        }
    }
}
