#include "bench_tabs.h"

namespace conferencia::bench {

Tabs searchTabs(const consultation::SearchInputs &inputs) {
    Tabs tabs;
    const auto &definitions = consultation::consultationTabs();
    for (int k = 0; k < consultation::kTabCount; ++k) {
        tabs[k] = std::make_unique<db::Query>("data_base");
        const auto &tab = definitions[k];
        consultation::prepareTabQuery(*tabs[k], tab);
        consultation::bindSearchInputs(*tabs[k], tab, inputs);
        tabs[k]->afterOpen = [&tab](db::Query &q) { consultation::applyMoneyFormats(q, tab); };
        tabs[k]->open();
    }
    return tabs;
}

}  // namespace conferencia::bench
