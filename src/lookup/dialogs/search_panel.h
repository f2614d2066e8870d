#pragma once
// The search controls the word-search dialogs share: the search-column
// list, the operator list, the word box and the three case-mode radio
// buttons. Each dialog lays them out its own way.

#include <array>
#include <string_view>

#include "lookup/composition/filter_replacement.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace conferencia::lookup {

/// pgWordSearch offers the search panel; pgSingle shows only the unfiltered result.
enum class pgStyle { pgSingle, pgWordSearch };

struct SearchControls {
    QComboBox *ComboBox1;  // search column
    QComboBox *ComboBox2;  // operator
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;

    /// Creates the controls in `parent`, the operators listed in `operators`'
    /// order and "&Maiúsculas" selected.
    static SearchControls create(QWidget *parent, const std::array<std::string_view, 9> &operators);

    /// The search the controls describe now. No column or no operator
    /// selected gives an empty name, which the composition refuses.
    SearchRequest request() const;

    /// Selects the 1-based `position` of a list; nothing when out of range.
    static void selectPosition(QComboBox *list, int position);
};

}  // namespace conferencia::lookup
