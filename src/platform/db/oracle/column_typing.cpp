#include "platform/db/oracle/column_typing.h"

#include <string>

namespace conferencia::oracle {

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

ColumnTyping ofBound(const db::NamedParams &params, const std::string &name) {
    for (const auto &[boundName, value] : params) {
        if (boundName != name) continue;
        switch (value.type) {
            case db::FieldType::Text: return ColumnTyping::Text;
            case db::FieldType::Float:
            case db::FieldType::Integer: return ColumnTyping::Number;
            case db::FieldType::Date:
            case db::FieldType::DateTime: return ColumnTyping::Date;
            case db::FieldType::Unknown: return ColumnTyping::ByValue;
        }
    }
    return ColumnTyping::ByValue;
}

}  // namespace

std::vector<ColumnTyping> statementTypings(const TranslatedStatement &statement, std::size_t count,
                                           const db::NamedParams &params) {
    using Type = ResultColumn::Type;
    std::vector<ColumnTyping> typings;
    typings.reserve(count);
    for (const ResultColumn &c : alignedResultColumns(statement.resultColumns, count)) {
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

db::FieldType announcedType(ColumnTyping t) {
    switch (t) {
        case ColumnTyping::Text: return db::FieldType::Text;
        case ColumnTyping::Number: return db::FieldType::Float;
        case ColumnTyping::Date: return db::FieldType::DateTime;
        case ColumnTyping::ByValue:
        case ColumnTyping::NumberOrDate: break;
    }
    return db::FieldType::Unknown;
}

db::FieldType decidedType(ColumnTyping t, bool sawNumber, bool sawDate, bool sawOtherText) {
    // A text where the column holds dates or numbers (a DATE column holding
    // something else) makes the whole column text; no value is lost.
    if (t == ColumnTyping::Text || sawOtherText) return db::FieldType::Text;
    switch (t) {
        case ColumnTyping::Date: return db::FieldType::DateTime;
        case ColumnTyping::Number: return db::FieldType::Float;
        default: break;
    }
    if (sawDate) return db::FieldType::DateTime;
    if (sawNumber) return db::FieldType::Float;
    return db::FieldType::Unknown;
}

}  // namespace conferencia::oracle
