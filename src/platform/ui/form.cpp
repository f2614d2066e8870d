#include "platform/ui/form.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShowEvent>

#include "platform/ui/qt_translations.h"

namespace conferencia::ui {

Form::Form(QWidget *parent) : QDialog(parent) {}

Form::~Form() = default;

void Form::afterConstruction() {
    watchChildren(this);
    if (auto *application = Application::instance()) application->adopt(this);
    dispatch([this] { FormCreate(); });
}

Application &Form::app() const {
    Application *application = Application::instance();
    Q_ASSERT(application);
    return *application;
}

int Form::showModal() { return exec(); }

void Form::runFormDestroy() {
    if (destroyRan_) return;
    destroyRan_ = true;
    if (Application::instance()) dispatch([this] { FormDestroy(); });
}

void Form::release() {
    runFormDestroy();
    deleteLater();
}

void Form::destroyNow() {
    runFormDestroy();
    delete this;
}

void Form::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Only the window's own show, not the re-exposure after minimising.
    if (!event->spontaneous()) dispatch([this] { FormShow(); });
}

void Form::watchChildren(QObject *object) {
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType()) watchChildren(child);
}

bool Form::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType()) watchChildren(child);
    } else if (event->type() == QEvent::ContextMenu && !QtTranslationScope::active()) {
        // Qt's own menu of an edit field (Copiar, Colar...) in Portuguese,
        // also in a modeless window that runs on the host's loop: the event
        // goes round again with the translations installed.
        const QtTranslationScope translations;
        QCoreApplication::sendEvent(watched, event);
        event->accept();
        return true;
    } else if (event->type() == QEvent::KeyPress && keyPreview_) {
        return previewKey(watched, static_cast<QKeyEvent *>(event));
    } else if (event->type() == QEvent::ShortcutOverride) {
        // A pop-up opened from the window (a dropped-down list) keeps its
        // keys: Esc closes the list, not the window through its shortcut.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() != this && widget->window()->windowType() == Qt::Popup) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Form::previewKey(QObject *watched, QKeyEvent *event) {
    // Only the window's own controls: a message box, a filter dialog or a
    // drop-down list opened from it handle their keys themselves.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this) return false;
    if (event == lastPreviewed_ && lastPreviewReceiver_ && watched != lastPreviewReceiver_) {
        for (QObject *o = lastPreviewReceiver_->parent(); o; o = o->parent())
            if (o == watched) return false;  // the same press travelling up
    }
    lastPreviewed_ = event;
    lastPreviewReceiver_ = watched;
    int key = keyPressCharacter(*event);
    if (key == 0) return false;
    dispatch([this, &key] { FormKeyPress(key); });
    if (key != 0) return false;
    event->accept();
    return true;
}

int keyPressCharacter(const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 32) return 0;
    return text.at(0).unicode();
}

}  // namespace conferencia::ui
