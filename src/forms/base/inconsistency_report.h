#pragma once
// The printed list of accounting inconsistencies: A4 portrait, heading with
// company and period, one detail band per inconsistency with the whole
// error description, footer with issue date-time and page number.

#include "platform/report/banded_report.h"

namespace conferencia::forms {

/// Names of the heading labels filled just before printing.
inline constexpr const char *kLabelEmpresa = "pplbEmpresa";
inline constexpr const char *kLabelPeriodo = "pplbPeriodo";

/// The report's layout; both heading labels read "-" until filled.
report::BandedReport inconsistencyReport();

}  // namespace conferencia::forms
