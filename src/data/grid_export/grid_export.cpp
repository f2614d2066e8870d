#include "data/grid_export/grid_export.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "data/grid_export/export_progress.h"
#include "data/user_settings.h"
#include "platform/grid/result_grid.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "platform/ui/application.h"
#include "platform/ui/background_work.h"

namespace conferencia::data {

namespace {

ui::DialogService &dialogs() { return ui::Application::instance()->dialogs(); }

constexpr const char *kExportFolderKey = "pasta_exportacao";

// The folder of the last workbook saved, where the next save dialog starts;
// kept in the user's settings for the next session.
QString &lastExportFolder() {
    static QString folder = [] {
        data::SettingsProblem problem;
        const QString kept = QString::fromStdString(data::userSetting(kExportFolderKey, &problem).value_or(std::string()));
        if (!problem.empty()) qWarning("%s: %s", kExportFolderKey, problem.c_str());
        return !kept.isEmpty() && QDir(kept).exists() ? kept : QString();
    }();
    return folder;
}

void rememberExportFolder(const QString &fileName) {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (folder == lastExportFolder()) return;
    lastExportFolder() = folder;
    const data::SettingsProblem problem = data::keepUserSetting(kExportFolderKey, folder.toStdString());
    if (!problem.empty()) qWarning("%s: %s", kExportFolderKey, problem.c_str());
}

QString withLowerExtension(const QString &fileName, const QString &extension) {
    const int point = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(point) + QLatin1Char('.') + extension;
}

}  // namespace

QString upperExtension(const QString &fileName) {
    const int separator = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int point = fileName.lastIndexOf(QLatin1Char('.'));
    if (point <= separator) return {};
    return fileName.mid(point).toUpper();
}

QString SelecionarArquivoExportacao(const QString &proposedName) {
    ui::SaveDialogRequest request;
    request.title = QStringLiteral("Exportar dados do grid");
    request.filters = {QStringLiteral("Excel XLSX (*.xlsx)"), QStringLiteral("Excel XLS (*.xls)")};
    request.defaultSuffix = QStringLiteral("xlsx");
    if (!proposedName.isEmpty() || !lastExportFolder().isEmpty()) {
        const QString folder = lastExportFolder().isEmpty() ? QDir::currentPath() : lastExportFolder();
        request.proposedPath = QDir(folder).filePath(proposedName.isEmpty() ? QString() : proposedName + QStringLiteral(".xlsx"));
    }
    const std::optional<QString> chosen = dialogs().saveFileName(nullptr, request);
    if (!chosen || chosen->isEmpty()) return {};
    if (QFileInfo::exists(*chosen)) {
        const auto answer = dialogs().message(nullptr, ui::MessageKind::Confirmation,
                                              QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                                              ui::MessageButtons::YesNo);
        if (answer != ui::MessageAnswer::Yes) return {};
    }
    return *chosen;
}

void ExportarGridExcel(grid::ResultGrid &grid, const QString &sheetName, const QString &proposedName,
                       const std::vector<const spreadsheet::SheetSource *> &moreSheets) {
    const QString chosen = SelecionarArquivoExportacao(proposedName);
    if (chosen.isEmpty()) return;

    const QString extension = upperExtension(chosen);
    const bool xls = extension == QLatin1String(".XLS");
    if (!xls && extension != QLatin1String(".XLSX")) throw std::runtime_error("Extensão de arquivo não suportada!");

    const QString fileName = withLowerExtension(chosen, xls ? QStringLiteral("xls") : QStringLiteral("xlsx"));
    const std::filesystem::path path = fileName.toStdU16String();
    QString name = sheetName;
    if (name.isEmpty() && grid.window()) name = grid.window()->windowTitle();
    if (name.isEmpty()) name = QStringLiteral("Planilha");
    const std::unique_ptr<spreadsheet::SheetSource> source = grid.sheetSource(name);
    std::vector<const spreadsheet::SheetSource *> sheets{source.get()};
    sheets.insert(sheets.end(), moreSheets.begin(), moreSheets.end());
    {
        // Written off the window's thread; the progress window is modal, so
        // the grid the writer reads stays as it is until the end.
        ExportProgress progress(dialogs(), QStringLiteral("Exportar dados do grid"), 0);
        spreadsheet::WriteOptions options;
        options.progressInterval = 2048;
        const spreadsheet::ProgressCallback callback = [&progress](std::size_t done, std::size_t total) {
            return progress(done, total);
        };
        progress.update();
        const std::exception_ptr failure = ui::runInBackground(
            [&] {
                if (xls)
                    spreadsheet::writeXls(path, sheets, callback, options);
                else
                    spreadsheet::writeXlsx(path, sheets, callback, options);
            },
            [&progress] { progress.update(); });
        if (failure) {
            // Cancelled: the writer left no file and an old one as it was; nothing to tell.
            if (progress.cancelRequested()) {
                try {
                    std::rethrow_exception(failure);
                } catch (const spreadsheet::SpreadsheetError &error) {
                    if (error.cancelled()) return;
                    throw;
                }
            }
            std::rethrow_exception(failure);
        }
    }
    rememberExportFolder(fileName);
    dialogs().message(nullptr, ui::MessageKind::Information, QStringLiteral("Exportação do grid concluída."),
                      ui::MessageButtons::Ok);
}

}  // namespace conferencia::data
