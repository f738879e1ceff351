#include "report/TF_Print_Form5.h"

#include "db/Errors.h"
#include "files/AtomicFile.h"
#include "report/ExportFailure.h"
#include "report/ExportOpenFile.h"
#include "report/ExportXlsx.h"
#include "report/Report.h"
#include "report/TF_Preview.h"
#include "report/TF_RelatorioExportar.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/EnterKey.h"
#include "ui/ProgressDialog.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/WindowLayout.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Asks before an export replaces a file; false when the user keeps the old one. A path that
// holds no regular file (a folder, a device) is refused first (files::WriteError), so that
// the clerk is not asked to replace what is no file.
bool podeSobrescrever(const QString &caminho)
{
    files::checkTarget(caminho);
    if (!QFileInfo::exists(caminho))
        return true;
    return ui::Dialogs::current().messageDlg(
               QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
               ui::MsgType::Warning, ui::MsgButton::Yes | ui::MsgButton::No)
        == ui::MsgButton::Yes;
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : QDialog(parent)
    , Panel_ToolBar(new ui::ToolBarPanel(this))
    , Panel_TopToolBar(Panel_ToolBar->topStrip())
    , Bevel_Panel(Panel_ToolBar->bevel())
    , ToolBar1(Panel_ToolBar->toolBar())
    , B_Visualiza(ToolBar1->addButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                      QStringLiteral("Exibir o relatório em vídeo"), ui::Glyph::Preview))
    , B_Imprime(ToolBar1->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"), ui::Glyph::Print))
    , B_Exportar(ToolBar1->addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                     QStringLiteral("Exportar"), ui::Glyph::Save))
    , B_Envia(ToolBar1->addButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                                  QStringLiteral("Enviar E-mail"), ui::Glyph::None))
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a janela"), ui::Glyph::Exit))
    , ToolButton1(ToolBar1->addDivider(QStringLiteral("ToolButton1")))
    , m_clientArea(new QWidget(this))
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    // Single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);

    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(m_clientArea, 1);
    resize(481, 199);

    EventoVisualizaFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject *sender) { B_ImprimeClick(sender); };
    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });

    // Key preview: the form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    retranslateUi();
    FormCreate();
}

TF_Print_Form5::~TF_Print_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Print_Form5::retranslateUi()
{
    setWindowTitle(tr("Relatorio"));
    B_Visualiza->setText(tr("&Visualiza"));
    B_Visualiza->setToolTip(tr("Exibir o relatório em vídeo"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Exportar->setText(tr("E&xportar"));
    B_Exportar->setToolTip(tr("Exportar"));
    B_Envia->setText(tr("&Envia"));
    B_Envia->setToolTip(tr("Enviar E-mail"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
}

void TF_Print_Form5::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Print_Form5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Centred on the screen (unless the user placed it before); single border: the
        // size it has when first shown.
        ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Fixed);
        setFixedSize(size());
    }
    ui::guarded([this] { FormShow(); });
}

// The click guard -----------------------------------------------------------------------

void TF_Print_Form5::FormCreate()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The handlers the derived form hooks stay in EventoVisualizaFilho and
    // EventoImprimeFilho; the buttons run them through the guard, reading them at each
    // click so that a derived form may assign them after construction.
    ui::connectGuarded(B_Visualiza, &QAbstractButton::clicked, this,
                       [this] { BotaoClick(B_Visualiza, EventoVisualizaFilho); });
    ui::connectGuarded(B_Imprime, &QAbstractButton::clicked, this,
                       [this] { BotaoClick(B_Imprime, EventoImprimeFilho); });
    BotaoClicado = false;
}

void TF_Print_Form5::BotaoClick(QObject *sender, const NotifyEvent &handler)
{
    // Pending typing is committed and the exit handlers of the edits run first.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (BotaoClicado)
        throw db::Abort();
    BotaoClicado = true;
    const auto livre = qScopeGuard([this] { BotaoClicado = false; });
    if (handler)
        handler(sender);
}

// Handlers ------------------------------------------------------------------------------

void TF_Print_Form5::FormShow()
{
}

void TF_Print_Form5::B_VisualizaClick(QObject *)
{
}

void TF_Print_Form5::B_ImprimeClick(QObject *)
{
}

void TF_Print_Form5::B_SairClick()
{
    close();
}

void TF_Print_Form5::ToolButton6Click()
{
    close();
}

QPrinter &TF_Print_Form5::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

bool TF_Print_Form5::B_ConfiguraClick()
{
    return ui::Dialogs::current().printerDialog(printer());
}

void TF_Print_Form5::Preview(QObject *, report::Report &report)
{
    // A window of this form's for each preview, released when it returns, also on failure;
    // closing it gives the focus back here, not to whatever window lies behind.
    const auto devolveFoco = qScopeGuard([this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
    TF_Preview preview(this);
    preview.Execute(report);
}

bool TF_Print_Form5::FormKeyPress(QWidget *target, QKeyEvent *event)
{
    if (!ui::isEnterKey(event))
        return false;
    return ui::handleEnterKey(this, target, true);
}

void TF_Print_Form5::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_Print_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return false;
    // Only the first receiver: a key the control ignores comes back through its parents.
    QWidget *focus = QApplication::focusWidget();
    if (target != (focus ? focus : this))
        return false;
    bool consumed = false;
    ui::guarded([&] { consumed = FormKeyPress(target, static_cast<QKeyEvent *>(event)); });
    return consumed;
}

// Exports -------------------------------------------------------------------------------

void TF_Print_Form5::exportar_excel(db::DataSet &Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    if (!podeSobrescrever(caminho))
        return;
    {
        ui::WaitCursor wait;
        ui::ProgressDialog progresso(QStringLiteral("Exportando a planilha..."));
        report::writeXlsxByText(Q_Registro, caminho, NumeroTotalColunas);
    }
    ui::Dialogs::current().messageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::MsgType::Information,
                                      ui::MsgButton::OK);
}

void TF_Print_Form5::exportar_excel2(db::DataSet &Q_Registro, const QString &caminho)
{
    try {
        {
            ui::WaitCursor wait;
            ui::ProgressDialog progresso(QStringLiteral("Exportando a planilha..."));
            report::writeXlsxByFieldType(Q_Registro, caminho);
        }
        if (ui::Dialogs::current().messageBox(QStringLiteral(".:: Processo Concluído ::."),
                                              QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                                              ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No)
            == ui::MsgButton::Yes)
            AbrePlanilha(caminho);
    } catch (const db::Abort &) {
        throw;
    } catch (const std::exception &e) {
        // The message of old, and on its own line why this export failed.
        qWarning("exportar_excel2: %s", e.what());
        ui::Dialogs::current().messageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                                         "instalado o programa: Office ou OpenOffice.\nMotivo: ")
                                              + report::motivoDaFalha(e),
                                          ui::MsgType::Information, ui::MsgButton::OK);
    }
}

void TF_Print_Form5::AbrePlanilha(const QString &arquivo)
{
    if (report::openWithDesktop(arquivo))
        return;
    ui::Dialogs::current().messageBox(QStringLiteral(".:: Advertência ::."),
                                      QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o "
                                                     "OpenOffice.\nVerifique se algum destes softwares estão "
                                                     "instalado!"),
                                      ui::MsgType::Warning, ui::MsgButton::OK);
}

void TF_Print_Form5::exportar_pdf(report::Report &ppRelatorio, const QString &caminho)
{
    if (!podeSobrescrever(caminho))
        return;
    {
        ui::WaitCursor wait;
        // The report keeps the PDF device afterwards, as the engine's callers expect.
        ppRelatorio.deviceType = report::DeviceType::PDFFile;
        ppRelatorio.outputFileName = caminho;
        ppRelatorio.showPrintDialog = false;
        ppRelatorio.print();
    }
    ui::Dialogs::current().messageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::MsgType::Information,
                                      ui::MsgButton::OK);
}

void TF_Print_Form5::exportar_relatorio(db::DataSet &Q_Registro, report::Report &ppRelatorio, int NumeroTotalColunas)
{
    TF_RelatorioExportar::Executa(&Q_Registro, &ppRelatorio, NumeroTotalColunas);
}
