#include "forms/ListFormBase.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "forms/Permissions.h"
#include "ui/ActionGuard.h"
#include "ui/EnterKey.h"
#include "ui/ToolBarStyle.h"
#include "ui/WindowLayout.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

namespace forms {

namespace {

QAction *menuSeparator(QWidget *form, const char *name)
{
    auto *action = new QAction(form);
    action->setObjectName(QString::fromLatin1(name));
    action->setSeparator(true);
    return action;
}

} // namespace

QAction *ListFormBase::itemMenu(const char *name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // The short cut works whether or not the menu is open.
    addAction(action);
    return action;
}

ListFormBase::ListFormBase(QWidget *parent)
    : QDialog(parent)
    , Template_Panel1(new QFrame(this))
    , Panel_ToolBar(new ui::ToolBarPanel(Template_Panel1))
    , Panel_TopToolBar(Panel_ToolBar->topStrip())
    , Bevel_Panel(Panel_ToolBar->bevel())
    , ToolBar1(Panel_ToolBar->toolBar())
    , Template_Separator1(ToolBar1->addSeparator(QStringLiteral("Template_Separator1"), 5))
    , B_Novo(ToolBar1->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                 QStringLiteral("Cria um novo registro"), ui::Glyph::New))
    , B_Altera(ToolBar1->addButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                                   QStringLiteral("Altera o registro corrente"), ui::Glyph::Edit))
    , B_Exclui(ToolBar1->addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                                   QStringLiteral("Exclui o registro corrente"), ui::Glyph::Delete))
    , Template_Separator2(ToolBar1->addDivider(QStringLiteral("Template_Separator2")))
    , B_Filtro(ToolBar1->addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                                   QStringLiteral("Filtra os dados"), ui::Glyph::Filter))
    , B_Print(ToolBar1->addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprime relatório de conferência"), ui::Glyph::Print))
    , Template_Separator3(ToolBar1->addDivider(QStringLiteral("Template_Separator3")))
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QString(), ui::Glyph::Exit))
    , PopupMenu1(new QMenu(this))
    , Novo1(itemMenu("Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert)))
    , Altera1(itemMenu("Altera1", QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return)))
    , Exclui1(itemMenu("Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete)))
    , N1(menuSeparator(this, "N1"))
    , Filtro1(itemMenu("Filtro1", QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F)))
    , Imprime1(itemMenu("Imprime1", QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P)))
    , N2(menuSeparator(this, "N2"))
    , Sair1(itemMenu("Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4)))
    , MainTable(new db::Query(this))
    , DS_MainTable(new db::DataSource(MainTable, this))
    , UPD_MainTable(new db::UpdateSql(this))
    , m_clientArea(new QWidget(this))
{
    StatusBar1 = new QStatusBar(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    Template_Panel1->setFrameShape(QFrame::NoFrame);
    Template_Panel1->setFixedHeight(41);
    auto *panelLayout = new QVBoxLayout(Template_Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Panel_ToolBar);
    panelLayout->addStretch(1);

    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Template_Panel1);
    layout->addWidget(m_clientArea, 1);

    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // On the pressed filter button's ground.
    QPalette status = StatusBar1->palette();
    status.setColor(QPalette::Window, ui::toolbar::checkedColor());
    StatusBar1->setPalette(status);
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->hide();
    layout->addWidget(StatusBar1);
    // Pressed while a filter is on. A click toggles it; each generation sets it again, as the
    // filter is, once its filter dialog is done.
    B_Filtro->setCheckable(true);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Novo1, Altera1, Exclui1, N1, Filtro1, Imprime1, N2, Sair1});

    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->setDatabaseName(QStringLiteral("Data_Base"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));

    // B_Filtro is bound by each generation.
    ui::connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(); });
    ui::connectGuarded(B_Altera, &QAbstractButton::clicked, this, [this] { B_AlteraClick(); });
    ui::connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(); });
    ui::connectGuarded(B_Print, &QAbstractButton::clicked, this, [this] { B_PrintClick(); });
    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });
    ui::connectGuarded(Novo1, &QAction::triggered, this, &ListFormBase::Novo1Click);
    ui::connectGuarded(Altera1, &QAction::triggered, this, &ListFormBase::Altera1Click);
    ui::connectGuarded(Exclui1, &QAction::triggered, this, &ListFormBase::Exclui1Click);
    ui::connectGuarded(Filtro1, &QAction::triggered, this, &ListFormBase::Filtro1Click);
    ui::connectGuarded(Imprime1, &QAction::triggered, this, &ListFormBase::Imprime1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &ListFormBase::Sair1Click);
}

ListFormBase::~ListFormBase() = default;

ListFormBase::ListagemPreview &ListFormBase::Listagem()
{
    static ListagemPreview preview;
    return preview;
}

ListFormBase::ListagemSimplesPreview &ListFormBase::ListagemSimples()
{
    static ListagemSimplesPreview preview;
    return preview;
}

void ListFormBase::LePermissoes()
{
    const Permissoes permissoes = forms::LePermissoes(this);
    NO_Insert = permissoes.NO_Insert;
    NO_Update = permissoes.NO_Update;
    NO_Delete = permissoes.NO_Delete;
}

ui::DBGrid *ListFormBase::gradeDaListagem(GridKind &kind) const
{
    kind = GridKind::Plain;
    if (Grid)
        return Grid;
    if (cxGridTV) {
        kind = GridKind::TableView;
        return cxGridTV;
    }
    if (cxGridBandTV) {
        kind = GridKind::BandedView;
        return cxGridBandTV;
    }
    return nullptr;
}

void ListFormBase::FormDestroy()
{
    MainTable->close();
}

// Buttons -----------------------------------------------------------------------------

void ListFormBase::B_SairClick()
{
    close();
}

void ListFormBase::Novo1Click()
{
    B_Novo->click();
}

void ListFormBase::Altera1Click()
{
    B_Altera->click();
}

void ListFormBase::Exclui1Click()
{
    B_Exclui->click();
}

void ListFormBase::Filtro1Click()
{
    B_Filtro->click();
}

void ListFormBase::Imprime1Click()
{
    B_Print->click();
}

void ListFormBase::Sair1Click()
{
    B_Sair->click();
}

// Events ------------------------------------------------------------------------------

void ListFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        if (!m_centred) {
            m_centred = true;
            ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Sizeable);
        }
        ui::guarded([this] { FormShow(); });
    }
}

void ListFormBase::closeEvent(QCloseEvent *event)
{
    ui::guarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void ListFormBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void ListFormBase::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

void ListFormBase::keyPressEvent(QKeyEvent *event)
{
    if (ui::isEnterKey(event)) {
        ui::guarded([this] { FormKeyPress(); });
        event->accept();
        return;
    }
    // Esc means nothing on a list (Alt+F4 closes it): the dialog's own Esc is not used.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ListFormBase::mostraFiltroAtivo(bool ativo, const QString &criterios)
{
    B_Filtro->setChecked(ativo);
    if (!ativo) {
        StatusBar1->clearMessage();
        StatusBar1->hide();
        return;
    }
    StatusBar1->showMessage(criterios.isEmpty() ? tr("Filtro ativo") : tr("Filtro ativo: %1").arg(criterios));
    StatusBar1->show();
}

} // namespace forms
