#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/text/text_file.h"
#include "platform/text/utf8.h"
#include "reconciliation/cell_grid.h"
#include "reconciliation/compound_file_reader.h"
#include "reconciliation/table_readers.h"
#include "reconciliation/xml_scanner.h"
#include "reconciliation/zip_reader.h"
#include "platform/text/number_text.h"

namespace conferencia::reconciliation {
namespace {

// A part whose text becomes cells. Excel writes its XML in UTF-8; a part
// that is not well-formed UTF-8 is damaged, and its bytes never reach a cell.
std::optional<std::string> textPart(const ZipReader &zip, const std::string &name) {
    auto xml = zip.read(name);
    std::size_t bad = 0;
    if (xml && !text::isValidUtf8(*xml, &bad))
        throw TableFileError("não é um XLSX legível (" + name + " não está em UTF-8: " +
                             text::invalidUtf8Place(*xml, bad) + ")");
    return xml;
}

int hexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The code unit of an "_xHHHH_" escape at `at`, or -1.
long escapeAt(const std::string &text, size_t at) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return -1;
    long unit = 0;
    for (size_t k = at + 2; k < at + 6; ++k) {
        const int digit = hexDigit(text[k]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// A spreadsheet text (ST_Xstring) writes a character XML cannot hold as
// "_xHHHH_", a UTF-16 code unit ("_x000D_" a carriage return, "_x005F_" the
// underscore itself); an unpaired surrogate reads as U+FFFD.
std::string decodeXstring(const std::string &text) {
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const long unit = escapeAt(text, i);
        if (unit < 0) {
            out += text[i++];
            continue;
        }
        i += 7;
        char32_t c = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long low = escapeAt(text, i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
                i += 7;
            } else {
                c = text::kReplacementCharacter;
            }
        } else if ((unit >= 0xDC00 && unit <= 0xDFFF) || unit == 0) {
            c = text::kReplacementCharacter;
        }
        text::appendUtf8(out, c);
    }
    return out;
}

std::vector<std::string> sharedStrings(const ZipReader &zip, ImportBudget &budget) {
    std::vector<std::string> strings;
    const auto xml = textPart(zip, "xl/sharedStrings.xml");
    if (!xml) return strings;
    XmlScanner s(*xml);
    std::string current;
    bool inItem = false, inText = false;
    int phonetic = 0;  // text of <rPh> runs is a reading aid, not the cell's text
    for (auto kind = s.next(); kind != XmlScanner::Kind::Done; kind = s.next()) {
        if (kind == XmlScanner::Kind::Start) {
            if (s.name() == "si" && !s.selfClosing()) {
                inItem = true;
                current.clear();
            } else if (s.name() == "si") {
                budget.charge(3 * sizeof(std::string));
                strings.emplace_back();
            } else if (s.name() == "rPh" && !s.selfClosing()) {
                ++phonetic;
            } else if (s.name() == "t" && !s.selfClosing()) {
                inText = true;
            }
        } else if (kind == XmlScanner::Kind::End) {
            if (s.name() == "si" && inItem) {
                current = decodeXstring(current);
                budget.charge(3 * sizeof(std::string));
                budget.chargeText(current);
                strings.push_back(std::move(current));
                current.clear();
                inItem = false;
            } else if (s.name() == "rPh" && phonetic > 0) {
                --phonetic;
            } else if (s.name() == "t") {
                inText = false;
            }
        } else if (kind == XmlScanner::Kind::Text && inItem && inText && phonetic == 0) {
            budget.chargeTransientText(current.size() + s.textLength());
            current += s.text();
        }
    }
    return strings;
}

// The part of the workbook's first worksheet, through the workbook's
// relations; chartsheets and other kinds of sheet are passed over.
std::string firstSheetPart(const ZipReader &zip) {
    const std::string fallback = "xl/worksheets/sheet1.xml";
    const auto workbook = zip.read("xl/workbook.xml");
    const auto relations = zip.read("xl/_rels/workbook.xml.rels");
    if (!workbook || !relations) return fallback;
    struct Relation {
        std::string type, target;
    };
    std::unordered_map<std::string, Relation> byId;
    XmlScanner r(*relations);
    for (auto kind = r.next(); kind != XmlScanner::Kind::Done; kind = r.next())
        if (kind == XmlScanner::Kind::Start && r.name() == "Relationship")
            byId.emplace(r.attribute("Id").value_or(""),
                         Relation{r.attribute("Type").value_or(""), r.attribute("Target").value_or("")});
    const auto endsWith = [](const std::string &text, std::string_view end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    XmlScanner w(*workbook);
    bool otherSheets = false;
    for (auto kind = w.next(); kind != XmlScanner::Kind::Done; kind = w.next()) {
        if (kind != XmlScanner::Kind::Start || w.name() != "sheet") continue;
        const auto rel = byId.find(w.attribute("id").value_or(""));
        if (rel == byId.end() || rel->second.target.empty()) continue;
        if (!endsWith(rel->second.type, "/worksheet")) {
            otherSheets = true;
            continue;
        }
        std::string target = rel->second.target;
        if (target[0] == '/') return target.substr(1);
        while (target.rfind("./", 0) == 0) target.erase(0, 2);
        return "xl/" + target;
    }
    if (otherSheets) throw TableFileError("não tem planilha de dados (só gráficos ou macros)");
    return fallback;
}

// "BC12" as column 55, row 12; false when it is no reference.
bool parseReference(const std::string &ref, uint32_t &row, uint32_t &column) {
    size_t i = 0;
    uint64_t c = 0, r = 0;
    // Past the sheet's limits the numbers stop growing: requireInSheet refuses them.
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
        if (c <= kMaxSheetColumns) c = c * 26 + static_cast<uint64_t>(ref[i] - 'A' + 1);
    const size_t digitsStart = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i)
        if (r <= kMaxSheetRows) r = r * 10 + static_cast<uint64_t>(ref[i] - '0');
    if (c == 0 || i != ref.size() || digitsStart == i) return false;
    row = static_cast<uint32_t>(r);
    column = static_cast<uint32_t>(c);
    return true;
}

// A row's r: a number from 1 to the sheet's last row; larger numbers are
// refused, never wrapped onto another row.
uint32_t rowNumber(const std::string &written) {
    uint64_t r = 0;
    bool digits = !written.empty();
    for (const char c : written) {
        if (c < '0' || c > '9') digits = false;
        else if (r <= kMaxSheetRows) r = r * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!digits) throw TableFileError("não é um XLSX legível (linha \"" + written + "\")");
    if (r == 0 || r > kMaxSheetRows)
        throw TableFileError("está danificado: a linha " + written +
                             " está fora das linhas de uma planilha (1 a 1048576)");
    return static_cast<uint32_t>(r);
}

std::string numberText(const std::string &value) {
    // A cell's <v> is written with '.', whatever the locale of the reader.
    const auto number = text::parseNumber(value);
    if (!number) return value;
    return numberCellText(*number);
}

}  // namespace

Table parseXlsx(std::string_view bytes, size_t maxRows) {
    ImportBudget budget(bytes.size());
    return parseXlsx(bytes, maxRows, budget);
}

Table parseXlsx(std::string_view bytes, size_t maxRows, ImportBudget &budget) {
    // Excel keeps a workbook with a password in a compound file, the
    // package itself enciphered in its EncryptedPackage stream.
    if (isCompoundFile(bytes)) {
        bool encrypted = false;
        try {
            encrypted = CompoundFile(bytes, budget).hasStream("EncryptedPackage");
        } catch (const TableFileError &) {
        }
        if (encrypted) throw TableFileError(kPasswordProtected);
        throw TableFileError("não é um XLSX legível (é um arquivo do Excel 97-2003: dê-lhe a extensão .xls)");
    }
    const ZipReader zip(bytes, budget);
    const std::vector<std::string> strings = sharedStrings(zip, budget);
    const std::string part = firstSheetPart(zip);
    const auto sheet = textPart(zip, part);
    if (!sheet) throw TableFileError("não é um XLSX legível (falta " + part + ")");

    CellGrid grid(budget);
    XmlScanner s(*sheet);
    uint32_t row = 0, column = 0;
    std::string type, value, inlineText;
    bool inCell = false, inValue = false, inInline = false, inText = false;
    bool hasFormula = false, hasValue = false;
    for (auto kind = s.next(); kind != XmlScanner::Kind::Done; kind = s.next()) {
        if (kind == XmlScanner::Kind::Start) {
            if (s.name() == "row") {
                const auto r = s.attribute("r");
                row = r ? rowNumber(*r) : row + 1;
                column = 0;
            } else if (s.name() == "c") {
                const auto ref = s.attribute("r");
                uint32_t r = row, c = column + 1;
                if (ref && !parseReference(*ref, r, c)) throw TableFileError("não é um XLSX legível (célula " + *ref + ")");
                requireInSheet(r, c, ref ? *ref : cellName(r, c));
                row = r;
                column = c;
                type = s.attribute("t").value_or("n");
                value.clear();
                inlineText.clear();
                hasFormula = hasValue = false;
                inCell = !s.selfClosing();
            } else if (inCell && s.name() == "f") {
                hasFormula = true;
            } else if (inCell && s.name() == "v") {
                hasValue = true;
                inValue = !s.selfClosing();
            } else if (inCell && s.name() == "is") {
                inInline = !s.selfClosing();
            } else if (inInline && s.name() == "t" && !s.selfClosing()) {
                inText = true;
            }
        } else if (kind == XmlScanner::Kind::End) {
            if (s.name() == "v") {
                inValue = false;
            } else if (s.name() == "t") {
                inText = false;
            } else if (s.name() == "is") {
                inInline = false;
            } else if (s.name() == "c" && inCell) {
                inCell = false;
                // A program that writes formulas without calculating them
                // leaves out the result (or leaves it empty): the cell has
                // no value to read, which is not the same as an empty cell.
                if (hasFormula && type != "inlineStr" && (!hasValue || (value.empty() && type == "n"))) {
                    grid.setUncalculated(row, column);
                    continue;
                }
                std::string text;
                if (type == "s" && value.empty()) {
                    // <v/>: an index left out is no text, as other readers take it.
                } else if (type == "s") {
                    char *end = nullptr;
                    const unsigned long index = std::strtoul(value.c_str(), &end, 10);
                    if (value.empty() || *end != '\0' || index >= strings.size())
                        throw TableFileError("não é um XLSX legível (texto compartilhado " + value + " inexistente)");
                    text = strings[index];
                } else if (type == "inlineStr") {
                    text = decodeXstring(inlineText);
                } else if (type == "str") {
                    text = decodeXstring(value);
                } else if (type == "e") {
                    text = value;
                } else if (type == "b") {
                    text = value == "1" ? "VERDADEIRO" : "FALSO";
                } else {
                    text = numberText(value);
                }
                grid.set(row, column, std::move(text));
            }
        } else if (kind == XmlScanner::Kind::Text) {
            if (inValue) {
                budget.chargeTransientText(value.size() + s.textLength());
                value += s.text();
            } else if (inText) {
                budget.chargeTransientText(inlineText.size() + s.textLength());
                inlineText += s.text();
            }
        }
    }
    return grid.table(maxRows);
}

}  // namespace conferencia::reconciliation
