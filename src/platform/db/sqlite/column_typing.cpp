#include "column_typing.h"

#include <string>

namespace conferencia::db::sqlite {

ColumnTyping declaredTyping(const char *declared) {
    if (!declared) return ColumnTyping::ByValue;
    std::string upper(declared);
    for (auto &c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (upper.find("DATE") != std::string::npos || upper.find("TIME") != std::string::npos) return ColumnTyping::Date;
    if (upper.find("CHAR") != std::string::npos || upper.find("TEXT") != std::string::npos ||
        upper.find("CLOB") != std::string::npos)
        return ColumnTyping::Text;
    return ColumnTyping::Number;
}

namespace {

ColumnTyping ofBound(const NamedParams &params, const std::string &name) {
    for (const auto &[boundName, value] : params) {
        if (boundName != name) continue;
        switch (value.type) {
            case FieldType::Text: return ColumnTyping::Text;
            case FieldType::Float:
            case FieldType::Integer: return ColumnTyping::Number;
            case FieldType::Date:
            case FieldType::DateTime: return ColumnTyping::Date;
            case FieldType::Unknown: return ColumnTyping::ByValue;
        }
    }
    return ColumnTyping::ByValue;
}

}  // namespace

std::vector<ColumnTyping> statementTypings(const oracle::TranslatedStatement &statement, std::size_t count,
                                           const NamedParams &params) {
    using Type = oracle::ResultColumn::Type;
    std::vector<ColumnTyping> typings;
    typings.reserve(count);
    for (const oracle::ResultColumn &c : oracle::alignedResultColumns(statement.resultColumns, count)) {
        switch (c.type) {
            case Type::Text: typings.push_back(ColumnTyping::Text); break;
            case Type::Number: typings.push_back(ColumnTyping::Number); break;
            case Type::Date: typings.push_back(ColumnTyping::Date); break;
            case Type::NumberOrDate: typings.push_back(ColumnTyping::NumberOrDate); break;
            case Type::Parameter: typings.push_back(ofBound(params, c.parameter)); break;
            case Type::Unknown:
            case Type::Expanded: typings.push_back(ColumnTyping::ByValue); break;
        }
    }
    return typings;
}

FieldType announcedType(ColumnTyping t) {
    switch (t) {
        case ColumnTyping::Text: return FieldType::Text;
        case ColumnTyping::Number: return FieldType::Float;
        case ColumnTyping::Date: return FieldType::DateTime;
        case ColumnTyping::ByValue:
        case ColumnTyping::NumberOrDate: break;
    }
    return FieldType::Unknown;
}

FieldType decidedType(ColumnTyping t, bool sawNumber, bool sawDate, bool sawOtherText) {
    // A text where the column holds dates or numbers (a DATE column holding
    // something else) makes the whole column text; no value is lost.
    if (t == ColumnTyping::Text || sawOtherText) return FieldType::Text;
    switch (t) {
        case ColumnTyping::Date: return FieldType::DateTime;
        case ColumnTyping::Number: return FieldType::Float;
        default: break;
    }
    if (sawDate) return FieldType::DateTime;
    if (sawNumber) return FieldType::Float;
    return FieldType::Unknown;
}

}  // namespace conferencia::db::sqlite
