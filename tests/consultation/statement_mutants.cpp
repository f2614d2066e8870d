#include "statement_mutants.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace conferencia::testing {

namespace {

enum class Kind { Word, Param, Number, Text, Symbol, Mark };

struct Token {
    Kind kind;
    std::size_t begin, end;
    int line;           // 1-based
    std::string upper;  // the token's text in upper case
};

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.'; }

std::vector<Token> tokenize(const std::string &s) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    auto add = [&](Kind kind, std::size_t b, std::size_t e) {
        std::string u = s.substr(b, e - b);
        for (char &c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out.push_back({kind, b, e, line, u});
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') { ++line; ++i; continue; }
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        if (s.compare(i, 2, "--") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        const std::size_t b = i;
        if (c == '\'') {
            for (++i; i < s.size(); ++i)
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') ++i;
                    else break;
                }
            add(Kind::Text, b, ++i);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (i < s.size() && wordChar(s[i])) ++i;
            add(Kind::Word, b, i);
        } else if (c == ':' && i + 1 < s.size() && std::isalpha(static_cast<unsigned char>(s[i + 1]))) {
            for (++i; i < s.size() && wordChar(s[i]);) ++i;
            add(Kind::Param, b, i);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
            add(Kind::Number, b, i);
        } else if (c == '(' && s.compare(i, 3, "(+)") == 0) {
            i += 3;
            add(Kind::Mark, b, i);
        } else {
            static const char *const pairs[] = {"<>", "<=", ">=", "!=", "||"};
            std::size_t n = 1;
            for (const char *p : pairs)
                if (s.compare(i, 2, p) == 0) n = 2;
            i += n;
            add(Kind::Symbol, b, i);
        }
    }
    return out;
}

class Mutator {
public:
    explicit Mutator(const std::vector<std::string> &lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) text_ += (i ? "\n" : "") + lines[i];
        t_ = tokenize(text_);
        markBetweenAnds();
    }

    std::vector<StatementMutant> run() {
        for (std::size_t i = 0; i < t_.size(); ++i) {
            comparison(i);
            isNull(i);
            between(i);
            term(i);
            mark(i);
            decode(i);
            nvl(i);
        }
        return std::move(out_);
    }

private:
    bool is(std::size_t i, const char *word) const { return i < t_.size() && t_[i].upper == word; }
    bool open(std::size_t i) const { return t_[i].kind == Kind::Symbol && t_[i].upper == "("; }
    bool close(std::size_t i) const { return t_[i].kind == Kind::Symbol && t_[i].upper == ")"; }
    bool conjunction(std::size_t i) const { return is(i, "AND") && !betweenAnds_.count(i); }

    void markBetweenAnds() {
        for (std::size_t i = 0; i < t_.size(); ++i) {
            if (!is(i, "BETWEEN")) continue;
            int depth = 0;
            for (std::size_t j = i + 1; j < t_.size(); ++j) {
                if (open(j)) ++depth;
                else if (close(j)) --depth;
                else if (depth == 0 && is(j, "AND")) {
                    betweenAnds_.insert(j);
                    break;
                }
            }
        }
    }

    // Where a term that starts at `from` ends: before the next AND, OR or
    // clause word of its level, or before the bracket that closes the level.
    std::size_t termEnd(std::size_t from, bool stopAtComma = false) const {
        int depth = 0;
        for (std::size_t i = from; i < t_.size(); ++i) {
            if (open(i)) { ++depth; continue; }
            if (close(i)) {
                if (depth == 0) return i;
                --depth;
                continue;
            }
            if (depth) continue;
            if (conjunction(i) || is(i, "OR") || is(i, "THEN") || is(i, "GROUP") || is(i, "ORDER") || is(i, "UNION") ||
                is(i, "ELSE"))
                return i;
            if (stopAtComma && t_[i].upper == ",") return i;
        }
        return t_.size();
    }

    std::size_t termStart(std::size_t at) const {
        int depth = 0;
        for (std::size_t i = at; i-- > 0;) {
            if (close(i)) { ++depth; continue; }
            if (open(i)) {
                if (depth == 0) return i + 1;
                --depth;
                continue;
            }
            if (depth) continue;
            if (conjunction(i) || is(i, "OR") || is(i, "WHERE") || is(i, "WHEN") || is(i, "SELECT") || t_[i].upper == ",")
                return i + 1;
        }
        return 0;
    }

    std::string span(std::size_t first, std::size_t last) const {  // tokens [first, last)
        if (first >= last) return {};
        std::string s = text_.substr(t_[first].begin, t_[last - 1].end - t_[first].begin), collapsed;
        for (char c : s) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!collapsed.empty() && collapsed.back() != ' ') collapsed += ' ';
            } else {
                collapsed += c;
            }
        }
        return collapsed;
    }

    std::string context(std::size_t i) const { return span(termStart(i), termEnd(termStart(i), true)); }

    void emit(int line, const std::string &what, std::size_t begin, std::size_t end, const std::string &replacement) {
        const std::string mutated = text_.substr(0, begin) + replacement + text_.substr(end);
        StatementMutant m{"L" + std::to_string(line) + " " + what, {}};
        std::size_t from = 0;
        for (std::size_t nl; (nl = mutated.find('\n', from)) != std::string::npos; from = nl + 1)
            m.lines.push_back(mutated.substr(from, nl - from));
        m.lines.push_back(mutated.substr(from));
        out_.push_back(std::move(m));
    }

    void comparison(std::size_t i) {
        static const std::map<std::string, std::string> neighbour = {
            {">", ">="}, {">=", ">"}, {"<", "<="}, {"<=", "<"}, {"=", "<>"}, {"<>", "="}, {"!=", "="}};
        if (t_[i].kind != Kind::Symbol) return;
        const auto n = neighbour.find(t_[i].upper);
        if (n == neighbour.end()) return;
        emit(t_[i].line, "'" + n->first + "' to '" + n->second + "' in «" + context(i) + "»", t_[i].begin, t_[i].end,
             n->second);
    }

    void isNull(std::size_t i) {
        if (!is(i, "IS")) return;
        if (is(i + 1, "NULL"))
            emit(t_[i].line, "IS NULL to IS NOT NULL in «" + context(i) + "»", t_[i].begin, t_[i + 1].end, "is not null");
        else if (is(i + 1, "NOT") && is(i + 2, "NULL"))
            emit(t_[i].line, "IS NOT NULL to IS NULL in «" + context(i) + "»", t_[i].begin, t_[i + 2].end, "is null");
    }

    void between(std::size_t i) {
        if (!is(i, "BETWEEN") || i == 0) return;
        std::size_t a = i + 1;
        while (a < t_.size() && !betweenAnds_.count(a)) ++a;
        if (a + 1 >= t_.size()) return;
        const Token &x = t_[i - 1], &hi = t_[a + 1];
        const std::string xs = span(i - 1, i), lo = span(i + 1, a), hs = span(a + 1, a + 2);
        const std::string where = " in «" + span(i - 1, a + 2) + "»";
        emit(t_[i].line, "BETWEEN without its first day" + where, x.begin, hi.end,
             xs + " > " + lo + " and " + xs + " <= " + hs);
        emit(t_[i].line, "BETWEEN without its last day" + where, x.begin, hi.end,
             xs + " >= " + lo + " and " + xs + " < " + hs);
    }

    // An AND-ed term made true, an OR-ed term made false: after WHERE, AND
    // and OR, and the first term of a bracketed AND/OR group.
    void term(std::size_t i) {
        const bool keyword = is(i, "WHERE") || conjunction(i) || is(i, "OR");
        bool group = false;
        if (open(i) && !is(i + 1, "SELECT")) {
            const std::size_t end = termEnd(i + 1);
            group = end < t_.size() && (conjunction(end) || is(end, "OR"));
        }
        if (!keyword && !group) return;
        const std::size_t first = i + 1, end = termEnd(first);
        if (first >= end) return;
        bool makeFalse;
        if (conjunction(i)) makeFalse = false;
        else if (is(i, "OR")) makeFalse = true;
        else makeFalse = end < t_.size() && is(end, "OR");
        const std::string what = std::string(makeFalse ? "made false «" : "removed «") + span(first, end) + "»";
        emit(t_[first].line, what, t_[first].begin, t_[end - 1].end, makeFalse ? "1=0" : "1=1");
    }

    void mark(std::size_t i) {
        if (t_[i].kind != Kind::Mark) return;
        emit(t_[i].line, "(+) removed in «" + context(i) + "»", t_[i].begin, t_[i].end, "");
    }

    // The arguments of the call whose name is at `i`, as token ranges; `closing` gets the closing bracket.
    std::vector<std::pair<std::size_t, std::size_t>> arguments(std::size_t i, std::size_t &closing) const {
        std::vector<std::pair<std::size_t, std::size_t>> args;
        closing = t_.size();
        if (i + 1 >= t_.size() || !open(i + 1)) return args;
        int depth = 0;
        std::size_t start = i + 2, j = i + 1;
        for (; j < t_.size(); ++j) {
            if (open(j)) ++depth;
            else if (close(j) && --depth == 0) break;
            else if (depth == 1 && t_[j].upper == ",") {
                args.emplace_back(start, j);
                start = j + 1;
            }
        }
        args.emplace_back(start, j);
        closing = j;
        return args;
    }

    void decode(std::size_t i) {
        if (!is(i, "DECODE")) return;
        std::size_t j;
        const auto args = arguments(i, j);
        if (args.size() != 4 || j >= t_.size()) return;
        const std::string call = span(i, j + 1);
        emit(t_[i].line, "DECODE always its branch «" + call + "»", t_[i].begin, t_[j].end,
             span(args[2].first, args[2].second));
        emit(t_[i].line, "DECODE never its branch «" + call + "»", t_[i].begin, t_[j].end,
             span(args[3].first, args[3].second));
    }

    // An empty value no longer taking the default.
    void nvl(std::size_t i) {
        if (!is(i, "NVL")) return;
        std::size_t j;
        const auto args = arguments(i, j);
        if (args.size() != 2 || j >= t_.size()) return;
        std::string first = span(args[0].first, args[0].second);
        if (first.size() > 40) first = first.substr(0, 40) + "...";
        emit(t_[i].line, "NVL without its default «" + t_[i].upper + "(" + first + ", " + span(args[1].first, args[1].second) + ")»",
             t_[i].begin, t_[j].end, span(args[0].first, args[0].second));
    }

    std::string text_;
    std::vector<Token> t_;
    std::set<std::size_t> betweenAnds_;
    std::vector<StatementMutant> out_;
};

}  // namespace

std::vector<StatementMutant> statementMutants(const std::vector<std::string> &lines) { return Mutator(lines).run(); }

}  // namespace conferencia::testing
