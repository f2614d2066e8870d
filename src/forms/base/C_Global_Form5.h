#pragma once
// TF_Global_Form5: the root of the ordinary windows. It lays out the white
// tool-bar strip across the top (Panel_ToolBar with its white top margin,
// ToolBar1 and the bottom line Bevel_Panel) and has no behaviour.
//
// Descendants put their tool-bar buttons in ToolBar1 with addToolButton()
// (buttons flow from the left; a hidden button leaves no gap) and their
// controls in body(), the area below the strip.

#include <QFrame>
#include <QToolButton>

#include "platform/ui/form.h"

class QHBoxLayout;

namespace conferencia::forms {

/// The font of the system's windows: MS Sans Serif 8 point, or the closest
/// sans font of the machine.
QFont windowFont(bool bold = false);

class TF_Global_Form5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    static constexpr int kClientWidth = 398;
    static constexpr int kClientHeight = 210;
    static constexpr int kToolBarHeight = 37;
    static constexpr int kButtonWidth = 65;
    static constexpr int kButtonHeight = 26;

    QFrame *Panel_ToolBar;
    QFrame *Bevel_Panel;
    QFrame *Panel_TopToolBar;
    QWidget *ToolBar1;
    QFrame *Panel_Separator_1;

    /// The client area below the tool-bar strip.
    QWidget *body() const { return body_; }

protected:
    /// A flat tool-bar button of 65 x 26, caption bold navy below where its
    /// picture would be, hint shown as a tool tip; appended at the right.
    QToolButton *addToolButton(const QString &name, const QString &caption, const QString &hint);
    /// A divider of the given width between tool-bar buttons.
    QWidget *addToolDivider(const QString &name, int width);

private:
    QHBoxLayout *toolBarLayout_;
    QWidget *body_;
};

}  // namespace conferencia::forms
