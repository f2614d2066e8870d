#include "forms/base/C_Global_Form5.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/font_family.h"

namespace conferencia::forms {

namespace {

QFrame *whitePanel(QWidget *parent, const QString &name) {
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// The bottom line of the strip: a lowered line, dark above light.
class BottomLine : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const int y = height() - 2;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, y, width(), y);
        p.setPen(Qt::white);
        p.drawLine(0, y + 1, width(), y + 1);
    }
};

// A divider between tool-bar buttons: an etched vertical line in its middle.
class ToolDivider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const int x = width() / 2 - 1;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(x, 2, x, height() - 3);
        p.setPen(Qt::white);
        p.drawLine(x + 1, 2, x + 1, height() - 3);
    }
};

}  // namespace

QFont windowFont(bool bold) {
    QFont font;
    font.setFamilies({ui::fontFamily("MS Sans Serif"), ui::fontFamily("Liberation Sans"), ui::fontFamily("DejaVu Sans"),
                      ui::fontFamily("Sans Serif")});
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(kToolBarHeight);
    auto *stripLayout = new QVBoxLayout(Panel_ToolBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kToolBarHeight - 5 - 3);
    Bevel_Panel = new BottomLine(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFixedHeight(3);
    stripLayout->addWidget(Panel_TopToolBar);
    stripLayout->addWidget(ToolBar1);
    stripLayout->addWidget(Bevel_Panel);

    toolBarLayout_ = new QHBoxLayout(ToolBar1);
    toolBarLayout_->setContentsMargins(0, 0, 0, 0);
    toolBarLayout_->setSpacing(0);
    toolBarLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, kButtonHeight);
    toolBarLayout_->addWidget(Panel_Separator_1);
    toolBarLayout_->addStretch(1);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    windowLayout->addWidget(Panel_ToolBar);
    windowLayout->addWidget(body_, 1);
}

QToolButton *TF_Global_Form5::addToolButton(const QString &name, const QString &caption, const QString &hint) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    button->setFont(windowFont(true));
    QPalette palette = button->palette();
    // Navy while usable; a disabled button keeps the style's grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, QColor(0, 0, 128));
        palette.setColor(group, QPalette::WindowText, QColor(0, 0, 128));
    }
    button->setPalette(palette);
    toolBarLayout_->insertWidget(toolBarLayout_->count() - 1, button);
    return button;
}

QWidget *TF_Global_Form5::addToolDivider(const QString &name, int width) {
    auto *divider = new ToolDivider(ToolBar1);
    divider->setObjectName(name);
    divider->setFixedSize(width, kButtonHeight);
    toolBarLayout_->insertWidget(toolBarLayout_->count() - 1, divider);
    return divider;
}

}  // namespace conferencia::forms
