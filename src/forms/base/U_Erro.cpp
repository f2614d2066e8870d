#include "forms/base/U_Erro.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <optional>
#include <string>

#include "data/server_message.h"
#include "data/shared_connection.h"
#include "forms/base/C_Global_Form5.h"
#include "forms/base/U_ProcessarContabilizacaoInconsistencia.h"
#include "forms/base/erro_artwork.h"
#include "platform/db/query.h"

namespace conferencia::forms {

namespace {

const QString kMarcaInconsistencia = QStringLiteral("CTB_ONLINE");

// Runs a server block on a query of its own, released however the block ends.
void executeBlock(const QString &block) {
    db::Query query(data::kSharedConnectionName);
    query.setSqlText(block.toStdString());
    query.execSql();
}

QColor navy() { return QColor(0x00, 0x00, 0x80); }

}  // namespace

const char *const TF_Erro::kTranslationQuery = data::kTranslationQuery;

QString TF_Erro::recordingBlock() {
    return QStringLiteral("BEGIN") + QStringLiteral("  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
           QStringLiteral("END;");
}

QString TF_Erro::clearingBlock() {
    return QStringLiteral("BEGIN") + QStringLiteral("  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
           QStringLiteral("  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;");
}

TF_Erro::TF_Erro(QWidget *parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(erroBackground());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // drawn unscaled
    Image2->setPixmap(erroIcon());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(windowFont());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, Qt::white);
    memoPalette.setColor(QPalette::Text, navy());
    Memo1->setPalette(memoPalette);
    Memo1->setPlainText(QString());  // one empty line

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);  // the memo is the only control that takes the focus
    SpeedButton1->setFont(windowFont(true));
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, navy());
    SpeedButton1->setPalette(buttonPalette);
    connect(SpeedButton1, &QToolButton::clicked, this, app().handler(this, [this] { SpeedButton1Click(); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            app().handler(this, [this] { Copiarinformaestcnicas1Click(); }));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Memo1->addAction(Fechar1);  // the menu's shortcut works while the memo has the focus
    connect(Fechar1, &QAction::triggered, this, app().handler(this, [this] { SpeedButton1Click(); }));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });

    setFocusProxy(Memo1);
    Memo1->setFocus();
}

void TF_Erro::Translate(QObject *, std::exception_ptr error) {
    const QString message = ui::exceptionMessage(error);
    // Without an open connection the server can record nothing: the message
    // itself is what the user can be shown.
    if (message.contains(kMarcaInconsistencia, Qt::CaseSensitive) && data::sharedConnectionOpen())
        presentInconsistencies();
    else
        presentMessage(message);
}

void TF_Erro::presentMessage(const QString &message) {
    sMensagemTecnica = message;
    // Our own messages are Portuguese already: when the server cannot word
    // it, the user reads the failure as it happened.
    const std::optional<std::string> translated = data::serverMessage(message.toStdString());
    Memo1->setPlainText(translated ? QString::fromStdString(*translated) : message);
    Memo1->setFocus();
    showModal();
}

void TF_Erro::presentInconsistencies() {
    executeBlock(recordingBlock());

    std::exception_ptr failure;
    TF_ProcessarContabilizacaoInconsistencia *report = nullptr;
    try {
        report = ui::Form::create<TF_ProcessarContabilizacaoInconsistencia>();
        report->reopenInconsistencias();
        if (!report->Q_Inconsistencia.isEmpty())
            report->showModal();
    } catch (...) {
        failure = std::current_exception();
    }
    if (report)
        report->release();
    executeBlock(clearingBlock());  // its own failure replaces the one under way
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

QString TF_Erro::technicalInformation() const {
    const QString crlf = QStringLiteral("\r\n");
    const QString displayed = Memo1->toPlainText().split(QLatin1Char('\n')).join(crlf);
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + displayed + crlf + crlf +
           QStringLiteral("****** Mensagem Técnica ******") + crlf + sMensagemTecnica + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click() { app().dialogs().setClipboardText(technicalInformation()); }

void TF_Erro::keyPressEvent(QKeyEvent *event) {
    // Esc closes the window as Enter and "&OK" do: the message was read.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        app().dispatch(this, [this] { SpeedButton1Click(); });
        return;
    }
    ui::Form::keyPressEvent(event);
}

}  // namespace conferencia::forms
