#pragma once
// Oracle's number format models, read once and applied to many values:
// TO_CHAR writes a number by one, TO_NUMBER reads a text by one. Around the
// digit pictures of formatNumberPicture (9 0 , . G D) the model may hold the
// sign elements S, MI and PR, the currency elements $, L, C and U, B (blank
// for zero), V (scaled by powers of ten) and EEEE (scientific notation); or
// be one of the whole-model forms RN (Roman numerals), X (hexadecimal) and
// TM/TM9/TME (text minimum). FM drops the padding.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::oracle {

struct NumberCharacters {
    char decimal = '.';
    char group = ',';
    std::string_view currency = "$";      // L: NLS_CURRENCY
    std::string_view isoCurrency = "USD";  // C: NLS_ISO_CURRENCY's code
    std::string_view dualCurrency = "$";   // U: NLS_DUAL_CURRENCY
};

/// A number format model taken apart.
struct NumberModel {
    enum class Kind : unsigned char { Digits, Roman, Hex, TextMinimum };
    enum class Sign : unsigned char { Default, LeadingS, TrailingS, Minus, Brackets };
    enum class Money : unsigned char { None, Dollar, Local, Iso, Dual };
    Kind kind = Kind::Digits;
    Sign sign = Sign::Default;
    Money money = Money::None;
    bool moneyTrailing = false;
    bool fill = false;        // FM
    bool blankZero = false;   // B
    bool scientific = false;  // EEEE, or TME
    bool lowerCase = false;   // rn, x
    bool hexZeros = false;    // 0 before X
    int scale = 0;            // digits after V
    int width = 0;            // characters of the model: '#' fill of an overflow is one more
    std::string digits;       // 9 0 , . G D (V taken out), or the X places
    // Of the digits, worked out once for the rows to come:
    bool nlsCharacters = false;  // G or D: the separators of NLS_NUMERIC_CHARACTERS
    bool grouped = false;        // , or G
    int integerPlaces = 0, fractionPlaces = 0;
};

/// Takes a model apart; empty optional with `error` set to Oracle's
/// ORA-01481 for a model that is not one.
std::optional<NumberModel> parseNumberModel(std::string_view model, std::string &error);

/// Oracle's message when TO_CHAR cannot write by the model here (L, C or U
/// without FM, padded by Oracle to widths of its own).
std::optional<std::string> refusedForWriting(const NumberModel &model, std::string_view text);

/// TO_CHAR(value, model).
std::string formatNumber(double value, const NumberModel &model, const NumberCharacters &chars);

/// TO_NUMBER(text, model): empty optional when the text does not match the
/// model (ORA-01722 to the caller).
std::optional<double> readNumber(std::string_view text, const NumberModel &model, const NumberCharacters &chars);

/// Parse and format in one; empty optional with `error` set for a bad model.
std::optional<std::string> formatNumberModel(double value, std::string_view picture, const NumberCharacters &chars,
                                             std::string &error);

}  // namespace conferencia::oracle
