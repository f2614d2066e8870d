#include "reconciliation/earlier_items.h"


namespace conferencia::reconciliation {
namespace {

std::string twoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

// "1.546 itens": Brazilian grouping, as the amounts.
std::string itemsText(long long count) {
    std::string digits = formatCents(static_cast<Cents>(count) * 100);
    digits.resize(digits.size() - 3);  // without ",00"
    return digits + (count == 1 ? " item" : " itens");
}


}  // namespace

long long EarlierItems::count() const {
    long long n = 0;
    for (const EarlierList &l : lists) n += l.count;
    return n;
}

Cents EarlierItems::value() const {
    Cents v = 0;
    for (const EarlierList &l : lists) v += l.value;
    return v;
}

std::optional<db::DateTime> EarlierItems::firstDate() const {
    std::optional<db::DateTime> first;
    for (const EarlierList &l : lists)
        if (l.count > 0 && l.firstDate && (!first || *l.firstDate < *first)) first = l.firstDate;
    return first;
}

std::string formatDateBr(db::DateTime date) {
    const db::CivilDateTime c = db::toCivil(date);
    return twoDigits(c.day) + '/' + twoDigits(c.month) + '/' + std::to_string(c.year);
}

std::string earlierItemsWarning(const EarlierItems &items, db::DateTime periodStart) {
    if (!items.checked || !items.any()) return {};
    const long long count = items.count();
    std::string text = "Atenção: " + itemsText(count) + (count == 1 ? " aberto" : " abertos") +
                       " na data base " + (count == 1 ? "foi emitido" : "foram emitidos") + " antes de " +
                       formatDateBr(periodStart) + ", o início do período, e " + (count == 1 ? "fica" : "ficam") +
                       " fora das listas e do resumo: ";
    bool first = true;
    for (const FinanceList &list : financeLists()) {
        const EarlierList &l = items.lists[static_cast<size_t>(list.number - 1)];
        if (l.count == 0) continue;
        text += (first ? "" : "; ") + itemsText(l.count) + " de " + listName(list) + " (" + formatCents(l.value) + ")";
        first = false;
    }
    text += ", " + formatCents(items.value()) + " ao todo. O balancete tem todos os itens em aberto: as diferenças "
            "que vêm disso não são erros.";
    if (const auto date = items.firstDate()) text += " Use um período a partir de " + formatDateBr(*date) + ".";
    return text;
}

}  // namespace conferencia::reconciliation
