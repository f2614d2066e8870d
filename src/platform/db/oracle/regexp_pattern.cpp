#include "platform/db/oracle/regexp_pattern.h"

#include <vector>

#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

// The letters of Latin-1 and Latin Extended-A by base letter: an
// equivalence class [[=e=]] is the base letter and its accented forms.
constexpr std::u32string_view kEquivalents[] = {
    U"aàáâãäåāăą", U"AÀÁÂÃÄÅĀĂĄ", U"cçćĉċč", U"CÇĆĈĊČ", U"dďđ", U"DĎĐ", U"eèéêëēĕėęě", U"EÈÉÊËĒĔĖĘĚ",
    U"gĝğġģ", U"GĜĞĠĢ", U"hĥħ", U"HĤĦ", U"iìíîïĩīĭį", U"IÌÍÎÏĨĪĬĮİ", U"jĵ", U"JĴ", U"kķ", U"KĶ",
    U"lĺļľŀł", U"LĹĻĽĿŁ", U"nñńņň", U"NÑŃŅŇ", U"oòóôõöøōŏő", U"OÒÓÔÕÖØŌŎŐ", U"rŕŗř", U"RŔŖŘ",
    U"sśŝşš", U"SŚŜŞŠ", U"tţťŧ", U"TŢŤŦ", U"uùúûüũūŭůűų", U"UÙÚÛÜŨŪŬŮŰŲ", U"wŵ", U"WŴ", U"yýÿŷ",
    U"YÝŶŸ", U"zźżž", U"ZŹŻŽ"};

std::u32string_view equivalenceOf(char32_t c) {
    for (std::u32string_view row : kEquivalents)
        if (row.find(c) != std::u32string_view::npos) return row;
    return {};
}

constexpr std::string_view kClassNames[] = {"alpha", "digit", "alnum", "lower", "upper",  "space",
                                            "punct", "cntrl", "print", "graph", "xdigit", "blank"};

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void appendLiteral(std::string &out, char32_t c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        out += static_cast<char>(c);
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    for (char32_t v = c; v; v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
    out += "\\x{" + (digits.empty() ? std::string("0") : digits) + "}";
}

class PatternReader {
public:
    PatternReader(std::string_view pattern, bool ignoreBlanks) : p_(pattern), ignoreBlanks_(ignoreBlanks) {}

    TranslatedPattern run() {
        TranslatedPattern result;
        if (p_.size() > kMaxPatternBytes) return failed(12733, "regular expression is too long", kMaxPatternBytes);
        // The code points first, each with the byte where it starts.
        for (std::size_t i = 0; i < p_.size();) {
            const std::size_t at = i;
            const auto c = text::decodeCodePoint(p_, i);
            if (!c) return unsupported("expressão regular com bytes que não são UTF-8", at);
            if (*c == 0) return unsupported("expressão regular com o caractere NUL", at);
            chars_.push_back(*c);
            offsets_.push_back(at);
        }
        offsets_.push_back(p_.size());
        while (k_ < chars_.size()) {
            if (!step()) return std::move(result_);
        }
        if (!open_.empty()) return failed(12725, "unmatched parentheses in regular expression", offsets_[open_.back()]);
        result_.groups = groups_;
        result_.pcre2 = std::move(out_);
        return std::move(result_);
    }

private:
    enum class Last { Nothing, Atom, Quantifier, Lazy };

    void setError(int code, std::string text, std::size_t offset) {
        result_.error = RegexpPatternError{code, std::move(text), offset};
        result_.pcre2.clear();
    }
    TranslatedPattern failed(int code, std::string text, std::size_t offset) {
        setError(code, std::move(text), offset);
        return std::move(result_);
    }
    TranslatedPattern unsupported(std::string text, std::size_t offset) { return failed(0, std::move(text), offset); }
    bool fail(int code, std::string text, std::size_t k) {
        setError(code, std::move(text), offsets_[k]);
        return false;
    }

    bool step() {
        const char32_t c = chars_[k_];
        if (ignoreBlanks_ && isBlank(c)) {
            ++k_;
            return true;
        }
        switch (c) {
            case '\\': return escape();
            case '.':
                out_ += '.';
                return atom(1);
            case '^':
            case '$':
                if (c == '^') result_.startAnchor = true;
                out_ += static_cast<char>(c);
                last_ = Last::Nothing;
                ++k_;
                return true;
            case '(':
                open_.push_back(k_);
                ++groups_;
                out_ += '(';
                last_ = Last::Nothing;
                ++k_;
                return true;
            case ')':
                if (open_.empty()) return fail(12725, "unmatched parentheses in regular expression", k_);
                open_.pop_back();
                out_ += ')';
                return atom(1);
            case '|':
                out_ += '|';
                last_ = Last::Nothing;
                ++k_;
                return true;
            case '*':
            case '+':
            case '?': return quantifier(c);
            case '{': return interval();
            case '[': return bracket();
            default:
                appendLiteral(out_, c);
                return atom(1);
        }
    }

    bool atom(std::size_t width) {
        last_ = Last::Atom;
        k_ += width;
        return true;
    }

    bool escape() {
        if (k_ + 1 >= chars_.size()) return fail(0, "\"\\\" no fim da expressão regular", k_);
        const char32_t c = chars_[k_ + 1];
        switch (c) {
            case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
                out_ += '\\';
                out_ += static_cast<char>(c);
                return atom(2);
            case 'A': case 'Z': case 'z':
                if (c == 'A') result_.startAnchor = true;
                out_ += '\\';
                out_ += static_cast<char>(c);
                last_ = Last::Nothing;
                k_ += 2;
                return true;
            case '0': return fail(0, "\"\\0\" na expressão regular", k_);
            default: break;
        }
        if (c >= '1' && c <= '9') {
            // \n refers to a subexpression opened before it.
            if (static_cast<int>(c - '0') > groups_) return fail(12727, "invalid back reference in regular expression", k_);
            out_ += "\\g{";
            out_ += static_cast<char>(c);
            out_ += '}';
            return atom(2);
        }
        // Any other character after a backslash stands for itself.
        appendLiteral(out_, c);
        return atom(2);
    }

    bool quantifier(char32_t c) {
        if (c == '?' && last_ == Last::Quantifier) {
            out_ += '?';
            last_ = Last::Lazy;
            ++k_;
            return true;
        }
        if (last_ != Last::Atom) {
            return fail(0, last_ == Last::Nothing ? "quantificador sem o que repetir na expressão regular"
                                                  : "quantificador depois de outro na expressão regular",
                        k_);
        }
        out_ += static_cast<char>(c);
        last_ = Last::Quantifier;
        ++k_;
        return true;
    }

    bool interval() {
        // {m}, {m,} or {m,n}, digits only.
        std::size_t j = k_ + 1;
        auto number = [&](long &value) {
            const std::size_t start = j;
            value = 0;
            while (j < chars_.size() && chars_[j] >= '0' && chars_[j] <= '9') {
                if (value <= 100000) value = value * 10 + static_cast<long>(chars_[j] - '0');
                ++j;
            }
            return j > start;
        };
        long low = 0;
        long high = -1;
        bool ok = number(low);
        if (ok && j < chars_.size() && chars_[j] == ',') {
            ++j;
            if (j < chars_.size() && chars_[j] != '}') {
                ok = number(high);
            } else {
                high = -2;  // open
            }
        } else {
            high = low;
        }
        if (!ok || j >= chars_.size() || chars_[j] != '}')
            return fail(0, "\"{\" que não abre um intervalo {m}, {m,} ou {m,n} na expressão regular", k_);
        if (high >= 0 && low > high) return fail(12732, "invalid interval value in regular expression", k_);
        if (low > 65535 || high > 65535) return fail(0, "intervalo maior que 65535 na expressão regular", k_);
        if (last_ != Last::Atom) {
            return fail(0, last_ == Last::Nothing ? "quantificador sem o que repetir na expressão regular"
                                                  : "quantificador depois de outro na expressão regular",
                        k_);
        }
        out_ += '{' + std::to_string(low);
        if (high == -2) out_ += ',';
        else if (high != low) out_ += ',' + std::to_string(high);
        out_ += '}';
        last_ = Last::Quantifier;
        k_ = j + 1;
        return true;
    }

    // One member of a bracket: a character, a class or an equivalence.
    struct Member {
        enum class Kind { Char, Class, Equivalence } kind = Kind::Char;
        char32_t c = 0;
        std::string name;
    };

    // Reads [:name:], [=x=] or [.x.] at j (on its '['); false with the error set.
    bool bracketElement(std::size_t &j, Member &m) {
        const char32_t kind = chars_[j + 1];
        std::size_t end = j + 2;
        while (end + 1 < chars_.size() && !(chars_[end] == kind && chars_[end + 1] == ']')) ++end;
        if (end + 1 >= chars_.size()) return fail(12726, "unmatched bracket in regular expression", j);
        const std::size_t first = j + 2;
        const std::size_t length = end - first;
        if (kind == ':') {
            std::string name;
            for (std::size_t q = first; q < end; ++q) name += chars_[q] < 0x80 ? static_cast<char>(chars_[q]) : '?';
            bool known = false;
            for (std::string_view n : kClassNames) known = known || n == name;
            if (!known) return fail(12729, "invalid character class in regular expression", j);
            m.kind = Member::Kind::Class;
            m.name = name;
        } else if (kind == '=') {
            if (length != 1) return fail(12730, "invalid equivalence class in regular expression", j);
            m.kind = Member::Kind::Equivalence;
            m.c = chars_[first];
        } else {
            if (length != 1) return fail(12731, "invalid collation class in regular expression", j);
            m.kind = Member::Kind::Char;
            m.c = chars_[first];
        }
        j = end + 2;
        return true;
    }

    bool readMember(std::size_t &j, Member &m) {
        if (chars_[j] == '[' && j + 1 < chars_.size() &&
            (chars_[j + 1] == ':' || chars_[j + 1] == '=' || chars_[j + 1] == '.'))
            return bracketElement(j, m);
        m.kind = Member::Kind::Char;
        m.c = chars_[j];
        ++j;
        return true;
    }

    bool bracket() {
        const std::size_t start = k_;
        std::size_t j = k_ + 1;
        std::string set = "[";
        if (j < chars_.size() && chars_[j] == '^') {
            set += '^';
            ++j;
        }
        bool first = true;
        for (;;) {
            if (j >= chars_.size()) return fail(12726, "unmatched bracket in regular expression", start);
            if (chars_[j] == ']' && !first) break;
            first = false;
            const std::size_t memberAt = j;
            Member m;
            if (!readMember(j, m)) return false;
            // A range: "a-z"; '-' before the closing ']' is a member.
            if (j + 1 < chars_.size() && chars_[j] == '-' && chars_[j + 1] != ']') {
                ++j;
                Member to;
                if (!readMember(j, to)) return false;
                if (m.kind != Member::Kind::Char || to.kind != Member::Kind::Char || to.c < m.c)
                    return fail(12728, "invalid range in regular expression", memberAt);
                appendLiteral(set, m.c);
                set += '-';
                appendLiteral(set, to.c);
                continue;
            }
            switch (m.kind) {
                case Member::Kind::Char: appendLiteral(set, m.c); break;
                case Member::Kind::Class: set += "[:" + m.name + ":]"; break;
                case Member::Kind::Equivalence: {
                    const std::u32string_view row = equivalenceOf(m.c);
                    if (row.empty()) appendLiteral(set, m.c);
                    for (char32_t e : row) appendLiteral(set, e);
                    break;
                }
            }
        }
        set += ']';
        out_ += set;
        k_ = j;
        return atom(1);
    }

    std::string_view p_;
    bool ignoreBlanks_;
    std::vector<char32_t> chars_;
    std::vector<std::size_t> offsets_;
    std::size_t k_ = 0;
    std::vector<std::size_t> open_;
    int groups_ = 0;
    Last last_ = Last::Nothing;
    std::string out_;
    TranslatedPattern result_;
};

}  // namespace

std::optional<RegexpOptions> regexpOptions(std::string_view matchParameter) {
    RegexpOptions o;
    for (char c : matchParameter) {
        switch (c) {
            case 'i': o.caseless = true; break;
            case 'c': o.caseless = false; break;
            // Oracle takes 'n' and 'm' as contradictory too: the last one counts.
            case 'n': o.dotMatchesNewline = true, o.multiline = false; break;
            case 'm': o.multiline = true, o.dotMatchesNewline = false; break;
            case 'x': o.ignoreBlanks = true; break;
            default: return std::nullopt;
        }
    }
    return o;
}

TranslatedPattern translateRegexpPattern(std::string_view pattern, bool ignoreBlanks) {
    return PatternReader(pattern, ignoreBlanks).run();
}

}  // namespace conferencia::oracle
