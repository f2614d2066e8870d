#pragma once
// Saving what a result grid shows as an Excel workbook, for the export
// buttons of the consultation windows. Every question goes through the
// application's DialogService, so tests script it.

#include <QString>

#include <vector>

namespace conferencia::grid { class ResultGrid; }
namespace conferencia::spreadsheet { class SheetSource; }

namespace conferencia::data {

/// The save dialog ("Exportar dados do grid", XLSX first, then XLS). Returns
/// the chosen name, or "" when the user cancelled or answered No to
/// "Arquivo já existe. Deseja substituí-lo?" for an existing file.
/// The dialog starts in the folder of the last workbook saved (else the
/// current folder) with "<proposedName>.xlsx" when a name is proposed.
QString SelecionarArquivoExportacao(const QString &proposedName = QString());

/// The extension of a file name from its last point after the last folder
/// separator ('/' or '\\'), in upper case, point included; "" when there is
/// none ("rel.anual/dados" has none).
QString upperExtension(const QString &fileName);

/// Asks for a file and writes the grid's view (its order and filter, the
/// captions, typed cells and footer sums) as XLS or XLSX by the chosen
/// extension in any letter case, under the chosen name with the extension
/// in lower case; then shows "Exportação do grid concluída.". Cancelling
/// ends silently. Another extension throws "Extensão de arquivo não
/// suportada!" before anything is written; a failed write throws the
/// writer's error and leaves an existing file as it was. The workbook is
/// written off the window's thread behind a modal progress window with the
/// rows written and a Cancelar button; cancelling leaves no file (an old
/// one as it was) and ends silently. The sheet is named
/// `sheetName`, or after the grid's window when empty.
/// `proposedName` goes to the save dialog (SelecionarArquivoExportacao).
/// `moreSheets` follow the grid's sheet in the workbook, in order; they must
/// stay valid until the call returns.
void ExportarGridExcel(grid::ResultGrid &grid, const QString &sheetName = QString(),
                       const QString &proposedName = QString(),
                       const std::vector<const spreadsheet::SheetSource *> &moreSheets = {});

}  // namespace conferencia::data
