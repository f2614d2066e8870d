#pragma once
// Money of the reconciliation as whole cents, so that sums per account add
// up exactly to the lists' totals.

#include <cstdint>
#include <string>

namespace conferencia::reconciliation {

using Cents = int64_t;

/// A value as the tabs hold it (reais, binary floating point) to the nearest
/// cent; halves away from zero.
Cents toCents(double reais);

/// Reais of a cent count, as a result cell takes it.
inline double toReais(Cents cents) { return static_cast<double>(cents) / 100.0; }

/// "1.234,56", "-0,01": Brazilian grouping and decimal comma.
std::string formatCents(Cents cents);

/// A difference counts from one cent on.
inline bool isDifference(Cents cents) { return cents != 0; }

}  // namespace conferencia::reconciliation
