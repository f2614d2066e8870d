#pragma once
// A server catalog for the translation tests: the ERP's schemas, physical
// names SCHEMA__TABLE, and a few functions and procedures over test tables.

#include <map>
#include <string>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::oracle::test {

class FakeCatalog : public ServerCatalog {
public:
    FakeCatalog() {
        addFunction("NORVA.PKG_NORVA.GET_EMPRESA", 0, 0, "SELECT SRV_S.EMPRESA FROM NORVA__SESSAO SRV_S");
        addFunction("NORVA.PKG_ERRO.MENSAGEM_ERRO", 1, 1, "'Erro: ' || $1");
        addFunction("SYSDATE", 0, 0, "SELECT SRV_S.AGORA FROM NORVA__SESSAO SRV_S");
        addFunction("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", 2, 2,
                    "SELECT SRV_T.VALOR FROM NORVA_FIN__TITULO_RECEBER SRV_T "
                    "WHERE SRV_T.SEQUENCIAL_TITULO_RECEBER = $1 AND $2 IS NOT NULL");
        addFunction("NORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", 2, 2,
                    "SELECT SRV_T.VALOR / 2 FROM NORVA_FIN__TITULO_PAGAR SRV_T "
                    "WHERE SRV_T.SEQUENCIAL_TITULO_PAGAR = $1 AND $2 IS NOT NULL");
        for (const char *name : {"VALOR_TAXA_CAMBIO_BO", "VALOR_ADICIONAL", "VALOR_DESCONTO", "VALOR_RESSARCIMENTO"})
            addFunction(std::string("NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.") + name, 1, 1, "1 + 0 * $1");
        addFunction("NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO", 2, 2, "10 + 0 * $1");

        addProcedure("NORVA.PKG_NORVA.SET_EMPRESA", 1, 1, {"UPDATE NORVA__SESSAO SET EMPRESA = $1"});
        addProcedure("NORVA.SET_NLS_PARAMETERS", 0, 0, {});
        addProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0,
                     {"INSERT INTO NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO) "
                      "VALUES (1, 'gravada')"});
        addProcedure("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0,
                     {"UPDATE NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO SET DESCRICAO_ERRO = 'zerada'"});
    }

    void addFunction(const std::string &name, int minArgs, int maxArgs, const std::string &sql) {
        functions_[name] = FunctionDef{name, minArgs, maxArgs, sql};
    }
    void addProcedure(const std::string &name, int minArgs, int maxArgs, std::vector<std::string> steps) {
        procedures_[name] = ProcedureDef{name, minArgs, maxArgs, std::move(steps)};
    }
    void removeFunction(const std::string &name) { functions_.erase(name); }

    bool isSchema(std::string_view upperName) const override {
        return upperName == "NORVA" || upperName == "NORVA_FIN" || upperName == "NORVA_FIS" ||
               upperName == "NORVA_GER" || upperName == "NORVA_MAT" || upperName == "NORVA_VEN";
    }
    std::string physicalTable(std::string_view schema, std::string_view table) const override {
        if (table.starts_with("NAO_EXISTE")) return {};
        return std::string(schema) + "__" + std::string(table);
    }
    const FunctionDef *function(std::string_view name) const override {
        const auto it = functions_.find(std::string(name));
        return it == functions_.end() ? nullptr : &it->second;
    }
    /// Columns named DATA or DATA_... are dates, VALOR..., CODIGO_EMPRESA and
    /// SEQUENCIAL_... numbers, a few names text; the rest Unknown.
    ValueType columnType(std::string_view column) const override {
        if (column == "DATA" || column.starts_with("DATA_")) return ValueType::Date;
        if (column.starts_with("VALOR") || column == "CODIGO_EMPRESA" || column.starts_with("SEQUENCIAL_"))
            return ValueType::Number;
        if (column == "RAZAO_SOCIAL" || column == "DESCRICAO" || column == "ORIGEM" || column == "NAME")
            return ValueType::Text;
        return ValueType::Unknown;
    }
    const ProcedureDef *procedure(std::string_view name) const override {
        const auto it = procedures_.find(std::string(name));
        return it == procedures_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, FunctionDef> functions_;
    std::map<std::string, ProcedureDef> procedures_;
};

}  // namespace conferencia::oracle::test
