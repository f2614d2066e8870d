#include "platform/grid/control_texts.h"

#include <cstring>

#include "platform/ui/control_texts.h"

namespace conferencia::grid {

QString ControlTexts::builtIn(const char *id) {
    static const struct {
        const char *id;
        const char *text;
    } texts[] = {
        {text_id::kSortAscending, "Classificar em ordem crescente"},
        {text_id::kSortDescending, "Classificar em ordem decrescente"},
        {text_id::kClearSorting, "Remover classificação"},
        {text_id::kFilter, "Filtrar..."},
        {text_id::kClearFilter, "Limpar filtro"},
        {text_id::kClearAllFilters, "Limpar todos os filtros"},
        {text_id::kFilterTitle, "Filtro: %1"},
        {text_id::kFilterValues, "Mostrar as linhas com os valores:"},
        {text_id::kAll, "(Todos)"},
        {text_id::kEmpty, "(Vazio)"},
        {text_id::kCondition, "Ou a condição (>, >=, <, <=, =, <> seguido do valor, ou um texto contido):"},
        {text_id::kInvalidCondition, "Condição inválida para esta coluna."},
        {text_id::kTooManyValues, "Listados os primeiros %1 valores; use uma condição para os demais."},
        {text_id::kOk, "OK"},
        {text_id::kCancel, "Cancelar"},
        {text_id::kCopy, "Copiar"},
        {text_id::kFitColumn, "Ajustar largura da coluna"},
        {text_id::kFitAllColumns, "Ajustar todas as colunas"},
        {text_id::kChooseColumns, "Escolher colunas..."},
        {text_id::kChooseColumnsTitle, "Escolher colunas"},
        {text_id::kKeepOneColumn, "Deixe ao menos uma coluna visível."},
        {text_id::kRestoreLayout, "Restaurar layout padrão"},
        {text_id::kFind, "Localizar:"},
        {text_id::kFindClose, "Fechar (Esc)"},
    };
    for (const auto &t : texts)
        if (std::strcmp(t.id, id) == 0) return QString::fromUtf8(t.text);
    return {};
}

QString ControlTexts::text(const char *id) const {
    if (translator_) {
        if (auto translated = translator_(id)) return *translated;
    }
    // The application's translation of the controls' texts, when it has one.
    return ui::controlText(id, builtIn(id));
}

}  // namespace conferencia::grid
