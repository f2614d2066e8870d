#include "server_objects.h"

#include <string>

#include "stored_functions.h"

namespace conferencia::server {

namespace {

// The server clock: the machine's UTC clock moved by the server's time zone
// and by an adjustable offset, whole seconds.
const std::string kServerNow =
    "SELECT datetime(CAST(strftime('%s', 'now') AS INTEGER)"
    " + coalesce(SRV_CFG.FUSO_HORARIO_MINUTOS, 0) * 60 + coalesce(SRV_CFG.AJUSTE_RELOGIO_SEGUNDOS, 0), 'unixepoch')"
    " FROM (SELECT 1) SRV_UM LEFT JOIN NORVA__CONFIGURACAO_SERVIDOR SRV_CFG LIMIT 1";

const std::string kInconsistenciaColunas =
    "INSERT INTO NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"
    " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, DATA_REGISTRO) ";

// Receivable titles and apportionment lines of a company issued on one day
// whose account is missing from the chart of accounts, and payable titles
// of that day without any apportionment line.
const std::string kEmissaoNoDia = " >= date($2) AND SRV_T.DATA_EMISSAO < date($2, '+1 day')";

const std::string kRegistraTitulosReceber =
    "SELECT count(SRV_CTB_REGISTRA(SRV_T.CODIGO_EMPRESA, SRV_T.DATA_EMISSAO, SRV_T.SEQUENCIAL_TITULO_RECEBER,"
    " 'TITULO A RECEBER', SRV_T.NUMERO_TITULO, 'Conta contábil ' || coalesce(SRV_T.CODIGO_EMPENHO, '(não informada)')"
    " || ' não encontrada no plano de contas.'))"
    " FROM NORVA_FIN__TITULO_RECEBER SRV_T WHERE SRV_T.CODIGO_EMPRESA = $1 AND SRV_T.DATA_EMISSAO" +
    kEmissaoNoDia +
    " AND NOT EXISTS (SELECT 1 FROM NORVA_FIS__CONTA_CONTABIL SRV_C WHERE SRV_C.CONTA = SRV_T.CODIGO_EMPENHO)";

const std::string kRegistraRateiosPagar =
    "SELECT count(SRV_CTB_REGISTRA(SRV_T.CODIGO_EMPRESA, SRV_T.DATA_EMISSAO, SRV_T.SEQUENCIAL_TITULO_PAGAR,"
    " 'TITULO A PAGAR', SRV_T.NUMERO_TITULO, 'Rateio com conta contábil ' || coalesce(SRV_L.CODIGO_EMPENHO,"
    " '(não informada)') || ' não encontrada no plano de contas.'))"
    " FROM NORVA_FIN__TITULO_PAGAR SRV_T JOIN NORVA_FIN__CUSTO_TITULO_PAGAR SRV_L"
    " ON SRV_L.SEQUENCIAL_TITULO_PAGAR = SRV_T.SEQUENCIAL_TITULO_PAGAR"
    " WHERE SRV_T.CODIGO_EMPRESA = $1 AND SRV_T.DATA_EMISSAO" +
    kEmissaoNoDia +
    " AND NOT EXISTS (SELECT 1 FROM NORVA_FIS__CONTA_CONTABIL SRV_C WHERE SRV_C.CONTA = SRV_L.CODIGO_EMPENHO)";

const std::string kRegistraPagarSemRateio =
    "SELECT count(SRV_CTB_REGISTRA(SRV_T.CODIGO_EMPRESA, SRV_T.DATA_EMISSAO, SRV_T.SEQUENCIAL_TITULO_PAGAR,"
    " 'TITULO A PAGAR', SRV_T.NUMERO_TITULO, 'Título sem rateio de custo: nenhuma conta contábil a debitar.'))"
    " FROM NORVA_FIN__TITULO_PAGAR SRV_T WHERE SRV_T.CODIGO_EMPRESA = $1 AND SRV_T.DATA_EMISSAO" +
    kEmissaoNoDia +
    " AND NOT EXISTS (SELECT 1 FROM NORVA_FIN__CUSTO_TITULO_PAGAR SRV_L"
    " WHERE SRV_L.SEQUENCIAL_TITULO_PAGAR = SRV_T.SEQUENCIAL_TITULO_PAGAR)";

}  // namespace

std::vector<oracle::FunctionDef> serverFunctionDefinitions() {
    std::vector<oracle::FunctionDef> functions = {
        {"SYSDATE", 0, 0, kServerNow},
        // The session's user (NULL on a connection that did not log in).
        {"USER", 0, 0, "SELECT SRV_U.NOME FROM NORVA__USUARIO_SESSAO SRV_U LIMIT 1"},
        {"UID", 0, 0, "SELECT SRV_U.ID FROM NORVA__USUARIO_SESSAO SRV_U LIMIT 1"},
        {"NORVA.PKG_NORVA.GET_EMPRESA", 0, 0,
         "SELECT SRV_E.CODIGO_EMPRESA FROM NORVA__PKG_NORVA_ESTADO SRV_E LIMIT 1"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", 1, 1, "SRV_MENSAGEM_ERRO($1)"},
    };
    // Those called once per row of a statement are C functions with
    // statements of their own (stored_functions.h).
    for (const StoredFunction &f : storedFunctions())
        functions.push_back({f.catalogName, f.arguments, f.arguments, storedFunctionCall(f)});
    return functions;
}

std::vector<oracle::ProcedureDef> serverProcedureDefinitions() {
    return {
        {"NORVA.PKG_NORVA.SET_EMPRESA", 1, 1,
         {"DELETE FROM NORVA__PKG_NORVA_ESTADO",
          "INSERT INTO NORVA__PKG_NORVA_ESTADO (CODIGO_EMPRESA) VALUES ($1)"}},
        {"NORVA.SET_NLS_PARAMETERS", 0, 0,
         {"DELETE FROM NORVA__NLS_SESSAO",
          "INSERT INTO NORVA__NLS_SESSAO (PARAMETRO, VALOR) VALUES ('NLS_LANGUAGE', 'BRAZILIAN PORTUGUESE'),"
          " ('NLS_TERRITORY', 'BRAZIL'), ('NLS_DATE_FORMAT', 'DD/MM/YYYY'), ('NLS_NUMERIC_CHARACTERS', ',.')",
          // The conversions read the settings from the connection's memory.
          "SELECT ORA_NLS_SET(SRV_N.PARAMETRO, SRV_N.VALOR) FROM NORVA__NLS_SESSAO SRV_N"}},
        {"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0,
         {"DELETE FROM NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO",
          kInconsistenciaColunas +
              "SELECT json_extract(SRV_P.value, '$.codigo_empresa'), json_extract(SRV_P.value, '$.data'),"
              " json_extract(SRV_P.value, '$.chave'), json_extract(SRV_P.value, '$.especie'),"
              " json_extract(SRV_P.value, '$.documento'), json_extract(SRV_P.value, '$.descricao_erro'), (" +
              kServerNow + ") FROM json_each(SRV_CTB_PENDENTES()) SRV_P ORDER BY SRV_P.key"}},
        {"NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0, {"SELECT SRV_CTB_LIMPA()"}},
        {"NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA", 2, 2,
         {"SELECT SRV_CTB_LIMPA()", kRegistraTitulosReceber, kRegistraRateiosPagar, kRegistraPagarSemRateio,
          "SELECT SRV_CTB_VERIFICA()"}},
    };
}

}  // namespace conferencia::server
