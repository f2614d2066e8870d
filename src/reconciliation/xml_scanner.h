#pragma once
// A forward scanner over the XML of an XLSX package: start and end tags
// with their attributes, and text with its entities decoded. Enough for the
// machine-written parts of a workbook; no validation, no DTD.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::reconciliation {

class XmlScanner {
public:
    enum class Kind { Start, End, Text, Done };

    explicit XmlScanner(std::string_view xml) : xml_(xml) {}

    /// Moves to the next tag or text. A self-closing tag gives a Start
    /// with selfClosing() true and no End.
    Kind next();
    /// Local name of the current tag (the namespace prefix dropped).
    std::string_view name() const { return name_; }
    bool selfClosing() const { return selfClosing_; }
    /// An attribute of the current start tag by local name, decoded.
    std::optional<std::string> attribute(std::string_view name) const;
    /// The current text, decoded.
    std::string text() const;
    /// The current text's length as written, never less than text()'s.
    size_t textLength() const { return text_.size(); }

private:
    std::string_view xml_;
    size_t pos_ = 0;
    std::string_view name_, attributes_, text_;
    bool selfClosing_ = false;
    bool cdata_ = false;
};

/// "&amp;" "&lt;" "&#231;" "&#xE7;"... decoded to UTF-8; unknown entities kept as written.
std::string decodeXmlText(std::string_view text);

}  // namespace conferencia::reconciliation
