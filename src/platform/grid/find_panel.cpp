#include "platform/grid/find_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "platform/grid/control_texts.h"

namespace conferencia::grid {
namespace {

// Typing pauses this long before a million rows are searched again.
constexpr int kTypingPauseMs = 250;

}  // namespace

FindPanel::FindPanel(const ControlTexts &texts, QWidget *parent) : QWidget(parent) {
    label_ = new QLabel(this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("gridFindField"));
    field_->setClearButtonEnabled(true);
    label_->setBuddy(field_);
    closeButton_ = new QToolButton(this);
    closeButton_->setText(QStringLiteral("×"));
    closeButton_->setAutoRaise(true);
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kTypingPauseMs);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(label_);
    layout->addWidget(field_, 1);
    layout->addWidget(closeButton_);
    retranslate(texts);
    connect(field_, &QLineEdit::textChanged, pause_, qOverload<>(&QTimer::start));
    connect(pause_, &QTimer::timeout, this, [this] {
        if (field_->text() == reported_) return;
        reported_ = field_->text();
        emit findTextChanged(reported_);
    });
    // Enter searches at once, without waiting for the pause.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        pause_->stop();
        if (field_->text() == reported_) return;
        reported_ = field_->text();
        emit findTextChanged(reported_);
    });
    connect(closeButton_, &QToolButton::clicked, this, &FindPanel::close);
    field_->installEventFilter(this);
}

void FindPanel::retranslate(const ControlTexts &texts) {
    label_->setText(texts.text(text_id::kFind));
    closeButton_->setToolTip(texts.text(text_id::kFindClose));
}

void FindPanel::open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void FindPanel::close() {
    pause_->stop();
    field_->clear();
    pause_->stop();
    hide();
    if (!reported_.isEmpty()) {
        reported_.clear();
        emit findTextChanged(reported_);
    }
    emit closed();
}

QString FindPanel::text() const { return reported_; }

bool FindPanel::eventFilter(QObject *watched, QEvent *event) {
    // Esc belongs to the bar while the field has the focus: the window's
    // own Esc (leave the window) must not see it.
    if (watched == field_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress) close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace conferencia::grid
