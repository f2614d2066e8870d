#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTranslator>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/silent_abort.h"
#include "qt_test_application.h"
#include "demo_fixture.h"

using namespace conferencia;

namespace {

// Here handler is the code being dispatched, which may throw; handlerInstalled says whether an
// exception handler is set to receive what it throws. expectedBoxes lists the texts the dialog
// service must have recorded, in order.
struct DispatchCase {
    const char *name;
    std::function<void()> handler;
    bool handlerInstalled;
    int expectedHandlerCalls;
    QStringList expectedBoxes;
};

// An ordinary error goes either to the installed handler or to a box with its text, not both.
// SilentAbort reaches neither, with or without a handler. A thrown int carries no message, so the
// box shows a fixed text.
TEST(Dispatch, ExceptionsGoToTheHandlerOrTheDefaultBoxAndTheSilentAbortNowhere) {
    const DispatchCase cases[] = {
        {"error with handler", [] { throw std::runtime_error("falhou"); }, true, 1, {}},
        {"error before any handler", [] { throw std::runtime_error("falhou"); }, false, 0, {"falhou"}},
        {"silent abort with handler", [] { throw ui::SilentAbort(); }, true, 0, {}},
        {"silent abort without handler", [] { throw ui::SilentAbort(); }, false, 0, {}},
        {"non-standard exception", [] { throw 42; }, false, 0, {"Erro desconhecido."}},
        {"no error", [] {}, true, 0, {}},
    };
    for (const auto &c : cases) {
        // A new application for each case keeps recorded messages and the installed handler from
        // leaking into the next one.
        conferencia::testing::ScriptedApplication s;
        int calls = 0;
        QObject sender;
        QObject *seenSender = nullptr;
        if (c.handlerInstalled)
            s.application->setExceptionHandler([&](QObject *from, std::exception_ptr) {
                ++calls;
                seenSender = from;
            });
        s.application->dispatch(&sender, c.handler);
        EXPECT_EQ(calls, c.expectedHandlerCalls) << c.name;
        // seenSender is set only inside the handler, so it is compared only when the handler ran.
        if (calls) {
            EXPECT_EQ(seenSender, &sender) << c.name;
        }
        EXPECT_EQ(s.dialogs->messageTexts(), c.expectedBoxes) << c.name;
        for (const auto &m : s.dialogs->messages) EXPECT_EQ(m.kind, ui::MessageKind::Error) << c.name;
    }
}

// When the exception handler itself throws, the box shows the handler's error and not the original
// one: "no presenter" appears, "first" does not.
TEST(Dispatch, AFailingHandlerFallsBackOnTheDefaultBoxAndAnEmptyHandlerRestoresIt) {
    conferencia::testing::ScriptedApplication s;
    s.application->setExceptionHandler([](QObject *, std::exception_ptr) { throw std::runtime_error("no presenter"); });
    s.application->dispatch(nullptr, [] { throw std::runtime_error("first"); });
    EXPECT_EQ(s.dialogs->messageTexts(), QStringList{"no presenter"});

    // An empty function counts as no handler, so the next error shows its own text in the default
    // box. Recorded messages accumulate, which is why the later check expects both.
    s.application->setExceptionHandler({});
    EXPECT_FALSE(s.application->hasExceptionHandler());
    s.application->dispatch(nullptr, [] { throw std::runtime_error("second"); });
    EXPECT_EQ(s.dialogs->messageTexts(), (QStringList{"no presenter", "second"}));
}

TEST(Dispatch, HandlerSlotsTakeOrDropTheSignalArguments) {
    conferencia::testing::ScriptedApplication s;
    QPushButton button;
    int plain = 0;
    bool checkedSeen = false;
    // The signal carries a bool that this callable does not accept; the wrapper drops it.
    QObject::connect(&button, &QPushButton::clicked, s.application.get(), s.application->handler(&button, [&] { ++plain; }));
    // A button that is not checkable emits false, so negating it sets the flag only if the
    // argument really arrived.
    QObject::connect(&button, &QPushButton::clicked, s.application.get(),
                     s.application->handler(&button, [&](bool checked) { checkedSeen = !checked; }));
    // Connected last because Qt calls slots in connection order: the other two have already run
    // when this one throws.
    QObject::connect(&button, &QPushButton::clicked, s.application.get(),
                     s.application->handler(&button, [] { throw std::runtime_error("no clique"); }));
    button.click();  // the exception must not leave the signal emission
    EXPECT_EQ(plain, 1);
    EXPECT_TRUE(checkedSeen);
    EXPECT_EQ(s.dialogs->messageTexts(), QStringList{"no clique"});
}

// Writes each lifecycle hook to a log owned by the test, which must outlive the form because
// FormDestroy still writes to it. FormCreate records its entry before throwing, so the log shows
// that it ran even though it failed.
class Recorder : public ui::Form {
public:
    std::vector<std::string> *log;
    explicit Recorder(std::vector<std::string> *l) : log(l) {}

protected:
    void FormCreate() override {
        log->push_back("create");
        throw std::runtime_error("erro na criação");
    }
    void FormShow() override { log->push_back("show"); }
    void FormDestroy() override { log->push_back("destroy"); }
};

TEST(FormLifecycle, CreateShowAndDestroyRunThroughTheDispatch) {
    conferencia::testing::ScriptedApplication s;
    std::vector<std::string> log;
    // QPointer becomes null when the form is deleted, so the test can check the deletion without
    // touching a dangling pointer.
    QPointer<Recorder> form = ui::Form::create<Recorder>(&log);
    ASSERT_TRUE(form) << "an error in FormCreate leaves the form created";
    EXPECT_EQ(s.dialogs->messageTexts(), QStringList{"erro na criação"});
    ASSERT_EQ(s.application->windows().size(), 1u);
    form->show();
    form->hide();
    // Deletes the form at once, without waiting for the event loop; the next line relies on that.
    // Hiding it beforehand adds nothing to the log.
    form->destroyNow();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(log, (std::vector<std::string>{"create", "show", "destroy"}));
}

// The log and the pointer are declared outside the inner block because the form is destroyed
// together with the application, and both are read afterwards. The form was never shown, so "show"
// is missing from the log.
TEST(FormLifecycle, TheApplicationDestroysTheFormsItStillOwns) {
    std::vector<std::string> log;
    QPointer<Recorder> form;
    {
        conferencia::testing::ScriptedApplication s;
        form = ui::Form::create<Recorder>(&log);
    }
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(log, (std::vector<std::string>{"create", "destroy"}));
}

TEST(ApplicationWindow, IsCreatedOnceAndFoundLater) {
    conferencia::testing::ScriptedApplication s;
    // Asking for the window does not create it; only ensureApplicationWindow does, and it leaves
    // the window hidden.
    EXPECT_EQ(s.application->applicationWindow(), nullptr);
    QWidget *first = s.application->ensureApplicationWindow();
    EXPECT_EQ(s.application->ensureApplicationWindow(), first);
    EXPECT_FALSE(first->isVisible());
}

TEST(ScriptedDialogs, AnswersFromItsQueuesAndDefaultsToCancel) {
    ui::ScriptedDialogService dialogs;
    dialogs.messageAnswers.push_back(ui::MessageAnswer::No);
    EXPECT_EQ(dialogs.message(nullptr, ui::MessageKind::Confirmation, "Apagar?", ui::MessageButtons::YesNo),
              ui::MessageAnswer::No);
    // With no answer queued, this yes/no question gets Yes, while the save dialog below returns no
    // file name. A test that needs No here must queue it first.
    EXPECT_EQ(dialogs.message(nullptr, ui::MessageKind::Confirmation, "De novo?", ui::MessageButtons::YesNo),
              ui::MessageAnswer::Yes);
    dialogs.saveAnswers.push_back(QString("/tmp/x.xlsx"));
    EXPECT_EQ(dialogs.saveFileName(nullptr, {"Salvar", {"Excel XLSX (*.xlsx)"}, "xlsx"}), QString("/tmp/x.xlsx"));
    EXPECT_EQ(dialogs.saveFileName(nullptr, {"Salvar", {}, ""}), std::nullopt);
    // The request that got no file name is recorded as well.
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);
    {
        // Two nested busy cursors must both be undone when the block ends. The message keeps the
        // cursor state from the moment it was shown, so it still reads as busy afterwards.
        ui::BusyCursor outer(dialogs);
        ui::BusyCursor inner(dialogs);
        dialogs.message(nullptr, ui::MessageKind::Information, "ocupado", ui::MessageButtons::Ok);
    }
    EXPECT_FALSE(dialogs.busyCursorShown());
    EXPECT_TRUE(dialogs.messages.back().busyCursorWasShown);
}

TEST(DBGrid, ShowsTheQueryAndItsModelPassesTheModelTester) {
    // Qt needs its application object before any widget is constructed.
    conferencia::testing::qtTestApplication();
    const auto &f = conferencia::testing::demoFixture();
    db::Database database("Data_Base");
    database.setParams(db::ConnectionParams({"SERVER NAME=" + f.databasePath, "USER NAME=demo",
                                             "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
    db::Query query;
    query.setSqlText("select CODIGO_EMPRESA, RAZAO_SOCIAL from NORVA_FIS.EMPRESA order by CODIGO_EMPRESA");
    // Declared after the query, so it is destroyed first and does not outlive the query it points
    // to.
    ui::DBGrid grid;
    grid.setQuery(&query);
    // Attached before the query opens, so it also watches the model change on opening and closing.
    // In Fatal mode a broken model rule ends the program instead of only logging a warning.
    QAbstractItemModelTester tester(grid.queryModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid.fieldColumnCount(), 0) << "a closed query shows nothing";
    query.open();
    grid.refresh();
    EXPECT_EQ(grid.fieldColumnCount(), 2);
    EXPECT_EQ(grid.fieldName(1), "RAZAO_SOCIAL");
    EXPECT_EQ(grid.queryModel()->rowCount(), static_cast<int>(query.recordCount()));
    // Without this, the row count check above would also pass on an empty result.
    EXPECT_GT(query.recordCount(), 0u);
    grid.setSelectedIndex(1);
    EXPECT_EQ(grid.selectedIndex(), 1);
    QSignalSpy clicks(&grid, &ui::DBGrid::titleClicked);
    // Emits the header's signal directly, which needs no visible grid or mouse event; titleClicked
    // must pass on the same column index.
    emit grid.horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    query.close();
    grid.refresh();
    EXPECT_EQ(grid.queryModel()->rowCount(), 0);
}

}  // namespace

namespace {

// Qt's own texts (file and print dialogs, edit menus, buttons) in Brazilian
// Portuguese once the translations are installed, and installed only once.
// Money as 1.234,56 where the machine has no regional settings; a host's or
// the system's own choice stays.
TEST(QtTranslations, NumbersAreBrazilianOnlyWhereNoRegionalSettingsAreSet) {
    // Copies the current default so that it can be restored at the end. The checks in the loop do
    // not return early on failure, so the restore is still reached.
    const QLocale before;
    struct Case {
        QLocale set;
        QString decimal;
    } cases[] = {
        {QLocale::c(), QStringLiteral(",")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral(".")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral(",")},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(c.set);
        ui::useBrazilianFormatsWithoutRegionalSettings();
        EXPECT_EQ(QLocale().decimalPoint(), c.decimal) << c.set.name().toStdString();
        // The decimal sign alone cannot show that German was kept, since Brazilian uses a comma
        // too; the locale name can. Only the C locale may turn into pt_BR.
        if (c.set.language() != QLocale::C) EXPECT_EQ(QLocale().name(), c.set.name());
        else EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    }
    QLocale::setDefault(before);
}

TEST(QtTranslations, QtsOwnTextsBecomeBrazilianPortugueseOnce) {
    conferencia::testing::qtTestApplication();
    ASSERT_TRUE(ui::installQtTranslations()) << "qtbase_pt_BR.qm from qt6-translations-l10n";
    // A null portuguese means that the exact wording is left open and the text only has to differ
    // from the English.
    struct Case {
        const char *context, *english, *portuguese;
    } cases[] = {
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QPlatformTheme", "Save", "Salvar"},
        {"QFileDialog", "Look in:", nullptr},
        {"QFileDialog", "File &name:", nullptr},
        {"QLineEdit", "&Copy", "&Copiar"},
        {"QPrintDialog", "Print", nullptr},
    };
    for (const Case &c : cases) {
        // translate returns the source text when it finds no translation, so an unchanged text
        // means a missing one.
        const QString text = QCoreApplication::translate(c.context, c.english);
        if (c.portuguese) EXPECT_EQ(text, QString::fromUtf8(c.portuguese)) << c.english;
        else EXPECT_NE(text, QString::fromUtf8(c.english)) << c.english;
    }
    // Counted after the first installation: the second call must still report success but add no
    // translator under the application.
    const auto before = QCoreApplication::instance()->findChildren<QTranslator *>().size();
    EXPECT_TRUE(ui::installQtTranslations());
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator *>().size(), before);
}

// A host's application gets Qt's translations only while the library is at
// work: a scope (nested ones too) and the edit menu of a library window.
TEST(QtTranslations, AScopeInstallsThemOnlyWhileItLives) {
    conferencia::testing::ScriptedApplication s;
    if (ui::QtTranslationScope::active()) GTEST_SKIP() << "installed for good by an earlier test of this process";
    const auto copy = [] { return QCoreApplication::translate("QLineEdit", "&Copy").toStdString(); };
    ASSERT_EQ(copy(), "&Copy");
    {
        const ui::QtTranslationScope outer;
        EXPECT_EQ(copy(), "&Copiar");
        { const ui::QtTranslationScope inner; }
        EXPECT_EQ(copy(), "&Copiar") << "the inner scope leaves them to the outer one";
    }
    EXPECT_EQ(copy(), "&Copy");

    QPointer<ui::Form> form = ui::Form::create<ui::Form>();
    auto *edit = new QLineEdit(form);
    form->show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit, &event);
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible()) {
            for (QAction *action : menu->actions()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
            menu->close();
        }
    EXPECT_TRUE(texts.contains(QStringLiteral("&Copiar"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(copy(), "&Copy") << "gone again once the menu is up";
    form->destroyNow();
}

}  // namespace

namespace {

// The library's text for a failure: a refused allocation and a system
// error are said in Portuguese, never as "std::bad_alloc" or the C
// library's English.
TEST(ExceptionMessage, OutOfMemoryAndSystemErrorsAreToldInPortuguese) {
    const QString shown = ui::exceptionMessage(std::make_exception_ptr(std::bad_alloc()));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Não há memória suficiente"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("bad_alloc"))) << shown.toStdString();
    const QString loop = ui::exceptionMessage(std::make_exception_ptr(std::filesystem::filesystem_error(
        "status", "/dados/laco", std::error_code(ELOOP, std::generic_category()))));
    EXPECT_TRUE(loop.startsWith(QStringLiteral("/dados/laco: o caminho tem ligações simbólicas demais")))
        << loop.toStdString();
    EXPECT_EQ(ui::exceptionMessage(std::make_exception_ptr(std::runtime_error("Falhou."))), QStringLiteral("Falhou."));
}

}  // namespace
