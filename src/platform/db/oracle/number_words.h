#pragma once
// Numbers as words and numerals, as Oracle's format models write them:
// English words of the SP and SPTH suffixes and of YEAR, and the Roman
// numerals of RM and RN.

#include <string>

namespace conferencia::oracle {

/// "TWENTY-FIVE", "ONE THOUSAND NINE HUNDRED NINETY-EIGHT"; 0 .. 999,999,999.
std::string spelledNumber(long long n);
/// "FIRST", "TWENTY-FIFTH", "ONE HUNDREDTH".
std::string spelledOrdinal(long long n);
/// A year as YEAR spells it, by its hundreds: "NINETEEN NINETY-EIGHT",
/// "TWENTY TWENTY-FOUR", "NINETEEN HUNDRED", "TWO THOUSAND FIVE".
std::string spelledYear(int year);
/// Upper-case Roman numerals of 1 .. 3999 ("XII").
std::string romanNumeral(int n);

}  // namespace conferencia::oracle
