#pragma once
// The platform's form class: a top-level window whose event handlers are
// overridable operations, each run through the application's dispatch. A
// descendant that handles the same event overrides the operation and calls
// the base operation first.
//
// Create forms with create<T>(...): it constructs the window (its layout is
// built by the constructors, base first), hands it to the application object
// and then runs FormCreate through the dispatch, so an error there is
// reported and the form exists all the same.
//
// Destroy forms with destroyNow() or release(): they run FormDestroy first
// (a plain delete cannot reach a descendant's handler). The application
// object destroys the forms it still owns the same way.

#include <QDialog>

#include "platform/ui/application.h"

class QKeyEvent;

namespace conferencia::ui {

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    template <class T, class... Args>
    static T *create(Args &&...args) {
        T *form = new T(std::forward<Args>(args)...);
        form->afterConstruction();
        return form;
    }

    /// Shows the window modally and returns its modal result (QDialog::Accepted,
    /// Rejected or a value given to done()).
    int showModal();
    /// Destroys the window once the current event has been handled.
    void release();
    /// Runs FormDestroy (once) and destroys the window at once.
    void destroyNow();

    Application &app() const;

protected:
    // Event handlers; overrides call the base first.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormDestroy() {}
    /// Key presses previewed by the window before the focused control
    /// (when keyPreview() is on), for the window's own controls only, not
    /// for dialogs or pop-ups opened from it. Set `key` to 0 to swallow it.
    virtual void FormKeyPress(int &key) {}

    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool keyPreview() const { return keyPreview_; }

    /// Runs a handler through the application's dispatch.
    void dispatch(const std::function<void()> &handler) { app().dispatch(this, handler); }

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void afterConstruction();
    void runFormDestroy();
    void watchChildren(QObject *object);
    bool previewKey(QObject *watched, QKeyEvent *event);

    bool keyPreview_ = false;
    bool destroyRan_ = false;
    // A key press that a child leaves unhandled travels up to its parents;
    // it is previewed once, at the first receiver.
    const QEvent *lastPreviewed_ = nullptr;
    QPointer<QObject> lastPreviewReceiver_;
};

/// The character of a key press as the form's key preview sees it: 13 for
/// Enter and Return, 27 for Esc, 8 for Backspace, 9 for Tab, else the first
/// character of its text; 0 for keys without a character (arrows, F-keys).
int keyPressCharacter(const QKeyEvent &event);

}  // namespace conferencia::ui
