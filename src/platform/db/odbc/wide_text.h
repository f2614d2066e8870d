#pragma once
// UTF-8 and the UTF-16 of SQLWCHAR (two bytes on unixODBC), both ways.
// Malformed input becomes U+FFFD rather than an error.

#include <sql.h>

#include <string>
#include <string_view>

namespace conferencia::db::odbc {

std::basic_string<SQLWCHAR> toWide(std::string_view utf8);
std::string fromWide(const SQLWCHAR *text, size_t units);

}  // namespace conferencia::db::odbc
