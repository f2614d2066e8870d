#pragma once
// The consultation's search inputs for a benchmark's period (bench_session.h),
// for the benchmarks that run the consultation's statements.

#include "bench_session.h"
#include "consultation/consultation_tabs.h"

namespace conferencia::bench {

inline consultation::SearchInputs searchInputs(const Period &period) {
    consultation::SearchInputs inputs;
    inputs.codigoEmpresa = period.company;
    inputs.dataInicial = period.from;
    inputs.dataFinal = period.to;
    inputs.dataBase = period.base;
    return inputs;
}

}  // namespace conferencia::bench
