#pragma once
// A test with the consultation window open on a fixture database: dialogs are
// scripted and the failures the application reports are collected in
// `errors`. Header-only, for the test programs that link the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <memory>
#include <string>

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "consultation_fixture.h"
#include "platform/grid/column_filter.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/grid/result_table.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_dialog_service.h"

namespace conferencia::testing {

class WindowTestBase : public ::testing::Test {
protected:
    void TearDown() override { closeWindow(); }

    void closeWindow() {
        delete window;
        window = nullptr;
        session_.reset();
    }

    /// Opens a new window on `database` for `company`, closing any open one.
    void openWindow(const std::string &database, double company = kFixtureCompany) {
        closeWindow();
        session_ = std::make_unique<FixtureSession>(database, company);
        auto scripted = std::make_unique<ui::ScriptedDialogService>();
        dialogs = scripted.get();
        ui::Application::instance()->setDialogService(std::move(scripted));
        errors.clear();
        ui::Application::instance()->setExceptionHandler(
            [this](QObject *, std::exception_ptr e) { errors.push_back(ui::exceptionMessage(e)); });
        window = ui::Form::create<consultation::TF_ConsultaFinanceiroContabil>();
        window->show();
        QApplication::processEvents();
    }

    /// Filters `grid` to the last of the values of its first column whose
    /// rows differ; the column, or -1 when every column holds one value.
    static int filterToOneValue(grid::ResultGrid &grid) {
        const grid::ResultTable &table = grid.model()->table();
        for (std::size_t c = 0; c < table.columnCount(); ++c) {
            const std::vector<grid::FilterValue> values = table.distinctValues(c, 100);
            if (values.size() < 2) continue;
            grid::ColumnFilter picked;
            picked.values.push_back(values.back());
            grid.setFilter(static_cast<int>(c), picked);
            return static_cast<int>(c);
        }
        return -1;
    }

    std::unique_ptr<FixtureSession> session_;
    ui::ScriptedDialogService *dialogs = nullptr;
    consultation::TF_ConsultaFinanceiroContabil *window = nullptr;
    QStringList errors;
};

}  // namespace conferencia::testing
