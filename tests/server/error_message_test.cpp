// norva.pkg_erro.mensagem_erro: server error texts as user messages.

#include <gtest/gtest.h>

#include "server/error_message.h"
#include "template_runner.h"

namespace conferencia::server::testing {
namespace {

// Checks the translation of server error texts into messages for the user, directly in C++ and
// through the stored function that SQL calls. A table pairs raw texts with the exact result
// expected, and one test passes every pair to translateServerError(). The other test calls the
// stored function on a database connection, where missing and empty input must both give null.
struct Case {
    const char *name;
    const char *raw;
    const char *expected;
};

const Case kCases[] = {
    {"TableMissing", "ORA-00942: table or view does not exist", "Tabela ou visão inexistente."},
    {"InvalidIdentifierNamesIt", "ORA-00904: \"T\".\"XPTO\": invalid identifier",
     "Identificador inválido: \"T\".\"XPTO\"."},
    {"DivisionByZero", "ORA-01476: divisor is equal to zero", "Divisão por zero."},
    {"InvalidLogin", "ORA-01017: invalid username/password; logon denied",
     "Usuário ou senha inválidos; acesso negado."},
    {"RolePasswordNamesTheRole", "ORA-01979: missing or invalid password for role 'NORVA_USER'",
     "Senha do papel NORVA_USER ausente ou inválida."},
    {"UniqueConstraint", "ORA-00001: unique constraint (NORVA_FIN.PK_TITULO) violated",
     "Registro duplicado: já existe um registro com esta chave."},
    {"CannotInsertNull", "ORA-01400: cannot insert NULL into (\"NORVA_FIN\".\"CLIENTE\".\"RAZAO_SOCIAL\")",
     "Não é possível gravar um valor vazio em campo obrigatório: \"NORVA_FIN\".\"CLIENTE\".\"RAZAO_SOCIAL\"."},
    {"ParentMissing", "ORA-02291: integrity constraint (X.FK) violated - parent key not found",
     "Violação de integridade: o registro relacionado não foi encontrado."},
    {"ChildrenExist", "ORA-02292: integrity constraint (X.FK) violated - child record found",
     "Violação de integridade: existem registros dependentes deste registro."},
    {"CorruptBlockOfTheServer", "ORA-01578: ORACLE data block corrupted (file # 7, block # 12698)",
     "Bloco de dados corrompido: file # 7, block # 12698."},
    {"DamagedEmbeddedFileKeepsItsPath",
     "ORA-01578: ORACLE data block corrupted (o arquivo de banco de dados /d/erp.db está danificado ou truncado: "
     "database disk image is malformed)",
     "Bloco de dados corrompido: o arquivo de banco de dados /d/erp.db está danificado ou truncado: database disk "
     "image is malformed."},
    {"ReadOnlyDatabase", "ORA-16000: database or pluggable database open for read-only access",
     "O banco de dados está aberto somente para leitura: não é possível gravar nele; nada foi alterado."},
    {"ApplicationErrorShowsItsOwnText", "ORA-20001: Título já baixado.", "Título já baixado."},
    {"LastApplicationCode", "ORA-20999: Fim da faixa", "Fim da faixa"},
    {"UnknownCodeLosesOnlyThePrefix", "ORA-12345: something odd", "something odd"},
    {"OnlyTheFirstOraLineCounts",
     "ORA-20050: Saldo insuficiente.\nORA-06512: at \"NORVA_FIN.PKG_X\", line 10\nwhile executing select 1",
     "Saldo insuficiente."},
    {"ContextBeforeTheOraLineIsDropped", "Erro ao gravar\r\nORA-01476: divisor is equal to zero\r\n",
     "Divisão por zero."},
    {"TextWithoutCodeStaysAsItIs", "Arquivo não encontrado", "Arquivo não encontrado"},
    {"NotQuiteACode", "ORA-12: curto", "ORA-12: curto"},
    {"Empty", "", ""},
};

TEST(ErrorMessageTest, TranslatesServerErrors) {
    for (const auto &c : kCases) {
        // Names the case in a failure report, as the loop runs them all in one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translateServerError(c.raw), c.expected);
    }
}

TEST(ErrorMessageTest, ServerFunctionGivesTheSameTextAndNullForEmpty) {
    TestConnection conn;
    const char *name = "NORVA.PKG_ERRO.MENSAGEM_ERRO";
    // The argument is an SQL expression, not a value: char(10) makes the line break, and the
    // context after it must disappear from the result.
    EXPECT_EQ(conn.callText(name, {"'ORA-01476: divisor is equal to zero' || char(10) || 'contexto'"}),
              "Divisão por zero.");
    // Null goes in and comes out as no value, whereas translateServerError() returns empty text
    // for empty text.
    EXPECT_EQ(conn.callText(name, {"NULL"}), std::nullopt);
    EXPECT_EQ(conn.callText(name, {"''"}), std::nullopt) << "the server has no empty text";
}

}  // namespace
}  // namespace conferencia::server::testing
