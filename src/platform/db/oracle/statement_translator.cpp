#include "platform/db/oracle/statement_translator.h"

#include "platform/db/db_error.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/tokenizer.h"

namespace conferencia::oracle {

StatementTranslator::StatementTranslator(std::string_view sql, const ServerCatalog &catalog, TranslationOptions options)
    : sql_(sql), catalog_(catalog), tokens_(tokenize(sql)), decimal_(options.decimalArithmetic) {}

namespace {

bool wordIs(std::string_view sql, const Token &t, std::string_view upper) {
    return t.kind == TokenKind::Word && equalsUpper(sql.substr(t.offset, t.length), upper);
}

}  // namespace

TranslatedStatement StatementTranslator::run() {
    std::size_t begin = 0;
    std::size_t end = tokens_.size();
    while (begin < end && isTrivia(tokens_[begin])) ++begin;
    while (end > begin && isTrivia(tokens_[end - 1])) --end;
    if (begin == end) throw db::DbError(db::ErrorCategory::Translation, 0, "não é possível traduzir a instrução: ela está vazia");

    TranslatedStatement result;
    const Token &first = tokens_[begin];
    if (wordIs(sql_, first, "BEGIN")) {
        result.kind = TranslatedStatement::Kind::Block;
        translateBlock(begin, end, result);
    } else if (wordIs(sql_, first, "MERGE")) {
        // Its steps run as a block: all or nothing, their rows counted together.
        result.kind = TranslatedStatement::Kind::Block;
        checkQuotedNames();
        translateMerge(0, tokens_.size(), result.steps);
    } else if (wordIs(sql_, first, "SET")) {
        result.kind = TranslatedStatement::Kind::SetRole;
        translateSetRole(begin, end, result);
    } else {
        if (wordIs(sql_, first, "SELECT") || wordIs(sql_, first, "WITH")) result.kind = TranslatedStatement::Kind::Query;
        else if (wordIs(sql_, first, "INSERT") || wordIs(sql_, first, "UPDATE") || wordIs(sql_, first, "DELETE"))
            result.kind = TranslatedStatement::Kind::Dml;
        else
            failToken(static_cast<std::uint32_t>(begin), "tipo de instrução não suportado");
        checkQuotedNames();
        // Leading and trailing comments stay with the statement (the lookup
        // marker lines stand after the query).
        result.steps.push_back(translateSql(0, tokens_.size()));
    }
    result.parameterNames = std::move(parameterNames_);
    if (result.kind == TranslatedStatement::Kind::Query) result.resultColumns = std::move(resultColumns_);
    return result;
}

std::size_t StatementTranslator::endBeforeSemicolon(std::size_t begin, std::size_t end) const {
    std::size_t first = begin;
    while (first < end && isTrivia(tokens_[first])) ++first;
    std::size_t last = end;
    while (last > first && isTrivia(tokens_[last - 1])) --last;
    // A trailing ";" of a single statement is left out; it would start a second, empty statement.
    if (last > first && tokens_[last - 1].kind == TokenKind::Symbol && text(static_cast<std::uint32_t>(last - 1)) == ";")
        return last - 1;
    return end;
}

std::string StatementTranslator::translateSql(std::size_t begin, std::size_t end) {
    end = endBeforeSemicolon(begin, end);

    findSequenceSites(begin, end);
    // The types found belong to the items of one statement.
    subqueryColumnTypes_.clear();
    const std::vector<Item> items = buildItems(sql_, tokens_, begin, end);
    std::string out;
    out.reserve((sql_.size() * 5) / 4 + 64);
    const Items all(items);
    const std::size_t s = nextSignificant(all, 0);
    if (s < all.size() && (isWord(all[s], "SELECT") || isWord(all[s], "WITH"))) {
        topQuery_ = true;
        query(all, out);
    } else {
        translateDml(all, out);
    }
    return out;
}

void StatementTranslator::translateDml(Items items, std::string &out) {
    const std::size_t s = nextSignificant(items, 0);
    if (s >= items.size()) return;
    for (std::size_t i = 0; i < s; ++i) emitToken(items[i], out);
    const Item &verb = items[s];
    if (isWord(verb, "DELETE")) {
        // Oracle lets DELETE go without FROM; SQLite needs it.
        out += "DELETE FROM";
        std::size_t rest = s + 1;
        const std::size_t n = nextSignificant(items, rest);
        if (n < items.size() && isWord(items[n], "FROM")) rest = n + 1;
        if (rest < items.size() && !isTriviaItem(items[rest])) out += ' ';
        if (!rownumDelete(items.subspan(rest), out)) expression(items.subspan(rest), out);
    } else if (isWord(verb, "UPDATE")) {
        out += "UPDATE";
        if (!checkedUpdate(items.subspan(s + 1), out)) expression(items.subspan(s + 1), out);
    } else if (isWord(verb, "INSERT")) {
        out += "INSERT";
        const std::size_t into = nextSignificant(items, s + 1);
        if (into >= items.size() || !isWord(items[into], "INTO")) fail(verb, "INSERT sem INTO");
        for (std::size_t k = s + 1; k <= into; ++k) emitToken(items[k], out);
        std::size_t i = nextSignificant(items, into + 1);
        if (i >= items.size() || !isName(items[i])) fail(items[into], "INSERT sem a tabela");
        for (std::size_t k = into + 1; k < i; ++k) emitToken(items[k], out);
        std::vector<std::uint32_t> parts;
        i = chainAt(items, i, parts);
        std::string table;
        identifierChain(parts, table);
        out += table;
        if (!checkedInsertValues(items.subspan(i), table, out)) {
            // A table the server does not have, or a shape the checks do not
            // take: the engine's own error.
            std::size_t select = i;
            while (select < items.size() && !isWord(items[select], "SELECT") && !isWord(items[select], "WITH")) ++select;
            {
                const FlagScope values(sequencesAllowed_, select == items.size());
                expression(items.subspan(i, select - i), out);
            }
            if (select < items.size()) query(items.subspan(select), out);
        }
    } else {
        fail(verb, "tipo de instrução não suportado");
    }
}

void StatementTranslator::translateBlock(std::size_t begin, std::size_t end, TranslatedStatement &result) {
    // BEGIN stmt; stmt; END;  -- the last END closes the block, any earlier
    // one belongs to a CASE inside a statement.
    std::size_t last = end;
    if (tokens_[last - 1].kind == TokenKind::Symbol && text(static_cast<std::uint32_t>(last - 1)) == ";") --last;
    while (last > begin && isTrivia(tokens_[last - 1])) --last;
    if (last <= begin + 1 || !wordIs(sql_, tokens_[last - 1], "END"))
        failToken(static_cast<std::uint32_t>(begin), "bloco sem END");
    const std::size_t bodyEnd = last - 1;

    std::size_t stmtBegin = begin + 1;
    for (std::size_t i = begin + 1; i <= bodyEnd; ++i) {
        const bool atEnd = i == bodyEnd;
        if (!atEnd && !(tokens_[i].kind == TokenKind::Symbol && text(static_cast<std::uint32_t>(i)) == ";")) continue;
        std::size_t s = stmtBegin;
        while (s < i && isTrivia(tokens_[s])) ++s;
        if (s == i) {
            if (atEnd) break;
            failToken(static_cast<std::uint32_t>(i), "instrução vazia no bloco");
        }
        if (atEnd) failToken(static_cast<std::uint32_t>(s), "instrução do bloco sem \";\"");
        const Token &first = tokens_[s];
        if (wordIs(sql_, first, "NULL")) {
            // PL/SQL's empty statement.
        } else if (wordIs(sql_, first, "DELETE") || wordIs(sql_, first, "INSERT") || wordIs(sql_, first, "UPDATE")) {
            result.steps.push_back(translateSql(s, i));
        } else if (wordIs(sql_, first, "MERGE")) {
            translateMerge(s, i, result.steps);
        } else if (first.kind == TokenKind::Word) {
            translateProcedureCall(s, i, result);
        } else {
            failToken(static_cast<std::uint32_t>(s), "instrução não suportada num bloco");
        }
        stmtBegin = i + 1;
    }
}

void StatementTranslator::translateProcedureCall(std::size_t begin, std::size_t end, TranslatedStatement &result) {
    subqueryColumnTypes_.clear();
    const std::vector<Item> items = buildItems(sql_, tokens_, begin, end);
    const Items all(items);
    std::vector<std::uint32_t> parts;
    std::size_t i = chainAt(all, 0, parts);
    const std::string name = upperName(parts);
    const Item *args = nullptr;
    i = nextSignificant(all, i);
    if (i < all.size() && all[i].kind == Item::Kind::Paren) {
        args = &all[i];
        i = nextSignificant(all, i + 1);
    }
    if (i < all.size()) fail(all[i], "instrução não suportada num bloco");

    const TextPosition pos = positionOf(sql_, tokens_[begin].offset);
    const std::string where = "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) + ":\n";
    const ProcedureDef *def = catalog_.procedure(name);
    if (!def) throw db::DbError::server(6550, where + "PLS-00201: identifier '" + name + "' must be declared");

    const std::vector<std::string> values = args ? translatedArguments(*args) : std::vector<std::string>{};
    const int count = static_cast<int>(values.size());
    if (count < def->minArgs || count > def->maxArgs)
        throw db::DbError::server(6550, where + "PLS-00306: wrong number or types of arguments in call to '" +
                                            std::string(text(parts.back())) + "'");
    for (const std::string &step : def->sqlSteps) {
        std::string out;
        for (std::size_t k = 0; k < step.size(); ++k) {
            if (step[k] == '$' && k + 1 < step.size() && step[k + 1] >= '1' && step[k + 1] <= '9') {
                const auto n = static_cast<std::size_t>(step[k + 1] - '1');
                out += n < values.size() ? "(" + values[n] + ")" : std::string("NULL");
                ++k;
            } else {
                out += step[k];
            }
        }
        result.steps.push_back(std::move(out));
    }
}

void StatementTranslator::translateSetRole(std::size_t begin, std::size_t end, TranslatedStatement &result) {
    // The password never appears in an error message, so errors here name
    // only the line and column.
    std::vector<std::size_t> words;
    for (std::size_t i = begin; i < end; ++i)
        if (!isTrivia(tokens_[i])) words.push_back(i);
    if (!words.empty() && tokens_[words.back()].kind == TokenKind::Symbol && text(static_cast<std::uint32_t>(words.back())) == ";")
        words.pop_back();
    auto failHere = [&](std::size_t tokenIndex) {
        const TextPosition p = positionOf(sql_, tokens_[tokenIndex].offset);
        throw db::DbError(db::ErrorCategory::Translation, 0,
                          "não é possível traduzir a instrução: só SET ROLE nome IDENTIFIED BY \"senha\" é suportado (linha " +
                              std::to_string(p.line) + ", coluna " + std::to_string(p.column) + ")");
    };
    if (words.size() != 6) failHere(words.size() > 1 ? words[1] : begin);
    const Token &pwd = tokens_[words[5]];
    if (!wordIs(sql_, tokens_[words[1]], "ROLE")) failHere(words[1]);
    if (tokens_[words[2]].kind != TokenKind::Word) failHere(words[2]);
    if (!wordIs(sql_, tokens_[words[3]], "IDENTIFIED")) failHere(words[3]);
    if (!wordIs(sql_, tokens_[words[4]], "BY")) failHere(words[4]);
    if (pwd.kind != TokenKind::QuotedIdentifier && pwd.kind != TokenKind::Word) failHere(words[5]);
    result.roleName = toUpper(text(static_cast<std::uint32_t>(words[2])));
    std::string_view password = text(static_cast<std::uint32_t>(words[5]));
    if (pwd.kind == TokenKind::QuotedIdentifier) password = password.substr(1, password.size() - 2);
    result.rolePassword = std::string(password);
}

// ---- helpers

bool StatementTranslator::isName(const Item &item) const {
    return item.kind == Item::Kind::Token &&
           (tokens_[item.first].kind == TokenKind::Word || tokens_[item.first].kind == TokenKind::QuotedIdentifier);
}

bool StatementTranslator::isSubquery(const Item &item) const {
    if (item.kind != Item::Kind::Paren) return false;
    const Items inner(item.children);
    const std::size_t s = nextSignificant(inner, 0);
    return s < inner.size() && (isWord(inner[s], "SELECT") || isWord(inner[s], "WITH"));
}

bool StatementTranslator::isJoinMark(const Item &item) const {
    if (item.kind != Item::Kind::Paren) return false;
    const Items inner = trimmed(item.children);
    return inner.size() == 1 && isSymbol(inner[0], "+");
}

std::size_t StatementTranslator::nextSignificant(Items items, std::size_t i) const {
    while (i < items.size() && isTriviaItem(items[i])) ++i;
    return i;
}

Items StatementTranslator::trimmed(Items items) const {
    std::size_t b = 0;
    std::size_t e = items.size();
    while (b < e && isTriviaItem(items[b])) ++b;
    while (e > b && isTriviaItem(items[e - 1])) --e;
    return items.subspan(b, e - b);
}

std::vector<Items> StatementTranslator::splitTopLevel(Items items, std::string_view symbol) const {
    std::vector<Items> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (isSymbol(items[i], symbol)) {
            parts.push_back(items.subspan(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(items.subspan(start));
    return parts;
}

std::size_t StatementTranslator::chainAt(Items items, std::size_t i, std::vector<std::uint32_t> &parts) const {
    parts.clear();
    parts.push_back(items[i].first);
    ++i;
    while (i + 1 < items.size() && isSymbol(items[i], ".") && isName(items[i + 1])) {
        parts.push_back(items[i + 1].first);
        i += 2;
    }
    return i;
}

std::string StatementTranslator::upperName(const std::vector<std::uint32_t> &parts) const {
    std::string name;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) name += '.';
        std::string_view part = text(parts[k]);
        if (tokens_[parts[k]].kind == TokenKind::QuotedIdentifier) name += part.substr(1, part.size() - 2);
        else appendUpper(name, part);
    }
    return name;
}

void StatementTranslator::fail(const Item &at, std::string_view what) const { failToken(at.first, what); }

void StatementTranslator::failToken(std::uint32_t token, std::string_view what) const {
    failAt(sql_, tokens_[token].offset, what);
}

StatementTranslator::Descent::Descent(StatementTranslator &t, const Item &at) : t_(t) {
    // Each item level costs at most two levels here (a bracket, then the
    // query or call inside it).
    if (t_.depth_ >= 2 * kMaxNestingDepth + 8) t_.fail(at, "instrução aninhada em níveis demais");
    ++t_.depth_;
}

int StatementTranslator::parameterNumber(std::string_view name) {
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::size_t k = 0; k < parameterNames_.size(); ++k)
        if (parameterNames_[k] == lower) return static_cast<int>(k + 1);
    parameterNames_.push_back(std::move(lower));
    return static_cast<int>(parameterNames_.size());
}

}  // namespace conferencia::oracle
