#include "cli/command_help.h"

#include <sstream>
#include <vector>

#include "platform/text/utf8.h"

namespace conferencia::cli {
namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kTextColumn = 24;  // help2man takes 20 or more as an option's text on its own line

std::size_t indentOf(const std::string &line) { return line.find_first_not_of(' '); }

std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// `text` filled into lines of `width`, the first after `first` (already
// written by the caller and `firstLength` long), the rest indented by `indent`.
std::string fill(const std::string &text, std::size_t firstLength, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t column = firstLength;
    bool lineEmpty = true;
    for (const std::string &word : words(text)) {
        const std::size_t length = text::codePointCount(word);
        if (!lineEmpty && column + 1 + length > width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += length;
        lineEmpty = false;
    }
    return out + '\n';
}

struct Block {
    enum class Kind { Synopsis, Paragraph, Option } kind;
    std::string tag;  // of an option
    std::string text;
};

bool startsOption(const std::string &line, std::size_t indent) {
    return line.compare(indent, 1, "-") == 0 && line.find(": ", indent) != std::string::npos;
}

// The loose usage cut into its synopsis, paragraphs and options.
std::vector<Block> blocks(const std::string &usage) {
    std::vector<Block> out;
    std::istringstream in(usage);
    std::size_t descriptionIndent = std::string::npos;
    std::size_t blockIndent = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t indent = indentOf(line);
        if (indent == std::string::npos) continue;
        const std::string content = line.substr(indent);
        if (out.empty()) {
            out.push_back({Block::Kind::Synopsis, {}, content});
            blockIndent = indent;
            continue;
        }
        // The synopsis goes on while the lines start with an option or a bracket.
        if (out.back().kind == Block::Kind::Synopsis && descriptionIndent == std::string::npos &&
            (content[0] == '[' || content[0] == '(' || content[0] == '-') && !startsOption(line, indent)) {
            out.back().text += ' ' + content;
            continue;
        }
        if (descriptionIndent == std::string::npos) descriptionIndent = indent;
        if (indent <= descriptionIndent && startsOption(line, indent)) {
            const std::size_t colon = line.find(": ", indent);
            out.push_back({Block::Kind::Option, line.substr(indent, colon - indent), line.substr(colon + 2)});
            blockIndent = indent;
        } else if (indent > blockIndent && out.back().kind != Block::Kind::Synopsis) {
            out.back().text += ' ' + content;
        } else if (out.back().kind == Block::Kind::Paragraph && indent == blockIndent) {
            out.back().text += ' ' + content;
        } else {
            out.push_back({Block::Kind::Paragraph, {}, content});
            blockIndent = indent;
        }
    }
    return out;
}

}  // namespace

std::string commandHelp(const Command &command, std::size_t width) {
    const std::string margin(kIndent, ' ');
    std::string out = std::string(command.name) + ":\n";
    Block::Kind previous = Block::Kind::Synopsis;
    for (const Block &b : blocks(command.usage)) {
        switch (b.kind) {
        case Block::Kind::Synopsis:
            out += margin + fill("conferencia " + b.text, kIndent, kIndent, width);
            break;
        case Block::Kind::Paragraph:
            out += '\n' + margin + fill(b.text, kIndent, kIndent, width);
            break;
        case Block::Kind::Option: {
            if (previous != Block::Kind::Option) out += '\n';
            const std::size_t tagEnd = kIndent + text::codePointCount(b.tag);
            // A text that begins with "-" would read as another option.
            if (tagEnd + 2 > kTextColumn || b.text.starts_with('-'))
                out += margin + b.tag + '\n' + std::string(kTextColumn, ' ');
            else
                out += margin + b.tag + std::string(kTextColumn - tagEnd, ' ');
            out += fill(b.text, kTextColumn, kTextColumn, width);
            break;
        }
        }
        previous = b.kind;
    }
    return out;
}

}  // namespace conferencia::cli
