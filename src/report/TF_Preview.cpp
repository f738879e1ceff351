#include "report/TF_Preview.h"

#include "report/PageViewer.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "ui/ActionGuard.h"
#include "ui/NumEdit.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QToolButton *pageButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(26, 22);
    return button;
}

QAction *menuItem(QWidget *form, const char *name, const QKeySequence &shortcut)
{
    auto *action = new QAction(form);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    form->addAction(action);
    return action;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent)
    : QDialog(parent)
    , Panel_ToolBar(new ui::ToolBarPanel(this))
    , ToolBar1(Panel_ToolBar->toolBar())
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                                 ui::Glyph::Exit))
    , B_Imprime(ToolBar1->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"), ui::Glyph::Print))
    , GroupBox_Paginacao(new QGroupBox(this))
    , SpeedButton3(pageButton(GroupBox_Paginacao, "SpeedButton3", QStringLiteral("|◀")))
    , SpeedButton4(pageButton(GroupBox_Paginacao, "SpeedButton4", QStringLiteral("◀")))
    , NumEdit1(new TNumEdit(GroupBox_Paginacao))
    , SpeedButton5(pageButton(GroupBox_Paginacao, "SpeedButton5", QStringLiteral("▶")))
    , SpeedButton6(pageButton(GroupBox_Paginacao, "SpeedButton6", QStringLiteral("▶|")))
    , GroupBox_Zoom(new QGroupBox(this))
    , AdrockComboBox1(new QComboBox(GroupBox_Zoom))
    , ppViewer1(new report::PageViewer(this))
    , L_Status(new QLabel(this))
    , PopupMenu1(new QMenu(this))
    , Imprime1(menuItem(this, "Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P)))
    , IrParaPagina1(menuItem(this, "IrParaPagina1", QKeySequence(Qt::CTRL | Qt::Key_G)))
    , Zoom1(menuItem(this, "Zoom1", QKeySequence(Qt::CTRL | Qt::Key_Z)))
    , Sair1(menuItem(this, "Sair1", QKeySequence(Qt::Key_Escape)))
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(979, 692);
    setWindowState(Qt::WindowMaximized);

    GroupBox_Paginacao->setObjectName(QStringLiteral("GroupBox_Paginacao"));
    auto *paging = new QHBoxLayout(GroupBox_Paginacao);
    paging->setContentsMargins(4, 0, 4, 2);
    paging->setSpacing(1);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(56);
    paging->addWidget(SpeedButton3);
    paging->addWidget(SpeedButton4);
    paging->addWidget(NumEdit1);
    paging->addWidget(SpeedButton5);
    paging->addWidget(SpeedButton6);
    GroupBox_Zoom->setObjectName(QStringLiteral("GroupBox_Zoom"));
    auto *zoom = new QHBoxLayout(GroupBox_Zoom);
    zoom->setContentsMargins(4, 0, 4, 2);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setMinimumWidth(140);
    zoom->addWidget(AdrockComboBox1);
    ToolBar1->addSeparator(QStringLiteral("ToolButton1"), 8);
    ToolBar1->addWidget(GroupBox_Paginacao);
    ToolBar1->addSeparator(QStringLiteral("ToolButton2"), 8);
    ToolBar1->addWidget(GroupBox_Zoom);
    // The groups carry a title above their controls: a taller bar than the forms' own.
    ToolBar1->setFixedHeight(46);
    Panel_ToolBar->setFixedHeight(46 + ui::toolbar::StripHeight + ui::toolbar::BevelHeight + 2);
    GroupBox_Paginacao->setFixedHeight(44);
    GroupBox_Zoom->setFixedHeight(44);
    NumEdit1->setFixedHeight(22);
    AdrockComboBox1->setFixedHeight(22);

    auto *statusPanel = new QFrame(this);
    statusPanel->setObjectName(QStringLiteral("Panel_Status"));
    statusPanel->setFrameShape(QFrame::StyledPanel);
    auto *statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(4, 1, 4, 1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setText(QStringLiteral("..."));
    statusLayout->addWidget(L_Status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(statusPanel);

    ppViewer1->setZoomSetting(report::ZoomSetting::PageWidth);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Imprime1, IrParaPagina1, Zoom1, Sair1});

    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });
    ui::connectGuarded(B_Imprime, &QAbstractButton::clicked, this, [this] { B_ImprimeClick(); });
    ui::connectGuarded(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::connectGuarded(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
    ui::connectGuarded(SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton5Click(); });
    ui::connectGuarded(SpeedButton6, &QAbstractButton::clicked, this, [this] { SpeedButton6Click(); });
    ui::connectGuarded(AdrockComboBox1, &QComboBox::activated, this, [this](int index) { AdrockComboBox1Change(index); });
    ui::connectGuarded(NumEdit1, &TNumEdit::entered, this, [this] { NumEdit1Enter(); });
    ui::connectGuarded(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(); });
    ui::connectGuarded(ppViewer1, &report::PageViewer::pageChanged, this, [this] { ppViewer1PageChange(); });
    ui::connectGuarded(ppViewer1, &report::PageViewer::statusChanged, this, [this] { ppViewer1StatusChange(); });
    ui::connectGuarded(Imprime1, &QAction::triggered, this, [this] { B_Imprime->click(); });
    ui::connectGuarded(IrParaPagina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    ui::connectGuarded(Zoom1, &QAction::triggered, this, [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    ui::connectGuarded(Sair1, &QAction::triggered, this, [this] { B_Sair->click(); });
    NumEdit1->installEventFilter(this);

    retranslateUi();
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::atualizaTitulo()
{
    const QString titulo = tr("Visualização");
    setWindowTitle(m_reportTitle.isEmpty() || m_reportTitle == titulo ? titulo
                                                                      : titulo + QStringLiteral(" - ") + m_reportTitle);
}

void TF_Preview::retranslateUi()
{
    atualizaTitulo();
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    GroupBox_Paginacao->setTitle(tr("Paginação"));
    SpeedButton3->setToolTip(tr("Primeira página"));
    SpeedButton4->setToolTip(tr("Página anterior"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    SpeedButton5->setToolTip(tr("Próxima página"));
    SpeedButton6->setToolTip(tr("Última página"));
    GroupBox_Zoom->setTitle(tr("Zoom"));
    AdrockComboBox1->setToolTip(tr("Zoom"));
    const int index = AdrockComboBox1->currentIndex();
    const QSignalBlocker block(AdrockComboBox1);
    AdrockComboBox1->clear();
    AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")});
    AdrockComboBox1->setCurrentIndex(index < 0 ? 0 : index);
    Imprime1->setText(tr("Imprime"));
    IrParaPagina1->setText(tr("Ir para página ..."));
    Zoom1->setText(tr("Zoom"));
    Sair1->setText(tr("Sair"));
}

void TF_Preview::attach(report::Report &report)
{
    if (m_document)
        m_document->deleteLater();
    m_document = new report::ReportDocument(report, this);
    m_reportTitle = report.title.trimmed();
    atualizaTitulo();
    ui::WaitCursor wait;
    ppViewer1->setDocument(m_document);
}

void TF_Preview::Execute(report::Report &report)
{
    attach(report);
    exec();
}

void TF_Preview::FormShow()
{
    Executed = false;
    // The pages have the focus, not the page box (which would lay out every page).
    ppViewer1->setFocus(Qt::OtherFocusReason);
    // The viewer already starts at page width: the entry is shown, not applied again.
    const QSignalBlocker block(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::B_ImprimeClick()
{
    ppViewer1->print();
}

void TF_Preview::SpeedButton3Click() { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ppViewer1->lastPage(); }

void TF_Preview::AdrockComboBox1Change(int index)
{
    switch (index) {
    case 0: ppViewer1->setZoomSetting(report::ZoomSetting::PageWidth); break;
    case 1: ppViewer1->setZoomSetting(report::ZoomSetting::WholePage); break;
    case 2: ppViewer1->setZoomPercentage(100); break;
    case 3: ppViewer1->setZoomPercentage(10); break;
    case 4: ppViewer1->setZoomPercentage(25); break;
    case 5: ppViewer1->setZoomPercentage(50); break;
    case 6: ppViewer1->setZoomPercentage(75); break;
    case 7: ppViewer1->setZoomPercentage(100); break;
    case 8: ppViewer1->setZoomPercentage(150); break;
    default: break;
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter()
{
    if (Executed || !m_document)
        return;
    ui::WaitCursor wait;
    m_document->generateAll();
    Executed = true;
}

void TF_Preview::NumEdit1Exit()
{
    ppViewer1->gotoPage(int(std::trunc(NumEdit1->value())));
    // the viewer's limits apply; the box shows where it went
    ppViewer1PageChange();
}

bool TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar *v = ppViewer1->verticalScrollBar();
    QScrollBar *h = ppViewer1->horizontalScrollBar();
    const bool ctrl = (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                      Qt::ControlModifier;
    const int bottom = v->maximum();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        if (v->value() > v->minimum()) {
            v->setValue(v->value() - 10 * v->singleStep());
        } else if (ppViewer1->currentPage() > 1) {
            ppViewer1->priorPage();
            v->setValue(v->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        if (v->value() >= bottom) {
            const int before = ppViewer1->currentPage();
            ppViewer1->nextPage();
            if (ppViewer1->currentPage() != before)
                v->setValue(v->minimum());
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        return true;
    case Qt::Key_Home:
        if (ctrl)
            ppViewer1->firstPage();
        else
            v->setValue(v->minimum());
        return true;
    case Qt::Key_End:
        if (ctrl)
            ppViewer1->lastPage();
        else
            v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return true;
    default:
        return false;
    }
}

void TF_Preview::ppViewer1PageChange()
{
    NumEdit1->setValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool handled = false;
        ui::guarded([&] { handled = NumEdit1KeyDown(key->key(), key->modifiers()); });
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}
