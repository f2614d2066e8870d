#pragma once
// Progress of a spreadsheet export that takes more than a moment: after a
// short delay, the busy cursor and a small window with the rows written.

#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <memory>

class QProgressDialog;

namespace conferencia::ui { class DialogService; }

namespace conferencia::data {

class ExportProgress {
public:
    /// Nothing is shown before `delayMs` have passed since construction.
    ExportProgress(ui::DialogService &dialogs, QString title, int delayMs = 400);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    /// The writer's progress callback; never cancels.
    bool operator()(std::size_t rowsWritten, std::size_t totalRows);

    /// Whether the progress was ever shown (and the busy cursor pushed).
    bool shown() const { return shown_; }
    QString lastText() const { return lastText_; }

private:
    ui::DialogService &dialogs_;
    QString title_;
    int delayMs_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> window_;
    bool shown_ = false;
    QString lastText_;
};

}  // namespace conferencia::data
