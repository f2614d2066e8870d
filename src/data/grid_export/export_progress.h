#pragma once
// Progress of a spreadsheet export that runs off the window's thread: the
// writer reports the rows written through operator() (any thread), the
// window's thread shows them with update(), and the Cancelar button asks
// the writer to stop at its next report. The window stays modal-blocked
// behind the progress window, so nothing changes the grid being written.

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace conferencia::ui { class DialogService; }

namespace conferencia::data {

class ExportProgress {
public:
    /// Nothing is shown before `delayMs` have passed since construction.
    ExportProgress(ui::DialogService &dialogs, QString title, int delayMs = 400);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    /// The writer's progress callback, from any thread: records the counts
    /// and returns false once Cancelar was pressed.
    bool operator()(std::size_t rowsWritten, std::size_t totalRows);

    /// On the window's thread: shows the progress window once the delay has
    /// passed, and the rows written so far.
    void update();
    /// What Cancelar does: the writer stops at its next report.
    void cancel();
    bool cancelRequested() const { return cancelled_.load(); }

    /// Whether the progress was ever shown (and the busy cursor pushed).
    bool shown() const { return shown_; }
    QString lastText() const { return lastText_; }
    /// The progress window while shown, else nullptr.
    QDialog *window() const;
    QPushButton *cancelButton() const { return cancelButton_; }

private:
    ui::DialogService &dialogs_;
    QString title_;
    int delayMs_;
    QElapsedTimer clock_;
    std::atomic<std::size_t> written_{0};
    std::atomic<std::size_t> total_{0};
    std::atomic<bool> cancelled_{false};
    std::unique_ptr<QDialog> window_;
    QLabel *label_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    bool shown_ = false;
    QString lastText_;
};

}  // namespace conferencia::data
