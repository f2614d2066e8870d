#pragma once
// The working state of one translation: the tokens, the parameter numbering
// and the rewriting of queries, expressions and outer joins. Private to the
// translation; its members are implemented in several files, one per concern:
// statement_translator.cpp (statement kinds, blocks, SET ROLE),
// query_translation.cpp (SELECT scopes), outer_join.cpp ((+) marks),
// expression_translation.cpp (operands, names, parameters),
// builtin_functions.cpp (Oracle's own functions), hierarchical_query.cpp
// (START WITH ... CONNECT BY) and merge_translation.cpp (MERGE).

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/oracle/grouping_sets.h"
#include "platform/db/oracle/item_tree.h"
#include "platform/db/oracle/server_catalog.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/token.h"
#include "platform/db/oracle/translator.h"

namespace conferencia::oracle {

class StatementTranslator {
public:
    StatementTranslator(std::string_view sql, const ServerCatalog &catalog, TranslationOptions options = {});
    TranslatedStatement run();

private:
    // --- statement kinds (statement_translator.cpp)
    std::string translateSql(std::size_t begin, std::size_t end);
    // `end`, or the place of a last ";" before it (and its trailing blanks).
    std::size_t endBeforeSemicolon(std::size_t begin, std::size_t end) const;
    void translateBlock(std::size_t begin, std::size_t end, TranslatedStatement &result);
    void translateProcedureCall(std::size_t begin, std::size_t end, TranslatedStatement &result);
    void translateSetRole(std::size_t begin, std::size_t end, TranslatedStatement &result);
    void translateDml(Items items, std::string &out);

    // --- queries (query_translation.cpp)
    void query(Items items, std::string &out);
    /// `fromSource`: the SELECT is a subquery of a FROM clause.
    void select(Items items, std::string &out, bool fromSource);
    void selectList(Items items, std::string &out);
    void selectItem(Items items, std::string &out);
    void orderBy(Items items, std::string &out);

    // --- outer joins (outer_join.cpp). Returns false when the WHERE clause
    // carries no (+) mark, so FROM and WHERE translate as they stand.
    bool outerJoins(Items from, Items where, std::string &out);
    /// The same for a WHERE given as its AND terms (those left beside a ROWNUM limit).
    bool outerJoins(Items from, const std::vector<Items> &where, std::string &out);

    // --- expressions (expression_translation.cpp)
    void expression(Items items, std::string &out);
    void additiveRun(Items all, std::string &out);
    void operand(Items items, std::string &out);
    /// Translates the primary at `i` (after optional signs); returns the index after it.
    std::size_t unaryOperand(Items items, std::size_t i, std::string &out);
    std::size_t nameOrCall(Items items, std::size_t i, std::string &out);
    void identifierChain(const std::vector<std::uint32_t> &parts, std::string &out);
    void functionCall(const std::vector<std::uint32_t> &parts, const Item &args, std::string &out);
    void serverFunction(const FunctionDef &def, const std::string &name, const std::vector<std::string> &args,
                        std::string &out);
    std::vector<std::string> translatedArguments(const Item &paren);
    void emitToken(const Item &item, std::string &out);

    // --- Oracle's own functions (builtin_functions.cpp)
    void builtinFunction(std::string_view upperName, const Item &nameItem, const Item &args, std::string &out);
    void decode(const Item &args, const std::vector<std::string> &values, std::string &out);

    // --- REGEXP_LIKE's places and literal patterns (regexp_condition.cpp)
    /// The REGEXP_LIKE call that `items` is (brackets around it allowed), or nullptr.
    const Item *regexpLikeCall(Items items) const;
    /// ORA-00904 for a REGEXP_LIKE read as a value, a refusal when one is compared.
    void checkConditionCalls(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries) const;
    /// ORA-00904 when `items`, a value, is a REGEXP_LIKE call.
    void refuseConditionAsValue(Items items) const;
    /// Refuses a REGEXP_ call whose literal pattern has a construct not taken.
    void checkRegexpLiteral(std::string_view upperName, const Item &args) const;

    // --- types of expressions and the rewrites by type (expression_types.cpp)
    enum class Conversion : unsigned char { None, ToNumber, ToDate, ToText };
    ValueType typeOfExpression(Items items) const;
    ValueType typeOfTerm(Items items) const;
    ValueType typeOfPrimary(Items items, std::size_t i) const;
    ValueType typeOfCall(std::string_view upperName, const Item &args) const;
    ValueType typeOfCase(const Item &caseItem) const;
    std::vector<Items> caseResults(const Item &caseItem) const;
    std::vector<ValueType> selectListTypes(Items member) const;
    bool endsOperand(const Item &item) const;
    /// Positions of the binary "+" and "-" of an additive run.
    std::vector<std::size_t> additiveOperators(Items items) const;
    void checkCaseBranches(const Item &caseItem) const;
    void checkSetMemberTypes(const std::vector<Items> &members) const;
    void typedArithmetic(Items items, std::string &out);
    /// Positions of the binary "*" and "/" of a term.
    std::vector<std::size_t> multiplicativeOperators(Items items) const;
    /// A term with "*" or "/" at `ops` as ORA_MUL / ORA_DIV calls.
    void decimalProduct(Items items, const std::vector<std::size_t> &ops, std::string &out);
    void concatenationPart(Items part, std::string &out);
    std::vector<Conversion> comparisonConversions(const std::vector<Items> &runs,
                                                  const std::vector<const Item *> &boundaries) const;
    void convertedRun(Items run, Conversion conversion, std::string &out);
    // --- IN and ANY / SOME / ALL (set_comparisons.cpp): the conversions "=" makes
    /// Oracle's implicit conversion of two compared values of types a and b: what each needs.
    std::pair<Conversion, Conversion> pairConversion(ValueType a, ValueType b) const;
    /// The conversions of the left operands of IN; those of the list's
    /// elements (or of a subquery's column) go to listConversions_.
    void inConversions(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries,
                       std::vector<Conversion> &conversions);
    /// True when boundary b is the operator of "x op ANY|SOME|ALL (...)".
    bool quantifiedAt(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries,
                      std::size_t b) const;
    /// Writes that comparison (runs b to b + 2) as SQLite has it.
    void quantifiedComparison(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries,
                              std::size_t b, std::string &out);
    /// An IN list or subquery whose elements need a conversion (operand() writes it).
    void convertedSet(const Item &paren, const std::vector<Conversion> &conversions, std::string &out);
    std::string subqueryText(const Item &paren);
    static std::string convertedValue(Conversion c, const std::string &value);
    /// ORA-00932 naming both types.
    [[noreturn]] static void inconsistentTypes(ValueType expected, ValueType got);
    /// Per run, the length a text literal is written to for a blank-padded
    /// comparison (0: as written); empty when there is none.
    std::vector<std::size_t> blankPadding(const std::vector<Items> &runs,
                                          const std::vector<const Item *> &boundaries) const;
    void paddedLiteral(Items run, std::size_t length, std::string &out) const;
    // --- blank padding of literals compared with literals or USER (padded_comparison.cpp)
    const Item *textLiteralOf(Items run) const;
    bool isUserRun(Items run) const;
    /// A literal compared with USER (`ordered`: by <, >, BETWEEN ...).
    void padAgainstUser(const Item &literal, bool ordered);
    /// The literals among `members` compared for equality with `subject`.
    void padMembers(Items subject, const std::vector<const Item *> &members);
    /// BETWEEN, IN lists and comparisons with USER among `runs`.
    void padComparedLiterals(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries);
    void padDecodeSearches(const std::vector<Items> &arguments);
    void padCaseValues(const Item &caseItem);
    /// Writes a literal token registered for padding; false for any other.
    bool paddedLiteralToken(const Item &item, std::string &out) const;
    std::map<std::uint32_t, std::string> paddedLiterals_;  // literal token: the text it is written as
    std::map<const Item *, std::vector<Conversion>> listConversions_;
    std::size_t setSubqueries_ = 0;
    std::string dateLiteral(const Item &keyword, const Item &literal) const;
    /// The type of column `upperColumn` (of `upperAlias`, when not empty) as a
    /// subquery of the FROM clauses being translated gives it.
    ValueType subqueryColumnType(std::string_view upperAlias, std::string_view upperColumn) const;
    /// The subqueries of one FROM clause, by alias, while its SELECT is translated.
    class FromScope {
    public:
        FromScope(const StatementTranslator &t, Items from);
        ~FromScope() { t_.fromScopes_.pop_back(); }
        FromScope(const FromScope &) = delete;
        FromScope &operator=(const FromScope &) = delete;

    private:
        const StatementTranslator &t_;
    };
    /// While a subquery's column is typed: that subquery's FROM clause is
    /// the only scope its names are looked up in, so a lookup never comes
    /// back to the query that asked.
    class SubqueryScope {
    public:
        SubqueryScope(const StatementTranslator &t, const Item &paren);
        ~SubqueryScope() { t_.scopeFloor_ = savedFloor_; }
        SubqueryScope(const SubqueryScope &) = delete;
        SubqueryScope &operator=(const SubqueryScope &) = delete;

    private:
        const StatementTranslator &t_;
        std::size_t savedFloor_;
        FromScope scope_;
    };
    /// The FROM clause of a query's first member; empty when it has none.
    Items fromClause(Items query) const;
    struct AliasedSubquery {
        std::string upperAlias;
        const Item *paren;
    };
    struct FromSubqueries {
        std::vector<AliasedSubquery> aliased;
        const Item *onlySource = nullptr;  // the FROM clause is this one subquery and nothing else
    };
    mutable std::vector<FromSubqueries> fromScopes_;
    mutable std::size_t scopeFloor_ = 0;  // scopes below it are not looked into
    /// Types of subqueries' columns already found, by subquery and column:
    /// each is typed once, however often and however deep it is named.
    mutable std::map<std::pair<const Item *, std::string>, ValueType, std::less<>> subqueryColumnTypes_;
    /// The WITH subqueries in force, by name, the latest last.
    std::vector<AliasedSubquery> withSubqueries_;
    /// The query being entered is a source of a FROM clause (read and reset by query()).
    bool fromSource_ = false;
    /// Calls of the server's package functions translated so far.
    std::size_t serverCalls_ = 0;

    // --- the types of the result's columns (result_columns.cpp)
    std::vector<ResultColumn> selectListColumns(Items list) const;
    ResultColumn resultColumnOf(Items expr) const;
    /// The columns of a subquery of FROM: its first member's select list.
    std::vector<ResultColumn> subqueryColumns(const Item &paren) const;
    static std::vector<ResultColumn> mergedMemberColumns(const std::vector<std::vector<ResultColumn>> &members);
    /// The query being entered is the statement's own (read and reset by query()).
    bool topQuery_ = false;
    /// While the statement's own query is translated: each member's columns.
    std::vector<std::vector<ResultColumn>> *memberColumns_ = nullptr;
    std::vector<ResultColumn> resultColumns_;
    /// Oracle's functions whose translation depends on their arguments'
    /// types; false for any other function.
    bool typedFunction(std::string_view upperName, const Item &args, std::string &out);

    // --- dialect constructs (dialect_constructs.cpp): WITH, FETCH FIRST,
    // ROWNUM, analytic windows, TRIM(... FROM ...), column headings
    /// `top`: the main query after the WITH list is the statement's own query.
    void withQuery(Items items, std::size_t withAt, std::string &out, bool top);
    std::string rowLimit(Items fetch, Items offset);
    bool takeRownumLimit(Items where, std::string &limit, std::vector<Items> &rest);
    void windowClause(const Item &paren, std::string &out);
    void trimFunction(const Item &args, std::string &out);
    void columnHeading(Items expr, std::string &out) const;
    void checkQuotedNames() const;
    bool aggregatesRows(Items list) const;
    // --- hierarchical queries (hierarchical_query.cpp)
    struct Hierarchy;
    /// While a hierarchical SELECT is translated: LEVEL, PRIOR and the other
    /// names of CONNECT BY read the hierarchy it builds.
    class HierarchyScope {
    public:
        /// Checks the select list `list`; translates the source, START WITH (empty when there is none),
        /// CONNECT BY (after BY) and ORDER SIBLINGS BY (after BY, empty when none).
        HierarchyScope(StatementTranslator &t, Items list, Items from, Items startWith, Items connectBy,
                       Items siblings, const Item &at);
        ~HierarchyScope();
        HierarchyScope(const HierarchyScope &) = delete;
        HierarchyScope &operator=(const HierarchyScope &) = delete;
        /// The FROM clause's source; once the rest of the SELECT is translated.
        std::string source() const;
        /// The term of ORDER BY that gives the hierarchy's order.
        std::string order() const;

    private:
        StatementTranslator &t_;
        Hierarchy *saved_;
        std::unique_ptr<Hierarchy> h_;
        std::string startWith_;
        std::string connectBy_;
        std::string numbering_;
    };
    Hierarchy *hierarchy_ = nullptr;
    /// LEVEL, PRIOR x, CONNECT_BY_ROOT x, SYS_CONNECT_BY_PATH(...),
    /// CONNECT_BY_ISLEAF, CONNECT_BY_ISCYCLE at `i`; false for any other name.
    bool hierarchicalName(Items items, std::size_t i, std::string &out, std::size_t &next);
    // --- MERGE (merge_translation.cpp): its steps, run as one block
    void translateMerge(std::size_t begin, std::size_t end, std::vector<std::string> &steps);
    struct MergeTarget;
    /// While DELETE WHERE of a MERGE is translated: the updated columns of
    /// the target, read as their new values.
    const MergeTarget *mergeTarget_ = nullptr;
    /// The new value of a column of `parts` updated by the MERGE; false for any other name.
    bool mergeNewValue(const std::vector<std::uint32_t> &parts, std::string &out) const;
    // --- column checks of writes (write_translation.cpp)
    bool checkedInsertValues(Items rest, const std::string &table, std::string &out);
    bool checkedUpdate(Items afterVerb, std::string &out);
    /// The WHERE of an UPDATE or DELETE of `table` with a ROWNUM limit; false when it has none.
    bool rownumWhere(Items where, const std::string &table, const std::string &alias, std::string &out);
    /// DELETE's target and WHERE when that WHERE names ROWNUM; false otherwise.
    bool rownumDelete(Items target, std::string &out);
    std::size_t selectListWidth(Items query) const;
    // --- scalar subqueries (grouping_check.cpp): one whose single column is
    // an aggregate without GROUP BY gives one row by its shape.
    bool singleRowByShape(const Item &subquery) const;
    std::set<const Item *> notScalar_;  // subqueries after IN, EXISTS, ANY, ALL, SOME
    bool tableSources_ = false;         // translating a FROM clause: its subqueries are tables
    std::size_t scalarSubqueries_ = 0;
    // --- grouping (grouping_check.cpp)
    std::string normalizedText(Items items) const;
    /// ORA-00979 / ORA-00937 for a column of the select list neither grouped
    /// nor aggregated; `grouped` when the query has GROUP BY `groupBy`.
    void checkGrouping(Items list, Items groupBy, bool grouped, Items having, Items orderBy = {},
                       Items from = {}) const;
    // --- the grouping check inside subqueries and ORDER BY (grouping_scopes.cpp)
    /// The names a FROM clause gives at its own level (tables, their parts, aliases).
    std::set<std::string, std::less<>> fromNames(Items from) const;
    /// Every name of every FROM clause inside `items`, at any depth.
    void nestedFromNames(Items items, std::set<std::string, std::less<>> &names) const;
    /// True when `subquery` takes a column "q.c" of the grouped query (q one of
    /// `outerNames`, named by no FROM of the subquery) that `grouped` refuses.
    bool ungroupedOuterColumn(const Item &subquery, const std::set<std::string, std::less<>> &outerNames,
                              const std::function<bool(Items chain, std::uint32_t column)> &grouped) const;
    /// ORDER BY's entries without ASC, DESC and NULLS FIRST|LAST.
    std::vector<Items> orderByExpressions(Items orderBy) const;
    /// ORA-01791 for a bare column of ORDER BY that a SELECT DISTINCT does not select.
    void checkDistinctOrder(Items list, Items orderBy) const;
    /// ORA-00904 for a select list's alias used in WHERE, GROUP BY or HAVING where no table has that column.
    void checkAliasesInWhere(Items list, Items where) const;
    static bool isAnalyticOnly(std::string_view upperName);
    void whereConjuncts(const std::vector<Items> &conjuncts, std::string &out);
    void rownumSource(Items from, const std::vector<Items> &where, const std::string &count, std::string &out);

    // --- GROUP BY ROLLUP, CUBE and GROUPING SETS (grouping_sets.cpp)
    bool hasGroupingExtension(Items groupBy) const;
    void parseGroupBy(Items groupBy, GroupingPlan &plan) const;
    /// The plan of a GROUP BY with an extension, or of one whose SELECT
    /// names GROUPING; none otherwise.
    std::optional<GroupingPlan> groupingPlanOf(Items groupBy, Items select) const;
    /// The set table to join to FROM's sources ("" without an extension).
    static std::string groupingSetsTable(const GroupingPlan *plan);
    void groupingSetsGroupBy(const GroupingPlan &plan, std::string &out);
    void groupingFunction(std::string_view upper, const Item &args, std::string &out);
    /// A grouped name or call at `i`, an aggregate or GROUPING(...); returns the index after it, 0 when it is none.
    std::size_t groupedOperand(Items items, std::size_t i, std::string &out);
    /// A whole expression that is a grouping expression; false when it is not.
    bool groupedExpression(Items items, std::string &out);
    /// The grouping expressions, each once, for the grouping check.
    std::vector<Items> groupingExpressions(Items groupBy) const;
    /// The plan in force while a select list, HAVING or ORDER BY is translated.
    const GroupingPlan *grouping_ = nullptr;
    class GroupingScope {
    public:
        GroupingScope(StatementTranslator &t, const GroupingPlan *plan) : t_(t), saved_(t.grouping_) { t_.grouping_ = plan; }
        ~GroupingScope() { t_.grouping_ = saved_; }
        GroupingScope(const GroupingScope &) = delete;
        GroupingScope &operator=(const GroupingScope &) = delete;

    private:
        StatementTranslator &t_;
        const GroupingPlan *saved_;
    };

    // --- LISTAGG ... WITHIN GROUP (listagg.cpp)
    /// The index after the WITHIN GROUP (...) that follows the call at `call`, or after the call.
    std::size_t afterWithinGroup(Items items, std::size_t call) const;
    /// LISTAGG at `i`, its arguments at `call`; the index after it, 0 for another call.
    std::size_t orderedAggregate(Items items, std::size_t i, std::size_t call, bool oneName, std::string &out);

    // --- FETCH ... PERCENT and WITH TIES (row_limiting.cpp)
    struct ExtendedLimit {
        bool percent = false;
        bool ties = false;
        std::string amount;  // the percentage as written, or the clamped row count
        std::string offset;  // the clamped OFFSET count, "0" without one
    };
    /// Left by rowLimit for a PERCENT or WITH TIES; select() takes it at once.
    std::optional<ExtendedLimit> extendedLimit_;
    /// The LIMIT of that row limit, once the SELECT (from `selectStart` in
    /// `out`, its select list ending at `selectListEnd`) is written.
    std::string extendedRowLimit(const ExtendedLimit &limit, const Item &fetch, const std::string &out,
                                 std::size_t selectStart, std::size_t selectListEnd, Items list, Items orderBy,
                                 const GroupingPlan *grouping);

    // --- sequences (sequence_references.cpp)
    bool isSequenceReference(const std::vector<std::uint32_t> &parts) const;
    /// Records every NEXTVAL and CURRVAL reference of the statement, by sequence.
    void findSequenceSites(std::size_t beginToken, std::size_t endToken);
    void sequenceReference(const std::vector<std::uint32_t> &parts, std::string &out);
    struct SequenceSites {
        std::vector<std::uint32_t> tokens;  // the NEXTVAL / CURRVAL words, in the text's order
        bool hasNext = false;
    };
    std::map<std::string, SequenceSites, std::less<>> sequenceSites_;  // of the statement being translated
    long long statementKey_ = 0;
    /// True where Oracle takes NEXTVAL and CURRVAL: the select list of the
    /// statement's own query, VALUES of INSERT, SET of UPDATE.
    bool sequencesAllowed_ = false;
    bool sequenceConditional_ = false;  // inside CASE, DECODE, NVL ...
    /// Sets a flag for the life of the object, as it was before afterwards.
    class FlagScope {
    public:
        FlagScope(bool &flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
        ~FlagScope() { flag_ = saved_; }
        FlagScope(const FlagScope &) = delete;
        FlagScope &operator=(const FlagScope &) = delete;

    private:
        bool &flag_;
        bool saved_;
    };

    // --- CAST and NVL's conversion (cast_translation.cpp)
    /// The type CAST(x AS type) gives; Unknown when the type is not one CAST translates.
    ValueType castType(const Item &args) const;
    void castFunction(const Item &args, std::string &out);
    /// NVL whose second argument Oracle converts to the first's type; false for any other NVL.
    bool nvlConversion(const Item &args, std::string &out);
    /// Refuses a comparison of CAST(x AS CHAR(n)) with a literal or another CHAR (blank-padded on Oracle).
    void checkCharComparisons(const std::vector<Items> &runs, const std::vector<const Item *> &boundaries) const;
    // --- INTERVAL literals (interval_translation.cpp)
    struct IntervalValue {
        bool yearMonth = false;
        long long months = 0;   // YEAR TO MONTH
        long long seconds = 0;  // DAY TO SECOND
    };
    /// The value of `term` when it is an interval literal and nothing else.
    std::optional<IntervalValue> intervalOf(Items term) const;
    /// `date` (translated) moved forwards, or back with `minus`, by `interval`.
    static std::string movedByInterval(const std::string &date, const IntervalValue &interval, bool minus);
    /// `acc` (a date) moved by `term` when it is NUMTODSINTERVAL(n, unit) or
    /// NUMTOYMINTERVAL(n, unit) and nothing else; false otherwise.
    bool movedByIntervalCall(Items term, bool minus, std::string &acc);
    /// True when `items` end in an interval literal's qualifier ("... '1' DAY TO SECOND"): no alias there.
    bool endsIntervalQualifier(Items items) const;
    /// EXTRACT(field FROM interval literal) as a number; false when `source` is no interval literal.
    bool intervalExtract(std::string_view field, Items source, std::string &out) const;

    // --- helpers (statement_translator.cpp)
public:
    std::string_view text(std::uint32_t token) const { return sql_.substr(tokens_[token].offset, tokens_[token].length); }
    std::string_view text(const Item &item) const { return text(item.first); }
    const Token &token(const Item &item) const { return tokens_[item.first]; }
    // Called for nearly every item at every level: inline.
    bool isWord(const Item &item, std::string_view upper) const {
        if (item.kind != Item::Kind::Token) return false;
        const Token &t = tokens_[item.first];
        return t.kind == TokenKind::Word && t.length == upper.size() && equalsUpper(text(item), upper);
    }
    bool isSymbol(const Item &item, std::string_view symbol) const {
        if (item.kind != Item::Kind::Token) return false;
        const Token &t = tokens_[item.first];
        if (t.kind != TokenKind::Symbol || t.length != symbol.size()) return false;
        // Symbols are one or two characters: compare them in place.
        return sql_[t.offset] == symbol[0] && (t.length == 1 || sql_[t.offset + 1] == symbol[1]);
    }
    bool isTriviaItem(const Item &item) const { return item.kind == Item::Kind::Token && isTrivia(tokens_[item.first]); }
    bool isName(const Item &item) const;
    /// True for an operator or word that ends an additive run (expression_translation.cpp).
    bool isBoundary(const Item &item) const;
    /// Where the expression of a select-list entry ends: before its alias (query_translation.cpp).
    std::size_t selectItemExpressionEnd(Items core) const;
    bool isSubquery(const Item &item) const;
    bool isJoinMark(const Item &item) const;
    std::size_t nextSignificant(Items items, std::size_t i) const;
    Items trimmed(Items items) const;
    std::vector<Items> splitTopLevel(Items items, std::string_view symbol) const;
    /// Collects the identifier chain starting at `i` (a.b.c); returns the index after it.
    std::size_t chainAt(Items items, std::size_t i, std::vector<std::uint32_t> &parts) const;
    std::string upperName(const std::vector<std::uint32_t> &parts) const;
    [[noreturn]] void fail(const Item &at, std::string_view what) const;
    [[noreturn]] void failToken(std::uint32_t token, std::string_view what) const;

private:
    int parameterNumber(std::string_view name);

    // Counts the levels of recursion into brackets, CASE and subqueries.
    // buildItems already refuses deeper nesting; this keeps the recursion
    // bounded by itself should a rewrite ever recurse without an item level.
    class Descent {
    public:
        Descent(StatementTranslator &t, const Item &at);
        ~Descent() { --t_.depth_; }
        Descent(const Descent &) = delete;
        Descent &operator=(const Descent &) = delete;

    private:
        StatementTranslator &t_;
    };

    std::string_view sql_;
    const ServerCatalog &catalog_;
    std::vector<Token> tokens_;
    std::vector<std::string> parameterNames_;
    bool marksAllowed_ = false;
    bool rownumRefused_ = false;
    bool compoundMember_ = false;  // the SELECT being translated is a member of UNION / MINUS ...  // inside a WHERE clause, where only the row-limit forms stand
    std::size_t depth_ = 0;
    bool decimal_ = true;  // NUMBER arithmetic through the decimal functions
};

}  // namespace conferencia::oracle
