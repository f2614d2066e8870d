#include "platform/db/sqlite/oracle/translator.h"

#include "platform/db/sqlite/oracle/statement_translator.h"

namespace conferencia::oracle {

TranslatedStatement translate(std::string_view oracleSql, const ServerCatalog &catalog) {
    return StatementTranslator(oracleSql, catalog).run();
}

}  // namespace conferencia::oracle
