#pragma once
// The library's own application object, separate from the host's.
//
// It owns every window and the data module that the library creates, runs
// the modal loops of the library's windows, and dispatches every event
// handler: an exception escaping a handler goes to the installed exception
// handler (the exception presenter once the host has handed its connection
// over, a default error box before), the silent abort goes nowhere, and no
// exception ever crosses a Qt event-loop boundary.

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/dialog_service.h"

class QWidget;

namespace conferencia::ui {

class Application : public QObject {
    Q_OBJECT
public:
    /// Receives an exception that escaped a handler, with the handler's sender.
    using ExceptionHandler = std::function<void(QObject *sender, std::exception_ptr error)>;

    Application();
    ~Application() override;

    /// The one instance of the library, or nullptr before start-up.
    static Application *instance();

    DialogService &dialogs() { return *dialogs_; }
    /// Tests install a scripted service here.
    void setDialogService(std::unique_ptr<DialogService> dialogs);

    /// Replaces the handler of escaping exceptions; an empty handler brings
    /// back the default error box.
    void setExceptionHandler(ExceptionHandler handler);
    bool hasExceptionHandler() const { return static_cast<bool>(handler_); }

    /// Runs one event handler. Never throws: an escaping exception goes to
    /// the installed handler (or the default box), SilentAbort is dropped,
    /// and a failure of the handler itself is shown by the default box. Qt's
    /// translations are installed while it runs (QtTranslationScope).
    void dispatch(QObject *sender, const std::function<void()> &handler) noexcept;

    /// A slot for connect() that runs `f` through dispatch(). `f` takes the
    /// signal's arguments, or none (then they are dropped).
    template <class F>
    auto handler(QObject *sender, F f) {
        return [this, sender, f = std::move(f)](auto &&...args) {
            dispatch(sender, [&] {
                if constexpr (std::is_invocable_v<const F &, decltype(args)...>) f(args...);
                else f();
            });
        };
    }

    /// Reports an exception as an escaping one would be (for errors caught
    /// at load, before any window runs).
    void reportException(QObject *sender, std::exception_ptr error) noexcept;

    /// Takes ownership of a top-level window and gives it the library's
    /// locale (libraryLocale()); it is destroyed with the application object
    /// unless destroyed earlier.
    void adopt(QWidget *window);
    /// The adopted windows that are still alive, in adoption order.
    std::vector<QWidget *> windows() const;
    /// Lets Qt handle the window messages pending at this moment, once.
    void processMessages();

    /// The application's own hidden window: created at the first call and
    /// found at every later one; destroyed with the application object.
    QWidget *ensureApplicationWindow();
    QWidget *applicationWindow() const { return applicationWindow_.data(); }

    /// The default error box: the exception's message in an error message box.
    void showDefaultError(std::exception_ptr error) noexcept;

private:
    std::unique_ptr<DialogService> dialogs_;
    ExceptionHandler handler_;
    std::vector<QPointer<QWidget>> windows_;
    QPointer<QWidget> applicationWindow_;
};

/// The text of an exception: what() of a std::exception, else a fixed text.
QString exceptionMessage(std::exception_ptr error);

}  // namespace conferencia::ui
