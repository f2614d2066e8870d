#pragma once
// Typed values that cross the database access layer.

#include <cstdint>
#include <string>
#include <string_view>

#include "date_time.h"

namespace conferencia::db {

/// The type of a field or a parameter.
enum class FieldType { Unknown, Text, Float, Integer, Date, DateTime };

const char *fieldTypeName(FieldType type);

/// A parameter's value as the caller bound it: null, or one typed value.
struct ParamValue {
    FieldType type = FieldType::Unknown;  // Unknown: never bound
    bool isNull = true;
    std::string text;    // Text
    double number = 0;   // Float, Date, DateTime (day count)
    int64_t integer = 0; // Integer

    static ParamValue null(FieldType type) { ParamValue v; v.type = type; return v; }
    static ParamValue ofText(std::string s) { ParamValue v; v.type = FieldType::Text; v.isNull = false; v.text = std::move(s); return v; }
    static ParamValue ofFloat(double d) { ParamValue v; v.type = FieldType::Float; v.isNull = false; v.number = d; return v; }
    static ParamValue ofInteger(int64_t i) { ParamValue v; v.type = FieldType::Integer; v.isNull = false; v.integer = i; return v; }
    static ParamValue ofDate(DateTime d) { ParamValue v; v.type = FieldType::Date; v.isNull = false; v.number = d; return v; }
    static ParamValue ofDateTime(DateTime d) { ParamValue v; v.type = FieldType::DateTime; v.isNull = false; v.number = d; return v; }
};

}  // namespace conferencia::db
