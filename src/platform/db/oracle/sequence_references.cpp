// NEXTVAL and CURRVAL of the server's sequences. Oracle takes one number per
// row however often the row names NEXTVAL (and gives CURRVAL of the same
// statement that number too), so each reference becomes a call that tells
// the server which statement and which of its references it is: the server
// starts a new row when a reference comes again.

#include <functional>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/statement_translator.h"

namespace conferencia::oracle {
namespace {

// A row holds at most this many references to one sequence (bits of the server's mask).
constexpr std::size_t kMaxSitesPerSequence = 63;

}  // namespace

bool StatementTranslator::isSequenceReference(const std::vector<std::uint32_t> &parts) const {
    return parts.size() >= 2 && parts.size() <= 3 && tokens_[parts.back()].kind == TokenKind::Word &&
           (equalsUpper(text(parts.back()), "NEXTVAL") || equalsUpper(text(parts.back()), "CURRVAL"));
}

void StatementTranslator::findSequenceSites(std::size_t begin, std::size_t end) {
    sequenceSites_.clear();
    // The statement's text (and where it stands in a block) tells one
    // statement from another.
    const std::size_t from = begin < tokens_.size() ? tokens_[begin].offset : sql_.size();
    const std::size_t to = end < tokens_.size() ? tokens_[end].offset : sql_.size();
    statementKey_ = static_cast<long long>((std::hash<std::string_view>{}(sql_.substr(from, to - from)) + from) >> 1);
    // name.NEXTVAL or schema.name.NEXTVAL, written without blanks between the parts.
    auto isNameToken = [&](std::size_t k) {
        return tokens_[k].kind == TokenKind::Word || tokens_[k].kind == TokenKind::QuotedIdentifier;
    };
    auto isDot = [&](std::size_t k) { return tokens_[k].kind == TokenKind::Symbol && text(static_cast<std::uint32_t>(k)) == "."; };
    for (std::size_t k = begin + 2; k < end; ++k) {
        const bool next = tokens_[k].kind == TokenKind::Word && equalsUpper(text(static_cast<std::uint32_t>(k)), "NEXTVAL");
        const bool current = tokens_[k].kind == TokenKind::Word && equalsUpper(text(static_cast<std::uint32_t>(k)), "CURRVAL");
        if ((!next && !current) || !isDot(k - 1) || !isNameToken(k - 2)) continue;
        std::vector<std::uint32_t> parts;
        if (k >= begin + 4 && isDot(k - 3) && isNameToken(k - 4)) parts.push_back(static_cast<std::uint32_t>(k - 4));
        parts.push_back(static_cast<std::uint32_t>(k - 2));
        const std::string name = upperName(parts);
        SequenceSites &sites = sequenceSites_[name];
        sites.tokens.push_back(static_cast<std::uint32_t>(k));
        sites.hasNext = sites.hasNext || next;
    }
}

void StatementTranslator::sequenceReference(const std::vector<std::uint32_t> &parts, std::string &out) {
    const std::vector<std::uint32_t> nameParts(parts.begin(), parts.end() - 1);
    const std::string name = upperName(nameParts);
    if (!catalog_.isSequence(name)) throw db::DbError::server(2289, "sequence does not exist: " + name);
    if (!sequencesAllowed_) throw db::DbError::server(2287, "sequence number not allowed here");
    if (sequenceConditional_)
        failToken(parts[0], "NEXTVAL e CURRVAL dentro de CASE, DECODE, NVL, NVL2, COALESCE ou NULLIF não são suportados");
    const auto found = sequenceSites_.find(name);
    const bool next = found != sequenceSites_.end() && found->second.hasNext;
    if (!next) {
        // Only a NEXTVAL written some other way than name.NEXTVAL escapes the
        // count of references; there is no such way.
        if (equalsUpper(text(parts.back()), "NEXTVAL")) failToken(parts[0], "NEXTVAL escrito com espaços entre as partes");
        out += "SRV_SEQUENCIA_ATUAL('" + name + "')";
        return;
    }
    const std::vector<std::uint32_t> &sites = found->second.tokens;
    std::size_t site = 0;
    while (site < sites.size() && sites[site] != parts.back()) ++site;
    if (sites.size() > kMaxSitesPerSequence) failToken(parts[0], "referências demais à mesma sequência numa instrução");
    out += "SRV_SEQUENCIA_PROXIMO('" + name + "', " + std::to_string(statementKey_) + ", " + std::to_string(site) + ", " +
           std::to_string(sites.size()) + ")";
}

}  // namespace conferencia::oracle
