// The grids' layouts kept across sessions in the user's settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include "consultation/consultation_tabs.h"
#include "platform/grid/result_grid.h"
#include "window_test_base.h"

namespace conferencia::testing {
namespace {

class GridLayoutsWindow : public WindowTestBase {
protected:
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("layouts.db")); }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        saved_ = qgetenv("CONFERENCIA_CONFIG");
        config = folder.filePath(QStringLiteral("c.ini"));
        qputenv("CONFERENCIA_CONFIG", config.toLocal8Bit());
    }
    void TearDown() override {
        WindowTestBase::TearDown();
        qputenv("CONFERENCIA_CONFIG", saved_);
    }
    void writeConfig(const QByteArray &bytes) {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QByteArray readConfig() {
        QFile file(config);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::string *path_;
    QTemporaryDir folder;
    QString config;
    QByteArray saved_;
};

std::string *GridLayoutsWindow::path_ = nullptr;

// As Windows' Notepad leaves it: a BOM, CRLF, a comment.
const QByteArray kUserFile = "\xEF\xBB\xBF; minhas notas\r\nsenha_papel=Abc123!\r\n\r\n[outros]\r\nusuario=ana\r\n";

TEST_F(GridLayoutsWindow, ATabsLayoutComesBackInTheNextSessionAndOnlyItsLineIsWritten) {
    writeConfig(kUserFile);
    openWindow(*path_);
    grid::ResultGrid *first = window->tab(0).grid;
    ASSERT_GE(first->columns().size(), 4u);
    QHeaderView *header = first->view()->horizontalHeader();
    header->moveSection(3, 0);
    first->setColumnHidden(1, true);
    header->resizeSection(2, 321);
    first->setSortKeys({{2, false}, {0, true}});
    window->close();

    const QByteArray written = readConfig();
    ASSERT_TRUE(written.startsWith(kUserFile)) << "every line of the user's stays as it was";
    const QByteArray added = written.mid(kUserFile.size());
    const QByteArray key = QByteArray("layout_grade_") + consultation::consultationTabs()[0].sheetName + "=";
    EXPECT_TRUE(added.startsWith(key)) << added.toStdString();
    EXPECT_TRUE(added.endsWith("\r\n")) << "with the file's own line ends";
    EXPECT_EQ(added.count('\n'), 1) << "one line, for the one tab changed";

    openWindow(*path_);
    first = window->tab(0).grid;
    header = first->view()->horizontalHeader();
    EXPECT_EQ(first->columnOrder().front(), 3);
    EXPECT_TRUE(first->isColumnHidden(1));
    EXPECT_FALSE(first->isColumnHidden(0));
    EXPECT_EQ(header->sectionSize(2), 321);
    EXPECT_EQ(first->sortKeys(), (std::vector<grid::SortKey>{{2, false}, {0, true}}));
    EXPECT_EQ(window->tab(1).grid->columnOrder().front(), 0) << "the other tabs keep their default";

    first->restoreDefaultLayout();
    window->close();
    EXPECT_EQ(readConfig(), kUserFile) << "the default layout needs no line";
}

TEST_F(GridLayoutsWindow, NoFileIsWrittenForDefaultLayoutsAndABadLineIsPassedOver) {
    openWindow(*path_);
    window->close();
    EXPECT_FALSE(QFile::exists(config)) << "nothing to remember";

    const QByteArray key = QByteArray("layout_grade_") + consultation::consultationTabs()[0].sheetName;
    writeConfig(QByteArray(kUserFile) + key + "=coluna sem largura|\r\n");
    openWindow(*path_);
    EXPECT_EQ(window->tab(0).grid->columnOrder().front(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace conferencia::testing
