#include "server_objects.h"

#include <string>

namespace conferencia::server {

namespace {

// The server clock: the machine's UTC clock moved by the server's time zone
// and by an adjustable offset, whole seconds.
const std::string kServerNow =
    "SELECT datetime(CAST(strftime('%s', 'now') AS INTEGER)"
    " + coalesce(SRV_CFG.FUSO_HORARIO_MINUTOS, 0) * 60 + coalesce(SRV_CFG.AJUSTE_RELOGIO_SEGUNDOS, 0), 'unixepoch')"
    " FROM (SELECT 1) SRV_UM LEFT JOIN NORVA__CONFIGURACAO_SERVIDOR SRV_CFG LIMIT 1";

// What a receivable title still has open at a base date.
const std::string kValorAbertoReceber =
    "SELECT round(SRV_T.VALOR - coalesce((SELECT sum(SRV_R.VALOR_RECEBIDO)"
    " FROM NORVA_FIN__RECEBIMENTO_TITULO SRV_R"
    " WHERE SRV_R.SEQUENCIAL_TITULO_RECEBER = SRV_T.SEQUENCIAL_TITULO_RECEBER AND SRV_R.DATA <= $2), 0), 2)"
    " FROM NORVA_FIN__TITULO_RECEBER SRV_T WHERE SRV_T.SEQUENCIAL_TITULO_RECEBER = $1";

const std::string kValorAbertoPagar =
    "SELECT round(SRV_T.VALOR - coalesce((SELECT sum(SRV_P.VALOR_PAGO)"
    " FROM NORVA_FIN__PAGAMENTO_TITULO SRV_P"
    " WHERE SRV_P.SEQUENCIAL_TITULO_PAGAR = SRV_T.SEQUENCIAL_TITULO_PAGAR AND SRV_P.DATA <= $2), 0), 2)"
    " FROM NORVA_FIN__TITULO_PAGAR SRV_T WHERE SRV_T.SEQUENCIAL_TITULO_PAGAR = $1";

const std::string kBoletim = " FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV SRV_B WHERE SRV_B.ID_BOLETIM_OCORRENCIA_DEV = $1";

const std::string kRessarcidoDoBoletim =
    "coalesce((SELECT sum(SRV_RS.VALOR) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_RESSARC SRV_RS"
    " WHERE SRV_RS.ID_BOLETIM_OCORRENCIA_DEV = SRV_B.ID_BOLETIM_OCORRENCIA_DEV), 0)";

// Items count by weight in KG (or without unit), by quantity otherwise;
// with kind 'D' their value is converted by the bulletin's exchange rate.
const std::string kValorSaldoBoletim =
    "SELECT round(coalesce((SELECT sum(round(CASE WHEN coalesce(SRV_I.CODIGO_UNIDADE_MEDIDA, 'KG') = 'KG'"
    " THEN SRV_I.PESO ELSE SRV_I.QUANTIDADE END * SRV_I.VALOR_UNITARIO * 1.0"
    " / CASE WHEN $2 = 'D' AND SRV_B.TAXA_CAMBIO > 0 THEN SRV_B.TAXA_CAMBIO ELSE 1 END, 2))"
    " FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM SRV_I"
    " WHERE SRV_I.ID_BOLETIM_OCORRENCIA_DEV = SRV_B.ID_BOLETIM_OCORRENCIA_DEV), 0)"
    " + coalesce(SRV_B.VALOR_ADICIONAL, 0) - coalesce(SRV_B.VALOR_DESCONTO, 0) - " +
    kRessarcidoDoBoletim + ", 2)" + kBoletim;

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
    return {
        {"SYSDATE", 0, 0, kServerNow},
        {"NORVA.PKG_NORVA.GET_EMPRESA", 0, 0,
         "SELECT SRV_E.CODIGO_EMPRESA FROM NORVA__PKG_NORVA_ESTADO SRV_E LIMIT 1"},
        {"NORVA.PKG_ERRO.MENSAGEM_ERRO", 1, 1, "SRV_MENSAGEM_ERRO($1)"},
        {"NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 2, 2, kValorAbertoReceber},
        {"NORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", 2, 2, kValorAbertoPagar},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_ADICIONAL", 1, 1, "SELECT SRV_B.VALOR_ADICIONAL" + kBoletim},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_DESCONTO", 1, 1,
         "SELECT coalesce(SRV_B.VALOR_DESCONTO, 0)" + kBoletim},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_RESSARCIMENTO", 1, 1,
         "SELECT " + kRessarcidoDoBoletim + kBoletim},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_TAXA_CAMBIO_BO", 1, 1,
         "coalesce((SELECT CASE WHEN SRV_B.TAXA_CAMBIO > 0 THEN SRV_B.TAXA_CAMBIO ELSE 1 END" + kBoletim + "), 1)"},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO", 2, 2, kValorSaldoBoletim},
    };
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
