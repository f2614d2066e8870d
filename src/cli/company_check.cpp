/*
 * Counts the rows of empresa with the given code and turns a zero count into a UsageError naming
 * that code.
 */
#include "cli/company_check.h"

#include <string>

#include "cli/arguments.h"
#include "data/shared_connection.h"
#include "platform/db/query.h"

namespace conferencia::cli {

void requireCompany(long long company) {
    db::Query q(data::kSharedConnectionName);
    q.setSqlText("select count(*) from norva_fis.empresa where codigo_empresa = :empresa");
    q.bindFloat("empresa", static_cast<double>(company));
    q.open();
    // An aggregate without group by yields one row even when nothing matches, so field 0 is there
    // to read.
    if (q.field(0).asInteger() == 0)
        throw UsageError("a empresa " + std::to_string(company) + " não existe no banco de dados");
}

}  // namespace conferencia::cli
