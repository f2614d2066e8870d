#include "reconciliation/xml_scanner.h"

#include "platform/text/utf8.h"

namespace conferencia::reconciliation {
namespace {

std::string_view localName(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// A character reference that names no character (&#0;, a surrogate, beyond
// U+10FFFF) reads as U+FFFD.
void appendUtf8(std::string &out, unsigned long code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = text::kReplacementCharacter;
    text::appendUtf8(out, static_cast<char32_t>(code));
}

}  // namespace

std::string decodeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // An entity is short: looking further for its ';' would make a text
        // of many '&' quadratic.
        const size_t near = text.substr(i, 12).find(';');
        const size_t semi = near == std::string_view::npos ? near : i + near;
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view entity = text.substr(i + 1, semi - i - 1);
        if (entity == "amp") out += '&';
        else if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            unsigned long code = 0;
            bool ok = entity.size() > (hex ? 2u : 1u);
            for (size_t k = hex ? 2 : 1; ok && k < entity.size(); ++k) {
                const char c = entity[k];
                int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (digit < 0) ok = false;
                else code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
                if (code > 0x10FFFF) ok = false;
            }
            if (!ok) {
                out += '&';
                continue;
            }
            appendUtf8(out, code);
        } else {
            out += '&';
            continue;
        }
        i = semi;
    }
    return out;
}

XmlScanner::Kind XmlScanner::next() {
    selfClosing_ = false;
    cdata_ = false;
    for (;;) {
        if (pos_ >= xml_.size()) return Kind::Done;
        if (xml_[pos_] != '<') {
            const size_t lt = xml_.find('<', pos_);
            const size_t end = lt == std::string_view::npos ? xml_.size() : lt;
            text_ = xml_.substr(pos_, end - pos_);
            pos_ = end;
            return Kind::Text;
        }
        const std::string_view rest = xml_.substr(pos_);
        if (rest.substr(0, 4) == "<!--") {
            const size_t end = xml_.find("-->", pos_ + 4);
            pos_ = end == std::string_view::npos ? xml_.size() : end + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            const size_t end = xml_.find("]]>", pos_ + 9);
            const size_t stop = end == std::string_view::npos ? xml_.size() : end;
            text_ = xml_.substr(pos_ + 9, stop - pos_ - 9);
            pos_ = end == std::string_view::npos ? xml_.size() : end + 3;
            cdata_ = true;
            return Kind::Text;
        }
        if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            const size_t end = xml_.find('>', pos_);
            pos_ = end == std::string_view::npos ? xml_.size() : end + 1;
            continue;
        }
        // A tag: find its end outside quoted attribute values.
        size_t end = pos_ + 1;
        char quote = 0;
        while (end < xml_.size() && (quote || xml_[end] != '>')) {
            if (quote && xml_[end] == quote) quote = 0;
            else if (!quote && (xml_[end] == '"' || xml_[end] == '\'')) quote = xml_[end];
            ++end;
        }
        std::string_view tag = xml_.substr(pos_ + 1, (end < xml_.size() ? end : xml_.size()) - pos_ - 1);
        pos_ = end < xml_.size() ? end + 1 : xml_.size();
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) tag.remove_prefix(1);
        if (!tag.empty() && tag.back() == '/') {
            selfClosing_ = true;
            tag.remove_suffix(1);
        }
        size_t nameEnd = 0;
        while (nameEnd < tag.size() && tag[nameEnd] != ' ' && tag[nameEnd] != '\t' && tag[nameEnd] != '\n' &&
               tag[nameEnd] != '\r')
            ++nameEnd;
        name_ = localName(tag.substr(0, nameEnd));
        attributes_ = tag.substr(nameEnd);
        return closing ? Kind::End : Kind::Start;
    }
}

std::optional<std::string> XmlScanner::attribute(std::string_view wanted) const {
    size_t i = 0;
    const std::string_view a = attributes_;
    while (i < a.size()) {
        while (i < a.size() && (a[i] == ' ' || a[i] == '\t' || a[i] == '\n' || a[i] == '\r')) ++i;
        const size_t nameStart = i;
        while (i < a.size() && a[i] != '=' && a[i] != ' ') ++i;
        const std::string_view name = a.substr(nameStart, i - nameStart);
        while (i < a.size() && a[i] == ' ') ++i;
        if (i >= a.size() || a[i] != '=') {
            if (i == nameStart) ++i;
            continue;
        }
        ++i;
        while (i < a.size() && a[i] == ' ') ++i;
        if (i >= a.size() || (a[i] != '"' && a[i] != '\'')) continue;
        const char quote = a[i++];
        const size_t valueEnd = a.find(quote, i);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        const std::string_view value = a.substr(i, valueEnd - i);
        i = valueEnd + 1;
        if (localName(name) == wanted) return decodeXmlText(value);
    }
    return std::nullopt;
}

std::string XmlScanner::text() const { return cdata_ ? std::string(text_) : decodeXmlText(text_); }

}  // namespace conferencia::reconciliation
