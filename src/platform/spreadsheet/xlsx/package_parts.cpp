#include "platform/spreadsheet/xlsx/package_parts.h"

#include "platform/spreadsheet/cell_style.h"
#include "platform/spreadsheet/xlsx/xml_text.h"

namespace conferencia::spreadsheet::xlsx {
namespace {

constexpr const char *kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char *kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char *kRelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

std::string sheetPartName(std::size_t index) { return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

std::string contentTypesXml(std::size_t sheetCount) {
    std::string xml = kXmlDeclaration;
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    for (std::size_t i = 0; i < sheetCount; ++i)
        xml += "<Override PartName=\"/" + sheetPartName(i) +
               "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    xml += "</Types>";
    return xml;
}

std::string packageRelationshipsXml() {
    std::string xml = kXmlDeclaration;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"";
    xml += kRelationshipNamespace;
    xml += "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return xml;
}

std::string workbookXml(const std::vector<std::string> &sheetNames, const std::vector<std::string> &filters) {
    std::string xml = kXmlDeclaration;
    xml += "<workbook xmlns=\"";
    xml += kMainNamespace;
    xml += "\" xmlns:r=\"";
    xml += kRelationshipNamespace;
    xml += "\"><bookViews><workbookView/></bookViews><sheets>";
    for (std::size_t i = 0; i < sheetNames.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        xml += "<sheet name=\"" + escapedXml(sheetNames[i]) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
    }
    xml += "</sheets>";
    std::string names;
    for (std::size_t i = 0; i < filters.size() && i < sheetNames.size(); ++i) {
        if (filters[i].empty()) continue;
        std::string quoted;  // an apostrophe inside a quoted sheet name is doubled
        for (char c : sheetNames[i]) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
                 "\" hidden=\"1\">" + escapedXml("'" + quoted + "'!" + filters[i]) + "</definedName>";
    }
    if (!names.empty()) xml += "<definedNames>" + names + "</definedNames>";
    xml += "</workbook>";
    return xml;
}

std::string workbookRelationshipsXml(std::size_t sheetCount) {
    std::string xml = kXmlDeclaration;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheetCount; ++i)
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + kRelationshipNamespace +
               "/worksheet\" Target=\"worksheets/sheet" + std::to_string(i + 1) + ".xml\"/>";
    xml += "<Relationship Id=\"rId" + std::to_string(sheetCount + 1) + "\" Type=\"" + kRelationshipNamespace +
           "/styles\" Target=\"styles.xml\"/></Relationships>";
    return xml;
}

std::string stylesXml() {
    // "0" and "#,##0.00" are built-in formats 1 and 4; the date formats are ours.
    struct NumberFormat {
        int id;
        const char *code;
    };
    static constexpr NumberFormat kFormats[kCellStyleCount] = {
        {0, nullptr}, {1, nullptr}, {4, nullptr}, {164, kDateFormat}, {165, kDateTimeFormat}};
    std::string xml = kXmlDeclaration;
    xml += "<styleSheet xmlns=\"";
    xml += kMainNamespace;
    xml += "\"><numFmts count=\"2\">";
    for (const NumberFormat &format : kFormats)
        if (format.code)
            xml += "<numFmt numFmtId=\"" + std::to_string(format.id) + "\" formatCode=\"" + escapedXml(format.code) +
                   "\"/>";
    xml += "</numFmts><fonts count=\"2\">"
           "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"" +
           std::to_string(2 * kCellStyleCount) + "\">";
    for (int bold = 0; bold < 2; ++bold)
        for (const NumberFormat &format : kFormats) {
            xml += "<xf numFmtId=\"" + std::to_string(format.id) + "\" fontId=\"" + std::to_string(bold) +
                   "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
            if (format.id != 0) xml += " applyNumberFormat=\"1\"";
            if (bold) xml += " applyFont=\"1\"";
            xml += "/>";
        }
    xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
    return xml;
}

}  // namespace conferencia::spreadsheet::xlsx
