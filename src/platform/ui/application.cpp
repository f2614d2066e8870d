#include "platform/ui/application.h"

#include <filesystem>
#include <new>

#include "platform/text/input_file.h"
#include "platform/text/out_of_memory.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/ui/form.h"
#include "platform/ui/qt_dialog_service.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/silent_abort.h"

namespace conferencia::ui {

namespace {
Application *g_instance = nullptr;
}

Application::Application() : dialogs_(std::make_unique<QtDialogService>()) { g_instance = this; }

Application::~Application() {
    // Windows first: their destroy handlers may still ask for dialogs.
    auto windows = std::move(windows_);
    for (auto &window : windows) {
        if (!window) continue;
        if (auto *form = qobject_cast<Form *>(window.data())) form->destroyNow();
        else delete window.data();
    }
    delete applicationWindow_.data();
    if (g_instance == this) g_instance = nullptr;
}

Application *Application::instance() { return g_instance; }

void Application::setDialogService(std::unique_ptr<DialogService> dialogs) {
    if (dialogs) dialogs_ = std::move(dialogs);
}

void Application::setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }

void Application::dispatch(QObject *sender, const std::function<void()> &handler) noexcept {
    // Qt's dialogs that a handler opens (saving, printing) speak Portuguese.
    const QtTranslationScope translations;
    try {
        handler();
    } catch (const SilentAbort &) {
        // The validation message has been shown already.
    } catch (...) {
        reportException(sender, std::current_exception());
    }
}

void Application::reportException(QObject *sender, std::exception_ptr error) noexcept {
    if (!handler_) {
        showDefaultError(error);
        return;
    }
    try {
        handler_(sender, error);
    } catch (const SilentAbort &) {
    } catch (...) {
        // The handler failed itself: fall back on the plain box for its error.
        showDefaultError(std::current_exception());
    }
}

void Application::adopt(QWidget *window) {
    if (!window) return;
    // The window's locale, not the process's default: a host's stays its own.
    window->setLocale(libraryLocale());
    std::erase_if(windows_, [](const QPointer<QWidget> &w) { return w.isNull(); });
    windows_.emplace_back(window);
}

std::vector<QWidget *> Application::windows() const {
    std::vector<QWidget *> alive;
    for (const auto &w : windows_)
        if (w) alive.push_back(w.data());
    return alive;
}

void Application::processMessages() { QCoreApplication::processEvents(); }

QWidget *Application::ensureApplicationWindow() {
    if (!applicationWindow_) {
        applicationWindow_ = new QWidget();
        applicationWindow_->setObjectName(QStringLiteral("Application"));
        applicationWindow_->setAttribute(Qt::WA_DontShowOnScreen);
        applicationWindow_->setLocale(libraryLocale());
    }
    return applicationWindow_.data();
}

void Application::showDefaultError(std::exception_ptr error) noexcept {
    try {
        dialogs().message(nullptr, MessageKind::Error, exceptionMessage(error), MessageButtons::Ok);
    } catch (...) {
        // Nothing is left to report a failing message box with.
    }
}

QString exceptionMessage(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return QString::fromUtf8(text::kOutOfMemoryMessage);
    } catch (const std::filesystem::filesystem_error &e) {
        // Its own text is the C library's English ("Too many levels of symbolic links").
        return QString::fromStdString(e.path1().string() + ": " + text::fileErrorText(e.code().value()));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Erro desconhecido.");
}

}  // namespace conferencia::ui
