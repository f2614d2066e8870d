#include "lookup/dialogs/dialog_chrome.h"

#include <QApplication>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/font_family.h"

namespace conferencia::lookup {
namespace {

// Changes only the weight of the button's current font and one colour role of its palette, so the
// other settings stay as they were.
void styleCaption(QToolButton *button) {
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    // Navy while usable; the disabled group keeps the style's grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    button->setAutoRaise(true);
    // A click leaves the focus in the word box or grid, so menu shortcuts, which depend on the
    // focus, keep acting there.
    button->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

void applyDialogFont(QWidget *window) {
    QFont font(ui::fontFamily("Liberation Sans"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    window->setFont(font);
}

QToolButton *makeToolbarButton(QWidget *parent, const QString &objectName, const QString &caption,
                               QStyle::StandardPixmap picture) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    // The icon comes from the parent's style, so `parent` must not be null.
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(64, 42);
    styleCaption(button);
    return button;
}

QToolButton *makeFlatButton(QWidget *parent, const QString &objectName, const QString &caption) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    styleCaption(button);
    return button;
}

// Without a caption there is nothing for styleCaption to colour, so the flat look and the focus
// policy are set here directly.
QToolButton *makePictureButton(QWidget *parent, const QString &objectName, const QString &hint,
                               QStyle::StandardPixmap picture) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void applySelectionColours(QWidget *grid) {
    QPalette palette = grid->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    grid->setPalette(palette);
}

QVBoxLayout *layOutDialog(QWidget *dialog, QLayout *toolbar, QWidget *panel, QWidget *grid, QWidget *bottom) {
    // Constructing the layout on `dialog` installs it there; the widgets added below become the
    // dialog's children if they were not already.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(toolbar);
    layout->addWidget(panel);
    layout->addWidget(grid, 1);
    if (bottom) layout->addWidget(bottom);
    return layout;
}

}  // namespace conferencia::lookup
