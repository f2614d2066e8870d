#include "platform/db/oracle/translator.h"

#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {

TranslatedStatement translate(std::string_view oracleSql, const ServerCatalog &catalog, TranslationOptions options) {
    return StatementTranslator(oracleSql, catalog, options).run();
}

}  // namespace conferencia::oracle
