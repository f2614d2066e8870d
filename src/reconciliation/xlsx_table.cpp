#include <cstdlib>
#include <vector>

#include "platform/text/text_file.h"
#include "reconciliation/cell_grid.h"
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

std::vector<std::string> sharedStrings(const ZipReader &zip) {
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
                strings.emplace_back();
            } else if (s.name() == "rPh" && !s.selfClosing()) {
                ++phonetic;
            } else if (s.name() == "t" && !s.selfClosing()) {
                inText = true;
            }
        } else if (kind == XmlScanner::Kind::End) {
            if (s.name() == "si" && inItem) {
                strings.push_back(std::move(current));
                current.clear();
                inItem = false;
            } else if (s.name() == "rPh" && phonetic > 0) {
                --phonetic;
            } else if (s.name() == "t") {
                inText = false;
            }
        } else if (kind == XmlScanner::Kind::Text && inItem && inText && phonetic == 0) {
            current += s.text();
        }
    }
    return strings;
}

// The part of the workbook's first sheet, through the workbook's relations.
std::string firstSheetPart(const ZipReader &zip) {
    const std::string fallback = "xl/worksheets/sheet1.xml";
    const auto workbook = zip.read("xl/workbook.xml");
    const auto relations = zip.read("xl/_rels/workbook.xml.rels");
    if (!workbook || !relations) return fallback;
    std::string id;
    XmlScanner w(*workbook);
    for (auto kind = w.next(); kind != XmlScanner::Kind::Done; kind = w.next()) {
        if (kind == XmlScanner::Kind::Start && w.name() == "sheet") {
            id = w.attribute("id").value_or("");
            break;
        }
    }
    XmlScanner r(*relations);
    for (auto kind = r.next(); kind != XmlScanner::Kind::Done; kind = r.next()) {
        if (kind != XmlScanner::Kind::Start || r.name() != "Relationship" || r.attribute("Id") != id) continue;
        std::string target = r.attribute("Target").value_or("");
        if (target.empty()) return fallback;
        if (target[0] == '/') return target.substr(1);
        return "xl/" + target;
    }
    return fallback;
}

// "BC12" as column 55, row 12; false when it is no reference.
bool parseReference(const std::string &ref, uint32_t &row, uint32_t &column) {
    size_t i = 0;
    uint64_t c = 0, r = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4) c = c * 26 + static_cast<uint64_t>(ref[i++] - 'A' + 1);
    const size_t digitsStart = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digitsStart < 8) r = r * 10 + static_cast<uint64_t>(ref[i++] - '0');
    if (c == 0 || r == 0 || i != ref.size() || digitsStart == i) return false;
    row = static_cast<uint32_t>(r);
    column = static_cast<uint32_t>(c);
    return true;
}

std::string numberText(const std::string &value) {
    // A cell's <v> is written with '.', whatever the locale of the reader.
    const auto number = text::parseNumber(value);
    if (!number) return value;
    return numberCellText(*number);
}

}  // namespace

Table parseXlsx(std::string_view bytes, size_t maxRows) {
    const ZipReader zip(bytes);
    const std::vector<std::string> strings = sharedStrings(zip);
    const std::string part = firstSheetPart(zip);
    const auto sheet = textPart(zip, part);
    if (!sheet) throw TableFileError("não é um XLSX legível (falta " + part + ")");

    CellGrid grid;
    XmlScanner s(*sheet);
    uint32_t row = 0, column = 0;
    std::string type, value, inlineText;
    bool inCell = false, inValue = false, inInline = false, inText = false;
    bool hasFormula = false, hasValue = false;
    for (auto kind = s.next(); kind != XmlScanner::Kind::Done; kind = s.next()) {
        if (kind == XmlScanner::Kind::Start) {
            if (s.name() == "row") {
                const auto r = s.attribute("r");
                row = r ? static_cast<uint32_t>(std::strtoul(r->c_str(), nullptr, 10)) : row + 1;
                column = 0;
            } else if (s.name() == "c") {
                const auto ref = s.attribute("r");
                uint32_t r = row, c = column + 1;
                if (ref && !parseReference(*ref, r, c)) throw TableFileError("não é um XLSX legível (célula " + *ref + ")");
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
                if (type == "s") {
                    char *end = nullptr;
                    const unsigned long index = std::strtoul(value.c_str(), &end, 10);
                    if (value.empty() || *end != '\0' || index >= strings.size())
                        throw TableFileError("não é um XLSX legível (texto compartilhado " + value + " inexistente)");
                    text = strings[index];
                } else if (type == "inlineStr") {
                    text = inlineText;
                } else if (type == "str" || type == "e") {
                    text = value;
                } else if (type == "b") {
                    text = value == "1" ? "VERDADEIRO" : "FALSO";
                } else {
                    text = numberText(value);
                }
                grid.set(row, column, std::move(text));
            }
        } else if (kind == XmlScanner::Kind::Text) {
            if (inValue) value += s.text();
            else if (inText) inlineText += s.text();
        }
    }
    return grid.table(maxRows);
}

}  // namespace conferencia::reconciliation
