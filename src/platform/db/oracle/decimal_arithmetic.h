#pragma once
// NUMBER arithmetic in decimal on doubles. Values stay doubles; each result
// of "+", "-", "*", "/" and MOD is taken to 15 significant decimal digits, so
// it is the double nearest the decimal answer and compares equal to the same
// answer written as a literal (0.1 + 0.2 = 0.3). SUM and AVG add exactly in a
// scaled 128-bit integer.

#include <cstdint>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace conferencia::oracle {

struct NlsSettings;

// A compiler extension (GCC, Clang): __extension__ keeps -Wpedantic quiet.
__extension__ typedef __int128 WideInteger;
__extension__ typedef unsigned __int128 UnsignedWideInteger;

/// `value` rounded half away from zero to 15 significant digits of the larger
/// of |value| and |reference|: the digits a sum or difference of operands of
/// that size can hold (100.10 - 100 is .1, not .0999999999999943). Never -0.
double decimalRounded(double value, double reference = 0);

double decimalSum(double a, double b);
double decimalDifference(double a, double b);
double decimalProduct(double a, double b);
/// The quotient to 15 digits when the double quotient lies within its own
/// rounding error of one (0.3 / 0.1 is 3); otherwise the double quotient, so
/// 1/3*3 is 1 as in Oracle.
double decimalQuotient(double a, double b);

/// An exact decimal sum of doubles and integers: each double is taken as the
/// decimal of up to 15 significant digits it stands for (past that, its 15
/// significant digits) and added in a 128-bit integer scaled by a power of
/// ten. Beyond the integer's range it goes on as a compensated binary sum.
/// All zero bytes is the empty sum (SQLite's aggregate context starts so);
/// the 128-bit integer is kept in two halves for that context's alignment.
class DecimalAccumulator {
public:
    void add(double value, int sign = 1);
    void add(std::int64_t value, int sign = 1);
    /// The sum as the double nearest it.
    double value() const;
    /// True while only integers were added and the sum fits 64 bits.
    bool integral(std::int64_t &sum) const;
    /// True, with the sum as units * 10^-scale, while every term was the
    /// decimal its value stands for (a double, one of up to 15 significant
    /// digits) and the sum stayed within the 128-bit integer.
    bool exact(WideInteger &units, int &scale) const;
    /// True once a double stood for no decimal of up to 15 significant digits
    /// (a quotient's, a binary sum's): its value is an approximation already.
    bool approximated() const { return approximated_; }
    /// True while only integers were added.
    bool onlyIntegers() const { return !anyDouble_; }

private:
    WideInteger units() const;
    void setUnits(WideInteger u);
    bool rescale(int scale);
    void goInexact();
    void addInexact(double value);

    std::uint64_t low_;
    std::int64_t high_;
    std::int32_t scale_;  // units_ = sum * 10^scale_
    bool inexact_;
    bool anyDouble_;
    bool approximated_;
    double binary_;        // the compensated sum once inexact
    double compensation_;
};

/// units * 10^-scale (scale >= 0) as the nearest double.
double nearestDouble(WideInteger units, int scale);

/// Sets the result of `ctx` to the exact a + b, or a - b when `sign` is
/// negative, of two numeric SQLite values (integers or doubles): see
/// resultScaledDecimal. An operand that is an approximation already (a
/// double of no decimal of 15 digits) gives decimalSum's rounding instead.
void resultDecimalSum(sqlite3_context *ctx, sqlite3_value *a, double aNumber, sqlite3_value *b, double bNumber, int sign);

/// Registers on `db`: ORA_ADD(a, b), ORA_SUB(a, b), ORA_MUL(a, b), ORA_DIV(a,
/// b) (ORA-01476 for a zero divisor), and the aggregates ORA_SUM(x) and
/// ORA_AVG(x), usable with OVER. Integers stay integers in ORA_ADD, ORA_SUB,
/// ORA_MUL and ORA_SUM while they fit 64 bits; texts are read as TO_NUMBER
/// reads them, in the decimal character of `nls` (the connection's settings,
/// American defaults without them; ORA-01722 otherwise); results beyond
/// NUMBER's range fail with ORA-01426.
void registerDecimalArithmetic(sqlite3 *db, NlsSettings *nls = nullptr);

}  // namespace conferencia::oracle
