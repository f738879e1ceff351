#include "forms/RecordFormBase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/RecordChangedError.h"
#include "forms/Permissions.h"
#include "library/Rotinas.h"
#include "ui/ActionGuard.h"
#include "ui/EnterKey.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/RecordConflict.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBEdit.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace forms {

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

RecordFormBase::RecordFormBase(QWidget *parent, bool fixedBorder)
    : QDialog(parent)
    , Panel_ToolBar(new ui::ToolBarPanel(this))
    , Panel_TopToolBar(Panel_ToolBar->topStrip())
    , Bevel_Panel(Panel_ToolBar->bevel())
    , ToolBar1(Panel_ToolBar->toolBar())
    , Template_Separator1(ToolBar1->addSeparator(QStringLiteral("Template_Separator1"), 5))
    , B_Novo(ToolBar1->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QString(), ui::Glyph::New))
    , B_Grava(ToolBar1->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QString(), ui::Glyph::Save))
    , Template_Separator2(ToolBar1->addDivider(QStringLiteral("Template_Separator2")))
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QString(), ui::Glyph::Exit))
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
    , m_fixedBorder(fixedBorder)
{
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
    ui::connectGuarded(Novo1, &QAction::triggered, this, &RecordFormBase::Novo1Click);
    ui::connectGuarded(Grava1, &QAction::triggered, this, &RecordFormBase::Grava1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &RecordFormBase::Sair1Click);

    // Key preview: the form sees every key before the control that has the focus.
    qApp->installEventFilter(this);
}

RecordFormBase::~RecordFormBase()
{
    qApp->removeEventFilter(this);
}

// The calling side ----------------------------------------------------------------------

void RecordFormBase::LePermissoes()
{
    const Permissoes permissoes = forms::LePermissoes(this);
    NO_Insert = permissoes.NO_Insert;
    NO_Update = permissoes.NO_Update;
    NO_Delete = permissoes.NO_Delete;
}

void RecordFormBase::ShowModal()
{
    exec();
}

void RecordFormBase::NovoRegistro(db::Query &MTable)
{
    MainTable = &MTable;
    LePermissoes();
    // A new row is never view-only: whatever an earlier view-only showing took away comes
    // back.
    for (int i = 0; i < SavedObjectsCount; ++i) {
        if (i == 0)
            OnShow = SavedObjects[0].OnShow;
        else
            restoreSaved(SavedObjects[i]);
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
}

void RecordFormBase::AlteraRegistro(db::Query &MTable)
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

void RecordFormBase::consultaRegistro(db::Query &MTable, bool devolveEstados)
{
    MainTable = &MTable;
    const bool grava = ownEnabled(B_Grava);
    const bool novo = ownEnabled(B_Novo);
    const bool grava1 = Grava1->isEnabled();
    const bool novo1 = Novo1->isEnabled();
    const auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(grava || !devolveEstados);
        B_Novo->setEnabled(novo || !devolveEstados);
        Grava1->setEnabled(grava1 || !devolveEstados);
        Novo1->setEnabled(novo1 || !devolveEstados);
    });
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    ShowModal();
}

void RecordFormBase::excluiRegistroAtual(db::Query &MTable)
{
    MainTable = &MTable;
    // On failure the deleted row comes back into the query.
    gravaEmTransacao([this] { MainTable->deleteRecord(); }, true, [this] { Cancela(); });
}

// Editing -----------------------------------------------------------------------------

db::Query &RecordFormBase::tabela() const
{
    if (!MainTable)
        throw db::DatabaseError(
            QStringLiteral("O formulário \"%1\" não está ligado a uma tabela (MainTable não definida).")
                .arg(windowTitle()));
    return *MainTable;
}

void RecordFormBase::Novo()
{
    tabela().insert();
}

void RecordFormBase::Altera()
{
    tabela().edit();
}

void RecordFormBase::Grava()
{
    tabela();  // a form without its table says so before any transaction starts
    // On failure back to edit with the user's values, so that the row can be corrected.
    gravaEmTransacao([this] { MainTable->post(); }, false, [this] { Altera(); });
}

void RecordFormBase::gravaEmTransacao(const std::function<void()> &change, bool exclusao,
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
    } catch (const db::RecordChangedError &conflito) {
        // Somebody else changed the record: nothing of the save stays, and the clerk
        // chooses between the record as it is now and what he typed.
        ui::guarded([&] {
            unidade.rollback();
            undo();
        });
        resolveConflito(conflito, exclusao);
        throw db::Abort();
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

void RecordFormBase::resolveConflito(const db::RecordChangedError &conflito, bool exclusao)
{
    bool aindaExiste = true;
    if (ui::resolveRecordConflict(conflito, &aindaExiste) != ui::ConflictChoice::Reload
        || conflito.query() != MainTable.data() || !isVisible())
        return;
    if (!aindaExiste) {
        // The record is gone: nothing is left for the form to show.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    if (!exclusao)
        Altera();
}

void RecordFormBase::Cancela()
{
    db::Query &table = tabela();
    if (table.isEditing())
        table.cancel();
    table.cancelUpdates();
}

void RecordFormBase::ExecutaOnExit()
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

void RecordFormBase::B_SairClick()
{
    close();
}

void RecordFormBase::Novo1Click()
{
    B_Novo->click();
}

void RecordFormBase::Grava1Click()
{
    B_Grava->click();
}

void RecordFormBase::Sair1Click()
{
    B_Sair->click();
}

void RecordFormBase::FormShow(QObject *)
{
    if (canTakeFocus(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void RecordFormBase::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    // Nothing re-runs the show handler while the form is view-only.
    SavedObjects[0].OnShow = std::exchange(OnShow, ui::NotifyEvent());
    SavedObjectsCount = 1;
    for (QObject *component : formComponents(this)) {
        const QString kind = savedClassOf(component);
        if (kind.isEmpty())
            continue;
        if ((kind == QLatin1String(SpeedButtonClass) && component->objectName() == QLatin1String("B_Sair"))
            || (kind == QLatin1String(MenuItemClass) && component->objectName() == QLatin1String("Sair1")))
            continue;
        saveAndDisable(component, SavedObjects[SavedObjectsCount]);
        ++SavedObjectsCount;
    }
    SaveObjectsNow = false;
}

bool RecordFormBase::FormClose()
{
    if (!MainTable || NO_Update)
        return true;
    bool recusado = false;
    if (MainTable->isEditing()) {
        if (m_executaOnExitAoFechar) {
            ExecutaOnExit();
        } else {
            // What is typed but not yet in its field counts, without the exit handler: a
            // value its field refuses is a change all the same, for the question to settle.
            try {
                MainTable->updateRecord();
            } catch (...) {
                recusado = true;
            }
        }
    }
    if (MainTable->cachedUpdates()
        && (recusado || MainTable->updatesPending() || host::RegistroAlterado(MainTable))) {
        switch (ui::Dialogs::current().messageDlg(perguntaGravar(), ui::MsgType::Confirmation,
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

void RecordFormBase::ligaPopupMenu2(QWidget *control)
{
    m_popupMenu2Controls.append(control);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint &pos) {
        auto *area = qobject_cast<QAbstractScrollArea *>(control);
        PopupMenu2->exec((area ? area->viewport() : control)->mapToGlobal(pos));
    });
}

QAction *RecordFormBase::popupMenu2ActionFor(QWidget *target, const QKeyEvent *event) const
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

void RecordFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_shownOnce) {
        m_shownOnce = true;
        ui::placeWindow(this, ui::WindowPlacement::Centred,
                        m_fixedBorder ? ui::WindowSize::Fixed : ui::WindowSize::Sizeable);
        // Single border: the form keeps the size it is first shown with.
        if (m_fixedBorder)
            setFixedSize(size());
    }
    if (OnShow)
        ui::guarded([this] { OnShow(this); });
    ui::guarded([this] { FormActivate(); });
}

bool RecordFormBase::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        ui::guarded([this] { FormActivate(); });
    return QDialog::event(event);
}

void RecordFormBase::closeEvent(QCloseEvent *event)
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

void RecordFormBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void RecordFormBase::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

void RecordFormBase::keyPressEvent(QKeyEvent *event)
{
    // Esc is Sair1's short cut and Enter the key preview's: the dialog's own handling of
    // them (closing without the save question, a default button) is not used.
    if (event->key() == Qt::Key_Escape || ui::isEnterKey(event)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RecordFormBase::FormKeyPress(QWidget *target, QKeyEvent *event)
{
    if (!ui::isEnterKey(event))
        return false;
    return ui::handleEnterKey(this, target, true);
}

bool RecordFormBase::eventFilter(QObject *watched, QEvent *event)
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

} // namespace forms
