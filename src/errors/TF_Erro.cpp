#include "errors/TF_Erro.h"

#include "db/Errors.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadialGradient>
#include <QScreen>
#include <QStringList>
#include <QToolButton>

#include <memory>

namespace host {

TF_Erro *F_Erro = nullptr;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// The form that installErrorForm made the session's error display.
QPointer<TF_Erro> &formaInstalada()
{
    static QPointer<TF_Erro> form;
    return form;
}

// The background: white, a navy title band with the caption, a pale band down the left
// where the icon stands, a hairline frame (the form has no border of its own).
QPixmap desenhaFundo(const QSize &size, const QString &titulo, const QFont &baseFont)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();

    QLinearGradient faixa(0, 0, w, 0);
    faixa.setColorAt(0.0, kNavy);
    faixa.setColorAt(1.0, QColor(0x3A, 0x5F, 0xB0));
    p.fillRect(QRect(0, 0, w, 52), faixa);
    // A few arcs across the band, lighter towards the right.
    p.setPen(QPen(QColor(255, 255, 255, 40), 10));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(w - 40.0, -20.0), 60.0 + 36 * i, 60.0 + 36 * i);

    QFont fonte = baseFont;
    fonte.setBold(true);
    fonte.setPixelSize(18);
    p.setFont(fonte);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 0, w - 40, 52), Qt::AlignVCenter | Qt::AlignLeft, titulo);

    QLinearGradient lateral(0, 52, 0, h);
    lateral.setColorAt(0.0, QColor(0xE6, 0xEC, 0xF7));
    lateral.setColorAt(1.0, QColor(0xF7, 0xF9, 0xFD));
    p.fillRect(QRect(0, 52, 150, h - 52), lateral);
    p.setPen(QPen(QColor(0xC8, 0xD2, 0xE8), 1));
    p.drawLine(QPointF(150.5, 52), QPointF(150.5, h));

    // The line over the button.
    p.setPen(QPen(QColor(0xD8, 0xDE, 0xEA), 1));
    p.drawLine(QPointF(159, 164.5), QPointF(w - 15, 164.5));

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    return pixmap;
}

// The icon: a red disc with a white exclamation mark, lit from the upper left.
QPixmap desenhaIcone(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = qMin(size.width(), size.height()) - 6;
    const QRectF disco((size.width() - d) / 2, (size.height() - d) / 2, d, d);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(disco.translated(1.5, 2.5));

    QRadialGradient luz(disco.center() - QPointF(d / 5, d / 5), d * 0.75);
    luz.setColorAt(0.0, QColor(0xF0, 0x5A, 0x4A));
    luz.setColorAt(1.0, QColor(0xA8, 0x14, 0x14));
    p.setBrush(luz);
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
    p.drawEllipse(disco);

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal x = disco.center().x();
    QPainterPath traco;
    traco.moveTo(x - d * 0.07, disco.top() + d * 0.2);
    traco.lineTo(x + d * 0.07, disco.top() + d * 0.2);
    traco.lineTo(x + d * 0.035, disco.top() + d * 0.62);
    traco.lineTo(x - d * 0.035, disco.top() + d * 0.62);
    traco.closeSubpath();
    p.drawPath(traco);
    p.drawEllipse(QPointF(x, disco.top() + d * 0.77), d * 0.075, d * 0.075);
    return pixmap;
}

// A memo's lines as one text, each line followed by a line break (nothing for an empty memo).
QString textoDasLinhas(const QPlainTextEdit *memo)
{
    const QString texto = memo->toPlainText();
    return texto.isEmpty() ? QString() : texto + QLatin1Char('\n');
}

} // namespace

bool falhaDaContabilizacao(const std::exception &exception)
{
    // A routine's own RAISE EXCEPTION carries SQLSTATE P0001 (raise_exception). The server's
    // other errors that quote a value (invalid input, a key in a detail) carry codes of their
    // own, and the program's own texts carry none.
    const auto *erro = dynamic_cast<const db::DatabaseError *>(&exception);
    return erro && erro->sqlState() == QLatin1String("P0001")
        && erro->serverMessage().contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

QString mensagemDaExcecao(const std::exception &exception)
{
    if (const auto *erro = dynamic_cast<const db::DatabaseError *>(&exception))
        return erro->message();
    return QString::fromUtf8(exception.what());
}

TF_Erro::TF_Erro(QWidget *parent)
    : QDialog(parent)
    , Image1(new QLabel(this))
    , Image2(new QLabel(this))
    , Memo1(new QPlainTextEdit(this))
    , SpeedButton1(new QToolButton(this))
    , B_Reconectar(new QToolButton(this))
    , PopupMenu1(new QMenu(this))
    , Copiarinformaestcnicas1(new QAction(QStringLiteral("Copiar informações técnicas"), this))
    , Fechar1(new QAction(QStringLiteral("Fechar"), this))
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(desenhaFundo(Image1->size(), windowTitle(), font()));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->lower();

    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(48, 71, 53, 57);
    Image2->setPixmap(desenhaIcone(Image2->size()));
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memo = Memo1->palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        memo.setColor(grupo, QPalette::Text, kNavy);
        memo.setColor(grupo, QPalette::Base, Qt::white);
    }
    Memo1->setPalette(memo);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->exec(Memo1->viewport()->mapToGlobal(pos)); });

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    // Enter closes the dialog whether or not the menu is open.
    addAction(Fechar1);

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont negrito = SpeedButton1->font();
    negrito.setBold(true);
    SpeedButton1->setFont(negrito);
    QPalette botao = SpeedButton1->palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive})
        botao.setColor(grupo, QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(botao);

    B_Reconectar->setObjectName(QStringLiteral("B_Reconectar"));
    B_Reconectar->setGeometry(159, 169, 105, 25);
    B_Reconectar->setText(QStringLiteral("&Reconectar"));
    B_Reconectar->setToolTip(QStringLiteral("Conecta de novo ao banco de dados"));
    B_Reconectar->setAutoRaise(true);
    B_Reconectar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Reconectar->setFocusPolicy(Qt::NoFocus);
    B_Reconectar->setCursor(Qt::PointingHandCursor);
    B_Reconectar->setFont(negrito);
    B_Reconectar->setPalette(botao);
    B_Reconectar->hide();

    ui::connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(B_Reconectar, &QAbstractButton::clicked, this, &TF_Erro::B_ReconectarClick);
    ui::connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);

    installErrorForm(this);
}

TF_Erro::~TF_Erro()
{
    if (F_Erro == this)
        F_Erro = nullptr;
    if (formaInstalada() == this)
        installErrorForm(nullptr);
}

void TF_Erro::Translate(QObject *, const std::exception &exception)
{
    const QString mensagem = mensagemDaExcecao(exception);
    if (falhaDaContabilizacao(exception)) {
        ProcessaInconsistenciaContabil();
        return;
    }

    if (m_exibindo) {
        // A failure while the dialog is up (or while its wording is being asked for): the
        // dialog cannot show two errors, and asking the server again could fail again.
        ui::Dialogs::current().messageDlg(mensagem, ui::MsgType::Error, ui::MsgButton::OK);
        return;
    }
    struct Exibindo {
        bool &flag;
        explicit Exibindo(bool &f) : flag(f) { flag = true; }
        ~Exibindo() { flag = false; }
    } exibindo(m_exibindo);

    sMensagemTecnica = mensagem;
    QString texto;
    try {
        texto = mensagemDoServidor(mensagem);
    } catch (const std::exception &) {
        // The server could not word it (the connection is gone, most often): the technical
        // text is all there is, and it is shown rather than lost.
        texto = mensagem;
    }
    Memo1->setPlainText(texto);
    Memo1->moveCursor(QTextCursor::Start);
    const auto *erro = dynamic_cast<const db::DatabaseError *>(&exception);
    B_Reconectar->setVisible(erro && erro->connectionLost());
    exec();
}

void TF_Erro::B_ReconectarClick()
{
    try {
        ui::WaitCursor wait;
        db::Session::instance().database(QStringLiteral("Data_Base")).reconnect();
    } catch (const std::exception &falha) {
        // Not yet: said here, and the button stays for another try.
        Memo1->setPlainText(QStringLiteral("Não foi possível reconectar ao banco de dados.\n")
                            + mensagemDaExcecao(falha));
        return;
    }
    Memo1->setPlainText(QStringLiteral("Conexão com o banco de dados restabelecida. Grave de novo o que ainda não "
                                       "foi gravado."));
    B_Reconectar->hide();
}

QString TF_Erro::mensagemDoServidor(const QString &mensagem)
{
    const auto query = std::make_unique<db::Query>(this);
    query->setSql(QStringLiteral("select vorna.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    query->paramByName(QStringLiteral("1")).setAsString(mensagem);
    query->open();
    return query->fieldByName(QStringLiteral("mensagem"))->asString();
}

void TF_Erro::ProcessaInconsistenciaContabil()
{
    {
        db::Query grava;
        grava.setSql(QStringLiteral("BEGIN") + QStringLiteral("  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
                     + QStringLiteral("END;"));
        grava.execSql();
    }

    std::exception_ptr falha;
    QPointer<TF_ProcessarContabilizacaoInconsistencia> relatorio;
    try {
        relatorio = new TF_ProcessarContabilizacaoInconsistencia;
        relatorio->Q_Inconsistencia->close();
        relatorio->Q_Inconsistencia->open();
        if (!relatorio->Q_Inconsistencia->isEmpty())
            relatorio->exec();
    } catch (...) {
        falha = std::current_exception();
    }
    if (relatorio)
        relatorio->deleteLater();

    // The recorded inconsistencies go whatever happened above; a failure above is the one
    // reported, and it goes on after the cleanup.
    try {
        db::Query zera;
        zera.setSql(QStringLiteral("BEGIN") + QStringLiteral("  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                    + QStringLiteral("  DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
        zera.execSql();
    } catch (...) {
        if (!falha)
            throw;
    }
    if (falha)
        std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

QString TF_Erro::informacoesTecnicas() const
{
    const QStringList linhas{QStringLiteral("****** Mensagem Exibida ******"), textoDasLinhas(Memo1), QString(),
                             QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString texto;
    for (const QString &linha : linhas)
        texto += linha + QLatin1Char('\n');
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, whatever window is active.
    if (QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect quadro = frameGeometry();
        quadro.moveCenter(tela->availableGeometry().center());
        move(quadro.topLeft());
    }
}

std::function<void(const std::exception &)> errorFormHandler(TF_Erro *form)
{
    return [alvo = QPointer<TF_Erro>(form)](const std::exception &exception) {
        if (dynamic_cast<const db::Abort *>(&exception))
            return;
        if (!alvo) {
            ui::Dialogs::current().messageDlg(mensagemDaExcecao(exception), ui::MsgType::Error, ui::MsgButton::OK);
            return;
        }
        alvo->Translate(nullptr, exception);
    };
}

void installErrorForm(TF_Erro *form)
{
    formaInstalada() = form;
    ui::setSessionExceptionHandler(form ? errorFormHandler(form) : nullptr);
}

} // namespace host
