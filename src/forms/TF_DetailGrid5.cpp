#include "forms/TF_DetailGrid5.h"

#include "db/Database.h"
#include "db/Query.h"
#include "forms/Permissions.h"
#include "library/Rotinas.h"
#include "ui/ActionGuard.h"
#include "ui/EnterKey.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

QAction *menuItem(QObject *parent, const char *name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

bool canTakeFocus(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

// The button's own enabled flag, whatever its parents' state.
bool ownEnabled(const QWidget *widget)
{
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// A key as the menus write it: the keypad's Enter is Enter.
QKeySequence keyOf(const QKeyEvent *event)
{
    int key = event->key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent)
    : QDialog(parent)
    , Panel_ToolBar(new ui::ToolBarPanel(this))
    , Panel_TopToolBar(Panel_ToolBar->topStrip())
    , Bevel_Panel(Panel_ToolBar->bevel())
    , ToolBar1(Panel_ToolBar->toolBar())
    , Template_Separator1(ToolBar1->addSeparator(QStringLiteral("Template_Separator1"), 5))
    , B_Novo(ToolBar1->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                 QStringLiteral("Gravar e inserir um registro"), ui::Glyph::New))
    , B_Grava(ToolBar1->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                  QStringLiteral("Gravar e fechar a tela"), ui::Glyph::Save))
    , Template_Separator2(ToolBar1->addDivider(QStringLiteral("Template_Separator2")))
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                                 ui::Glyph::Exit))
    , PopupMenu1(new QMenu(this))
    , Novo1(menuItem(this, "Novo1", QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert)))
    , Grava1(menuItem(this, "Grava1", QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S)))
    , N1(new QAction(this))
    , Sair1(menuItem(this, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape)))
    , PopupMenu2(new QMenu(this))
    , Adiciona1(menuItem(this, "Adiciona1", QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert)))
    , Modifica1(menuItem(this, "Modifica1", QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return)))
    , Exclui1(menuItem(this, "Exclui1", QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete)))
    , OnCommit([](bool) {})
    , OnShow([this](QObject *sender) { FormShow(sender); })
    , m_clientArea(new QWidget(this))
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    setWindowTitle(QStringLiteral("F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(m_clientArea, 1);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setSeparator(true);
    PopupMenu1->addActions({Novo1, Grava1, N1, Sair1});
    // The form's menu's short cuts work anywhere in the form, open or not.
    for (QAction *action : {Novo1, Grava1, Sair1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addActions({Adiciona1, Modifica1, Exclui1});

    ui::connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(); });
    ui::connectGuarded(B_Grava, &QAbstractButton::clicked, this, [this] { B_GravaClick(); });
    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });
    ui::connectGuarded(Novo1, &QAction::triggered, this, &TF_DetailGrid5::Novo1Click);
    ui::connectGuarded(Grava1, &QAction::triggered, this, &TF_DetailGrid5::Grava1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_DetailGrid5::Sair1Click);

    // Key preview: the form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    retranslateUi();
}

TF_DetailGrid5::~TF_DetailGrid5()
{
    qApp->removeEventFilter(this);
}

QString TF_DetailGrid5::IDS_0()
{
    return tr("Deseja excluir registro?");
}

QString TF_DetailGrid5::IDS_1()
{
    return tr("Dados alterados. Deseja gravar o registro?");
}

void TF_DetailGrid5::retranslateUi()
{
    // "&Grava" and "&Modifica" are the same in every language.
    B_Novo->setText(tr("&Novo"));
    Novo1->setText(tr("&Novo"));
    B_Sair->setText(tr("&Sair"));
    Sair1->setText(tr("&Sair"));
    Adiciona1->setText(tr("&Adiciona"));
    Exclui1->setText(tr("&Exclui"));
}

// The calling side ----------------------------------------------------------------------

void TF_DetailGrid5::LePermissoes()
{
    const forms::Permissoes permissoes = forms::LePermissoes(this);
    NO_Insert = permissoes.NO_Insert;
    NO_Update = permissoes.NO_Update;
    NO_Delete = permissoes.NO_Delete;
}

void TF_DetailGrid5::ShowModal()
{
    exec();
}

void TF_DetailGrid5::NovoRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    LePermissoes();
    // A new row is never view-only: whatever an earlier view-only showing took away comes
    // back.
    for (int i = 0; i < SavedObjectsCount; ++i) {
        if (i == 0)
            OnShow = SavedObjects[0].OnShow;
        else
            forms::restoreSaved(SavedObjects[i]);
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
}

void TF_DetailGrid5::AlteraRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    LePermissoes();
    // Only the show handler comes back here; the controls stay as an earlier view-only
    // showing left them until the next NovoRegistro.
    if (!OnShow)
        OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    const bool grava = ownEnabled(B_Grava);
    const bool novo = ownEnabled(B_Novo);
    const bool grava1 = Grava1->isEnabled();
    const bool novo1 = Novo1->isEnabled();
    const auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
    });
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    ShowModal();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query &MTable, bool Pergunta, ui::MsgButton Retorno)
{
    if (Pergunta)
        Retorno = ui::Dialogs::current().messageDlg(IDS_0(), ui::MsgType::Confirmation,
                                                    ui::MsgButton::Yes | ui::MsgButton::No);
    if (Retorno != ui::MsgButton::Yes)
        return;
    MainTable = &MTable;
    // On failure the deleted row comes back into the query.
    gravaEmTransacao([this] { MainTable->deleteRecord(); }, true, [this] { Cancela(); });
}

// Editing -----------------------------------------------------------------------------

db::Query &TF_DetailGrid5::tabela() const
{
    if (!MainTable)
        throw db::DatabaseError(
            QStringLiteral("O formulário \"%1\" não está ligado a uma tabela (MainTable não definida).")
                .arg(windowTitle()));
    return *MainTable;
}

void TF_DetailGrid5::Novo()
{
    tabela().insert();
}

void TF_DetailGrid5::Altera()
{
    tabela().edit();
}

void TF_DetailGrid5::Grava()
{
    tabela();  // a form without its table says so before any transaction starts
    // On failure back to edit with the user's values, so that the row can be corrected.
    gravaEmTransacao([this] { MainTable->post(); }, false, [this] { Altera(); });
}

void TF_DetailGrid5::gravaEmTransacao(const std::function<void()> &change, bool exclusao,
                                      const std::function<void()> &undo)
{
    // The save is one unit of work: in a transaction of its own, or in a savepoint of the
    // caller's (the host's) transaction, which stays the caller's to end.
    db::Transaction unidade(MainTable->database(), "vorna_grava");
    try {
        change();
        MainTable->applyUpdates();
        OnCommit(exclusao);
        unidade.commit();
    } catch (...) {
        // The failure continues as it came, also if undoing it fails.
        ui::guarded([&] {
            unidade.rollback();
            undo();
        });
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::Cancela()
{
    db::Query &table = tabela();
    if (table.isEditing())
        table.cancel();
    table.cancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    QPointer<QWidget> active = focusWidget();
    QPointer<ui::DBEdit> edit = qobject_cast<ui::DBEdit *>(active.data());
    ui::NotifyEvent exitHandler;
    if (edit)
        exitHandler = std::exchange(edit->onExit, ui::NotifyEvent());
    const auto restore = qScopeGuard([&] {
        if (edit)
            edit->onExit = exitHandler;
        if (canTakeFocus(active))
            active->setFocus(Qt::OtherFocusReason);
    });
    // The edit's text goes into its field now, so that a refusal reaches the caller; any
    // other control writes its own as the focus leaves it, and runs its exit handler.
    if (edit)
        edit->updateRecord();
    if (active)
        active->clearFocus();
    if (edit && exitHandler)
        exitHandler(edit);
}

// Handlers ----------------------------------------------------------------------------

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo);
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::Novo1Click()
{
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click()
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click()
{
    B_Sair->click();
}

void TF_DetailGrid5::FormShow(QObject *)
{
    if (canTakeFocus(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    // Nothing re-runs the show handler while the form is view-only.
    SavedObjects[0].OnShow = std::exchange(OnShow, ui::NotifyEvent());
    SavedObjectsCount = 1;
    for (QObject *component : forms::formComponents(this)) {
        const QString kind = forms::savedClassOf(component);
        if (kind.isEmpty())
            continue;
        if ((kind == QLatin1String(forms::SpeedButtonClass) && component->objectName() == QLatin1String("B_Sair"))
            || (kind == QLatin1String(forms::MenuItemClass) && component->objectName() == QLatin1String("Sair1")))
            continue;
        forms::saveAndDisable(component, SavedObjects[SavedObjectsCount]);
        ++SavedObjectsCount;
    }
    SaveObjectsNow = false;
}

bool TF_DetailGrid5::FormClose()
{
    if (!MainTable || NO_Update)
        return true;
    if (MainTable->isEditing())
        ExecutaOnExit();
    if (MainTable->cachedUpdates() && (MainTable->updatesPending() || host::RegistroAlterado(MainTable))) {
        switch (ui::Dialogs::current().messageDlg(IDS_1(), ui::MsgType::Confirmation,
                                                  ui::MsgButton::Yes | ui::MsgButton::No | ui::MsgButton::Cancel)) {
        case ui::MsgButton::Yes:
            Grava();
            break;
        case ui::MsgButton::No:
            Cancela();
            break;
        default:
            return false;
        }
    }
    return true;
}

// Re-ordering -------------------------------------------------------------------------

void TF_DetailGrid5::CliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column)
{
    ui::WaitCursor wait;
    auto *query = qobject_cast<db::Query *>(grid.dataSet());
    if (!query)
        throw db::DatabaseError(QStringLiteral("A grade '%1' não está ligada a uma consulta.").arg(grid.objectName()));
    query->setSql(ui::orderedBy(query->sql().lines(), column.fieldName));
    query->open();
}

void TF_DetailGrid5::ligaCliqueTitulo(ui::DBGrid *grid)
{
    connect(grid, &ui::DBGrid::titleClicked, this,
            [this, grid](ui::GridColumn &column) { ui::guarded([&] { CliqueTitulo(*grid, column); }); });
}

void TF_DetailGrid5::ligaPopupMenu2(QWidget *control)
{
    m_popupMenu2Controls.append(control);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint &pos) {
        auto *area = qobject_cast<QAbstractScrollArea *>(control);
        PopupMenu2->exec((area ? area->viewport() : control)->mapToGlobal(pos));
    });
}

QAction *TF_DetailGrid5::popupMenu2ActionFor(QWidget *target, const QKeyEvent *event) const
{
    bool inside = false;
    for (const QPointer<QWidget> &control : m_popupMenu2Controls)
        if (control && (control == target || control->isAncestorOf(target)))
            inside = true;
    if (!inside)
        return nullptr;
    const QKeySequence key = keyOf(event);
    for (QAction *action : PopupMenu2->actions())
        if (!action->isSeparator() && action->isEnabled() && action->isVisible() && action->shortcut() == key)
            return action;
    return nullptr;
}

// Events ------------------------------------------------------------------------------

void TF_DetailGrid5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shownOnce) {
        m_shownOnce = true;
        ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Fixed);
        // Single border: the form keeps the size it is first shown with.
        setFixedSize(size());
    }
    if (OnShow)
        ui::guarded([this] { OnShow(this); });
    ui::guarded([this] { FormActivate(); });
}

bool TF_DetailGrid5::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        ui::guarded([this] { FormActivate(); });
    return QDialog::event(event);
}

void TF_DetailGrid5::closeEvent(QCloseEvent *event)
{
    bool allowed = false;
    {
        // While the form asks whether it may close, a second close (the close box pressed
        // under the save question) is the same one: see eventFilter.
        const QScopedValueRollback closing(m_closing, true);
        if (!ui::guarded([&] { allowed = FormClose(); }) || !allowed) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void TF_DetailGrid5::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_DetailGrid5::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

void TF_DetailGrid5::keyPressEvent(QKeyEvent *event)
{
    // Esc is Sair1's short cut and Enter the key preview's: the dialog's own handling of
    // them (closing without the save question, a default button) is not used.
    if (event->key() == Qt::Key_Escape || ui::isEnterKey(event)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_DetailGrid5::FormKeyPress(QWidget *target, QKeyEvent *event)
{
    if (!ui::isEnterKey(event))
        return false;
    return ui::handleEnterKey(this, target, true);
}

bool TF_DetailGrid5::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The window system's close request for the form's window while the form is already
    // closing would take the window off the screen without ending the form, leaving the
    // caller waiting on a form nobody can see: the answer to the question under way decides.
    if (type == QEvent::Close && m_closing && watched == static_cast<QObject *>(windowHandle())) {
        event->ignore();
        return true;
    }
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return false;
    // Only the first receiver: a key the control ignores comes back through its parents.
    QWidget *focus = QApplication::focusWidget();
    if (target != (focus ? focus : this))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (QAction *action = popupMenu2ActionFor(target, key)) {
        if (type == QEvent::ShortcutOverride)
            key->accept();  // the form's own short cut for the same key does not fire
        else
            action->trigger();
        return true;
    }
    if (type != QEvent::KeyPress)
        return false;
    bool consumed = false;
    ui::guarded([&] { consumed = FormKeyPress(target, key); });
    return consumed;
}
