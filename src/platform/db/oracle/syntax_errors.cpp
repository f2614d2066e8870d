#include "platform/db/oracle/syntax_errors.h"

#include <array>
#include <string>
#include <vector>

#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/tokenizer.h"

namespace conferencia::oracle {
namespace {

// Oracle SQL's reserved words (SQL Language Reference, "Oracle SQL Reserved
// Words"): none of them is a name, so none is an alias.
constexpr std::array kReserved = {
    "ACCESS",    "ADD",      "ALL",        "ALTER",     "AND",        "ANY",       "AS",         "ASC",
    "AUDIT",     "BETWEEN",  "BY",         "CHAR",      "CHECK",      "CLUSTER",   "COLUMN",     "COMMENT",
    "COMPRESS",  "CONNECT",  "CREATE",     "CURRENT",   "DATE",       "DECIMAL",   "DEFAULT",    "DELETE",
    "DESC",      "DISTINCT", "DROP",       "ELSE",      "EXCLUSIVE",  "EXISTS",    "FILE",       "FLOAT",
    "FOR",       "FROM",     "GRANT",      "GROUP",     "HAVING",     "IDENTIFIED", "IMMEDIATE", "IN",
    "INCREMENT", "INDEX",    "INITIAL",    "INSERT",    "INTEGER",    "INTERSECT", "INTO",       "IS",
    "LEVEL",     "LIKE",     "LOCK",       "LONG",      "MAXEXTENTS", "MINUS",     "MLSLABEL",   "MODE",
    "MODIFY",    "NOAUDIT",  "NOCOMPRESS", "NOT",       "NOWAIT",     "NULL",      "NUMBER",     "OF",
    "OFFLINE",   "ON",       "ONLINE",     "OPTION",    "OR",         "ORDER",     "PCTFREE",    "PRIOR",
    "PUBLIC",    "RAW",      "RENAME",     "RESOURCE",  "REVOKE",     "ROW",       "ROWID",      "ROWNUM",
    "ROWS",      "SELECT",   "SESSION",    "SET",       "SHARE",      "SIZE",      "SMALLINT",   "START",
    "SUCCESSFUL", "SYNONYM", "SYSDATE",    "TABLE",     "THEN",       "TO",        "TRIGGER",    "UID",
    "UNION",     "UNIQUE",   "UPDATE",     "USER",      "VALIDATE",   "VALUES",    "VARCHAR",    "VARCHAR2",
    "VIEW",      "WHENEVER", "WHERE",      "WITH",
};

// Reserved words that stand for a value (DEFAULT in VALUES and SET).
constexpr std::array kValueWords = {"NULL", "USER", "UID", "SYSDATE", "ROWNUM", "ROWID", "LEVEL", "DEFAULT"};

// Words that begin a clause or a construct after a table or an expression:
// never an alias. Those of constructs the check does not follow make it
// give up (the translation names them).
constexpr std::array kClauseWords = {"JOIN",   "INNER",   "LEFT",     "RIGHT",     "FULL",  "CROSS",  "NATURAL",
                                     "OUTER",  "FETCH",   "OFFSET",   "PIVOT",     "UNPIVOT", "MODEL", "WINDOW",
                                     "SAMPLE", "PARTITION", "VERSIONS", "EXCEPT",  "RETURNING", "RETURN", "LOG",
                                     "APPLY",  "MATCH_RECOGNIZE", "USING", "SIBLINGS", "NOCYCLE", "BULK", "KEEP",
                                     "AT",     "COLLATE"};
constexpr std::array kUnfollowed = {"PIVOT",  "UNPIVOT",   "MODEL",  "WINDOW", "SAMPLE", "PARTITION", "VERSIONS",
                                    "EXCEPT", "RETURNING", "RETURN", "LOG",    "APPLY",  "MATCH_RECOGNIZE",
                                    "FOR",    "INTO",      "BULK",   "AS",     "FETCH",  "OFFSET", "OUTER", "KEEP",
                                    "AT",     "COLLATE"};

// The first words of Oracle's SQL statements the dialect does not take:
// each is a statement Oracle knows, refused by the translation by name.
constexpr std::array kOtherStatements = {
    "ADMINISTER", "ALTER",    "ANALYZE", "ASSOCIATE", "AUDIT",    "CALL",     "COMMENT", "COMMIT",
    "CREATE",     "DECLARE",  "DISASSOCIATE", "DROP", "EXPLAIN",  "FLASHBACK", "GRANT",  "LOCK",
    "MERGE",      "NOAUDIT",  "PURGE",   "RENAME",    "REVOKE",   "ROLLBACK", "SAVEPOINT", "TRUNCATE",
    "BEGIN",      "SET",
};

template <std::size_t N>
bool among(std::string_view upper, const std::array<const char *, N> &words) {
    for (const char *w : words)
        if (upper == w) return true;
    return false;
}

// The check could not follow the statement: it says nothing.
struct Unsure {};

class Checker {
public:
    explicit Checker(std::string_view sql) : sql_(sql) {
        for (const Token &t : tokenize(sql))
            if (!isTrivia(t)) tokens_.push_back(t);
        // A trailing ";" ends the one statement, as the translation takes it.
        if (!tokens_.empty() && isSymbol(tokens_.size() - 1, ";")) tokens_.pop_back();
        end_ = tokens_.empty() ? sql.size() : tokens_.back().offset + tokens_.back().length;
    }

    void statement() {
        if (tokens_.empty()) throw Unsure{};
        // "A""B": a doubled quote inside a quoted name, the translation's to judge.
        for (std::size_t i = 0; i + 1 < tokens_.size(); ++i)
            if (tokens_[i].kind == TokenKind::QuotedIdentifier && tokens_[i + 1].kind == TokenKind::QuotedIdentifier &&
                tokens_[i + 1].offset == tokens_[i].offset + tokens_[i].length)
                throw Unsure{};
        const Token &first = tokens_[0];
        const std::string word = first.kind == TokenKind::Word ? upper(0) : std::string();
        if (word == "SELECT" || word == "WITH" || isSymbol(0, "(")) {
            queryExpression();
        } else if (word == "INSERT") {
            insert();
        } else if (word == "UPDATE") {
            update();
        } else if (word == "DELETE") {
            remove();
        } else if (!word.empty() && among(word, kOtherStatements)) {
            throw Unsure{};
        } else {
            error(900, "invalid SQL statement", 0);
        }
        expectEnd();
    }

private:
    // ---- tokens
    bool atEnd() const { return p_ >= tokens_.size(); }
    std::string_view text(std::size_t i) const { return sql_.substr(tokens_[i].offset, tokens_[i].length); }
    std::string upper(std::size_t i) const { return toUpper(text(i)); }
    bool isSymbol(std::size_t i, std::string_view s) const {
        return i < tokens_.size() && tokens_[i].kind == TokenKind::Symbol && text(i) == s;
    }
    bool isWord(std::size_t i, std::string_view upperWord) const {
        return i < tokens_.size() && tokens_[i].kind == TokenKind::Word && equalsUpper(text(i), upperWord);
    }
    bool sym(std::string_view s) const { return isSymbol(p_, s); }
    bool word(std::string_view w) const { return isWord(p_, w); }
    bool isAnyWord(std::size_t i) const { return i < tokens_.size() && tokens_[i].kind == TokenKind::Word; }
    bool reservedAt(std::size_t i) const { return isAnyWord(i) && among(upper(i), kReserved); }
    bool unfollowedAt(std::size_t i) const { return isAnyWord(i) && among(upper(i), kUnfollowed); }
    bool nameAt(std::size_t i) const {
        if (i >= tokens_.size()) return false;
        if (tokens_[i].kind == TokenKind::QuotedIdentifier) return true;
        return isAnyWord(i) && !among(upper(i), kReserved);
    }
    // A name that may stand as an alias after an expression or a table.
    bool aliasAt(std::size_t i) const {
        if (i < tokens_.size() && tokens_[i].kind == TokenKind::QuotedIdentifier) return true;
        return nameAt(i) && !among(upper(i), kClauseWords);
    }

    [[noreturn]] void error(int code, const char *words, std::size_t at) const {
        const std::size_t offset = at < tokens_.size() ? tokens_[at].offset : end_;
        const TextPosition pos = positionOf(sql_, offset);
        throw db::DbError::server(
            code, words, {"erro na linha " + std::to_string(pos.line) + ", coluna " + std::to_string(pos.column)});
    }
    [[noreturn]] void errorHere(int code, const char *words) const { error(code, words, p_); }
    /// What comes where a statement or a bracket should close: Oracle's
    /// error, unless it begins a construct the check does not follow.
    [[noreturn]] void misplaced(int code, const char *words) const {
        if (unfollowedAt(p_)) throw Unsure{};
        errorHere(code, words);
    }

    void expectEnd() const {
        if (!atEnd()) misplaced(933, "SQL command not properly ended");
    }
    void closeParen() {
        if (!sym(")")) {
            if (isWord(p_, "UNION") || isWord(p_, "INTERSECT") || isWord(p_, "MINUS") || isWord(p_, "ORDER")) throw Unsure{};
            misplaced(907, "missing right parenthesis");
        }
        ++p_;
    }
    /// Skips a bracket and what it holds, unchecked.
    void skipParen() {
        int depth = 0;
        do {
            if (atEnd()) errorHere(907, "missing right parenthesis");
            if (sym("(")) ++depth;
            else if (sym(")")) --depth;
            ++p_;
        } while (depth > 0);
    }

    class Depth {
    public:
        explicit Depth(Checker &c) : c_(c) {
            // Deeper statements are the translation's to refuse.
            if (++c_.depth_ > 150) throw Unsure{};
        }
        ~Depth() { --c_.depth_; }
        Depth(const Depth &) = delete;
        Depth &operator=(const Depth &) = delete;

    private:
        Checker &c_;
    };

    // ---- queries
    void queryExpression() {
        Depth d(*this);
        queryTerm();
        while (word("UNION") || word("INTERSECT") || word("MINUS")) {
            ++p_;
            if (word("ALL")) ++p_;
            // A set operator with nothing after it: the translation names it.
            if (atEnd() || sym(")")) throw Unsure{};
            queryTerm();
        }
        if (word("ORDER")) orderBy();
        if (word("OFFSET") || word("FETCH") || word("FOR")) throw Unsure{};
    }

    void queryTerm() {
        if (sym("(")) {
            ++p_;
            queryExpression();
            closeParen();
        } else if (word("WITH")) {
            withClause();
        } else if (word("SELECT")) {
            select();
        } else {
            throw Unsure{};
        }
    }

    void withClause() {
        ++p_;
        for (;;) {
            if (!nameAt(p_)) throw Unsure{};
            ++p_;
            if (sym("(")) skipParen();
            if (!word("AS")) throw Unsure{};
            ++p_;
            if (!sym("(")) throw Unsure{};
            ++p_;
            queryExpression();
            closeParen();
            if (!sym(",")) break;
            ++p_;
        }
        queryExpression();
    }

    void select() {
        ++p_;
        if (word("DISTINCT") || word("UNIQUE") || word("ALL")) ++p_;
        for (;;) {
            selectItem();
            if (!sym(",")) break;
            ++p_;
        }
        if (!word("FROM")) misplaced(923, "FROM keyword not found where expected");
        ++p_;
        fromList();
        for (;;) {
            if (word("WHERE")) {
                ++p_;
                expression();
            } else if (word("START") && isWord(p_ + 1, "WITH")) {
                p_ += 2;
                expression();
            } else if (word("CONNECT")) {
                ++p_;
                if (!word("BY")) errorHere(924, "missing BY keyword");
                ++p_;
                if (word("NOCYCLE")) ++p_;
                expression();
            } else if (word("GROUP")) {
                ++p_;
                if (!word("BY")) errorHere(924, "missing BY keyword");
                ++p_;
                expressionList(true);
            } else if (word("HAVING")) {
                ++p_;
                expression();
            } else {
                break;
            }
        }
    }

    void selectItem() {
        if (sym("*")) {
            ++p_;
            return;
        }
        if (atEnd() || word("FROM") || sym(",")) errorHere(936, "missing expression");
        expression();
        if (word("AS")) {
            ++p_;
            if (!nameAt(p_)) misplaced(923, "FROM keyword not found where expected");
            ++p_;
        } else if (aliasAt(p_)) {
            ++p_;
        }
    }

    void orderBy() {
        ++p_;
        if (word("SIBLINGS")) ++p_;
        if (!word("BY")) errorHere(924, "missing BY keyword");
        ++p_;
        for (;;) {
            expression();
            if (word("ASC") || word("DESC")) ++p_;
            if (word("NULLS")) {
                ++p_;
                if (!word("FIRST") && !word("LAST")) throw Unsure{};
                ++p_;
            }
            if (!sym(",")) break;
            ++p_;
        }
    }

    void fromList() {
        for (;;) {
            tableReference();
            while (word("JOIN") || word("INNER") || word("LEFT") || word("RIGHT") || word("FULL") || word("CROSS") ||
                   word("NATURAL")) {
                while (word("INNER") || word("LEFT") || word("RIGHT") || word("FULL") || word("CROSS") ||
                       word("NATURAL") || word("OUTER"))
                    ++p_;
                if (!word("JOIN")) throw Unsure{};
                ++p_;
                tableReference();
                if (word("ON")) {
                    ++p_;
                    expression();
                } else if (word("USING")) {
                    ++p_;
                    if (!sym("(")) throw Unsure{};
                    skipParen();
                }
            }
            if (!sym(",")) break;
            ++p_;
        }
    }

    void tableReference() {
        if (sym("(")) {
            ++p_;
            if (!word("SELECT") && !word("WITH") && !sym("(")) throw Unsure{};
            queryExpression();
            closeParen();
        } else if (nameAt(p_) && !among(upper(p_), kClauseWords)) {
            qualifiedName();
            if (sym("(") || sym("@")) throw Unsure{};
        } else if (word("TABLE") || word("LATERAL") || word("ONLY") || unfollowedAt(p_)) {
            throw Unsure{};
        } else {
            errorHere(903, "invalid table name");
        }
        if (aliasAt(p_)) ++p_;
    }

    void qualifiedName() {
        ++p_;
        while (sym(".") && (nameAt(p_ + 1) || isAnyWord(p_ + 1))) p_ += 2;
    }

    // ---- expressions and conditions, one flat chain of operands and operators
    // In GROUP BY, "()" is the grand total's empty set.
    void expressionList(bool groupBy = false) {
        for (;;) {
            if (groupBy && sym("(") && isSymbol(p_ + 1, ")")) {
                p_ += 2;
            } else if (word("GROUPING") && isWord(p_ + 1, "SETS")) {
                p_ += 2;
                if (!sym("(")) throw Unsure{};
                skipParen();
            } else {
                expression();
            }
            if (!sym(",")) break;
            ++p_;
        }
    }

    void expression() {
        Depth d(*this);
        operand();
        for (;;) {
            if (word("IS")) {
                ++p_;
                if (word("NOT")) ++p_;
                if (!isAnyWord(p_) || word("OF")) throw Unsure{};
                ++p_;
                continue;
            }
            if (!binaryOperator()) return;
            operand();
        }
    }

    // Consumes the operator at p_; false when none stands there.
    bool binaryOperator() {
        static constexpr std::array kSymbols = {"=", "<>", "!=", "^=", "<", ">", "<=", ">=", "+", "-", "*", "/", "||"};
        if (atEnd()) return false;
        if (tokens_[p_].kind == TokenKind::Symbol) {
            // "=>" of a named argument: not followed here.
            if (sym("=") && isSymbol(p_ + 1, ">") && tokens_[p_ + 1].offset == tokens_[p_].offset + 1) throw Unsure{};
            for (const char *s : kSymbols)
                if (text(p_) == s) {
                    ++p_;
                    return true;
                }
            return false;
        }
        if (word("NOT") && (isWord(p_ + 1, "LIKE") || isWord(p_ + 1, "IN") || isWord(p_ + 1, "BETWEEN"))) {
            p_ += 2;
            return true;
        }
        if (word("AND") || word("OR") || word("LIKE") || word("IN") || word("BETWEEN") || word("ESCAPE")) {
            ++p_;
            return true;
        }
        if (word("LIKEC") || word("LIKE2") || word("LIKE4") || word("MULTISET") || word("MEMBER") || word("SUBMULTISET"))
            throw Unsure{};
        return false;
    }

    void operand() {
        while (word("NOT") || word("PRIOR") || word("EXISTS") || word("CONNECT_BY_ROOT") || sym("+") || sym("-")) ++p_;
        if (atEnd()) errorHere(936, "missing expression");
        const Token &t = tokens_[p_];
        switch (t.kind) {
            case TokenKind::Number:
            case TokenKind::String:
            case TokenKind::Parameter: ++p_; return;
            case TokenKind::QuotedIdentifier: nameOrCall(); return;
            case TokenKind::Symbol:
                if (sym("(")) {
                    bracket();
                    return;
                }
                errorHere(936, "missing expression");
            case TokenKind::Word: break;
            default: throw Unsure{};
        }
        const std::string w = upper(p_);
        // N'...': a national literal, the translation's to judge.
        if (w == "N" && p_ + 1 < tokens_.size() && tokens_[p_ + 1].kind == TokenKind::String &&
            tokens_[p_ + 1].offset == t.offset + t.length)
            throw Unsure{};
        if (w == "CASE") {
            caseExpression();
        } else if ((w == "DATE" || w == "TIMESTAMP") && p_ + 1 < tokens_.size() &&
                   tokens_[p_ + 1].kind == TokenKind::String) {
            p_ += 2;
        } else if (w == "INTERVAL") {
            throw Unsure{};
        } else if (among(w, kValueWords)) {
            ++p_;
            if (sym("(") && isSymbol(p_ + 1, "+")) skipParen();
        } else if ((w == "ANY" || w == "ALL" || w == "SOME") && isSymbol(p_ + 1, "(")) {
            ++p_;
            bracket();
        } else if (among(w, kReserved)) {
            errorHere(936, "missing expression");
        } else {
            nameOrCall();
        }
    }

    void nameOrCall() {
        ++p_;
        while (sym(".")) {
            if (isSymbol(p_ + 1, "*")) {
                p_ += 2;
                return;
            }
            if (!(p_ + 1 < tokens_.size() &&
                  (tokens_[p_ + 1].kind == TokenKind::Word || tokens_[p_ + 1].kind == TokenKind::QuotedIdentifier)))
                errorHere(936, "missing expression");
            p_ += 2;
        }
        if (!sym("(")) return;
        if (isSymbol(p_ + 1, "+") && isSymbol(p_ + 2, ")")) {
            p_ += 3;
            return;
        }
        arguments();
        // What follows an aggregate or analytic call.
        for (;;) {
            if (word("WITHIN") && isWord(p_ + 1, "GROUP") && isSymbol(p_ + 2, "(")) {
                p_ += 2;
                skipParen();
            } else if (word("OVER")) {
                ++p_;
                if (sym("(")) skipParen();
                else if (nameAt(p_)) ++p_;
                else throw Unsure{};
            } else if ((word("IGNORE") || word("RESPECT")) && isWord(p_ + 1, "NULLS")) {
                p_ += 2;
            } else if (word("KEEP") || word("FILTER")) {
                throw Unsure{};
            } else {
                return;
            }
        }
    }

    // A call's arguments: each an expression, then whatever the function
    // takes beside it (AS type, FROM text, ORDER BY ...), unchecked.
    void arguments() {
        ++p_;
        if (sym(")")) {
            ++p_;
            return;
        }
        if (word("DISTINCT") || word("UNIQUE") || word("ALL")) ++p_;
        for (;;) {
            if (sym(",") || sym(")")) errorHere(936, "missing expression");
            if (sym("*")) ++p_;
            else if (reservedAt(p_) && !among(upper(p_), kValueWords) && !word("DATE") && !word("NOT") &&
                     !word("PRIOR") && !word("EXISTS"))
                throw Unsure{};
            else expression();
            while (!atEnd() && !sym(",") && !sym(")")) {
                if (sym("(")) skipParen();
                else ++p_;
            }
            if (atEnd()) errorHere(907, "missing right parenthesis");
            if (sym(")")) {
                ++p_;
                return;
            }
            ++p_;
        }
    }

    // "(" subquery ")", "(" expression, ... ")".
    void bracket() {
        ++p_;
        if (word("SELECT") || word("WITH")) {
            queryExpression();
            closeParen();
            return;
        }
        if (sym(")")) errorHere(936, "missing expression");
        for (;;) {
            expression();
            if (!sym(",")) break;
            ++p_;
        }
        closeParen();
    }

    void caseExpression() {
        ++p_;
        if (!word("WHEN")) expression();
        if (!word("WHEN")) misplaced(905, "missing keyword");
        while (word("WHEN")) {
            ++p_;
            expression();
            if (!word("THEN")) misplaced(905, "missing keyword");
            ++p_;
            expression();
        }
        if (word("ELSE")) {
            ++p_;
            expression();
        }
        if (!word("END")) misplaced(905, "missing keyword");
        ++p_;
    }

    // ---- writes
    void insert() {
        ++p_;
        if (word("ALL") || word("FIRST")) throw Unsure{};
        if (!word("INTO")) errorHere(925, "missing INTO keyword");
        ++p_;
        if (!nameAt(p_)) {
            if (sym("(")) throw Unsure{};
            errorHere(903, "invalid table name");
        }
        qualifiedName();
        if (aliasAt(p_)) ++p_;
        if (sym("(") && !isWord(p_ + 1, "SELECT") && !isWord(p_ + 1, "WITH")) {
            ++p_;
            for (;;) {
                if (!nameAt(p_)) throw Unsure{};
                qualifiedName();
                if (!sym(",")) break;
                ++p_;
            }
            closeParen();
        }
        if (word("VALUES")) {
            ++p_;
            if (!sym("(")) throw Unsure{};
            ++p_;
            for (;;) {
                if (sym(",") || sym(")")) errorHere(936, "missing expression");
                expression();
                if (!sym(",")) break;
                ++p_;
            }
            if (!sym(")")) {
                if (atEnd() || unfollowedAt(p_)) throw Unsure{};
                errorHere(917, "missing comma");
            }
            ++p_;
        } else if (word("SELECT") || word("WITH") || sym("(")) {
            queryExpression();
        } else {
            misplaced(926, "missing VALUES keyword");
        }
    }

    void update() {
        ++p_;
        if (!nameAt(p_)) {
            if (sym("(")) throw Unsure{};
            errorHere(903, "invalid table name");
        }
        qualifiedName();
        if (aliasAt(p_)) ++p_;
        if (!word("SET")) misplaced(971, "missing SET keyword");
        ++p_;
        for (;;) {
            if (sym("(")) skipParen();
            else if (nameAt(p_)) qualifiedName();
            else throw Unsure{};
            if (!sym("=")) misplaced(927, "missing equal sign");
            ++p_;
            expression();
            if (!sym(",")) break;
            ++p_;
        }
        if (word("WHERE")) {
            ++p_;
            expression();
        }
    }

    void remove() {
        ++p_;
        if (word("FROM")) ++p_;
        if (!nameAt(p_)) {
            if (sym("(")) throw Unsure{};
            errorHere(903, "invalid table name");
        }
        qualifiedName();
        if (aliasAt(p_)) ++p_;
        if (word("WHERE")) {
            ++p_;
            expression();
        }
    }

    std::string_view sql_;
    std::vector<Token> tokens_;
    std::size_t end_ = 0;
    std::size_t p_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace

std::optional<db::DbError> syntaxError(std::string_view sql) {
    try {
        Checker(sql).statement();
    } catch (const db::DbError &e) {
        // The tokenizer's own refusals (an unclosed quote ...) stand as they are.
        if (e.category() == db::ErrorCategory::Server) return e;
    } catch (const Unsure &) {
    }
    return std::nullopt;
}

}  // namespace conferencia::oracle
