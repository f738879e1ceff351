#include "forms/TF_EntryGrid5.h"

#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "forms/Permissions.h"
#include "search/FiltroSql.h"
#include "search/TF_FiltroGlobal2.h"
#include "ui/ActionGuard.h"
#include "ui/EnterKey.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QAction *menuItem(QWidget *form, const char *name, const QKeySequence &shortcut)
{
    auto *action = new QAction(form);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // The short cut works whether or not the menu is open.
    form->addAction(action);
    return action;
}

QAction *menuSeparator(QWidget *form, const char *name)
{
    auto *action = new QAction(form);
    action->setObjectName(QString::fromLatin1(name));
    action->setSeparator(true);
    return action;
}

// The query behind a grid; the statement-based re-ordering needs one.
db::Query &queryOf(ui::DBGrid &grid)
{
    auto *query = qobject_cast<db::Query *>(grid.dataSet());
    if (!query)
        throw db::DatabaseError(QStringLiteral("A grade '%1' não está ligada a uma consulta.").arg(grid.objectName()));
    return *query;
}

} // namespace

TF_EntryGrid5::TF_EntryGrid5(QWidget *parent)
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
    , B_Localiza(ToolBar1->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                                     QStringLiteral("Localiza um registro"), ui::Glyph::Find))
    , B_Pesquisa_Principal(ToolBar1->addButton(QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                                               QStringLiteral("Localiza um registro"), ui::Glyph::Search))
    , B_Filtro(ToolBar1->addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                                   QStringLiteral("Filtra os dados"), ui::Glyph::Filter))
    , B_Print(ToolBar1->addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprime relatório de conferência"), ui::Glyph::Print))
    , Template_Separator3(ToolBar1->addDivider(QStringLiteral("Template_Separator3")))
    , B_Sair(ToolBar1->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                                 ui::Glyph::Exit))
    , StatusBar1(new QStatusBar(this))
    , PopupMenu1(new QMenu(this))
    , Novo1(menuItem(this, "Novo1", QKeySequence(Qt::Key_Insert)))
    , Altera1(menuItem(this, "Altera1", QKeySequence(Qt::ALT | Qt::Key_Return)))
    , Exclui1(menuItem(this, "Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete)))
    , N1(menuSeparator(this, "N1"))
    , Filtro1(menuItem(this, "Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F)))
    , Imprime1(menuItem(this, "Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P)))
    , N2(menuSeparator(this, "N2"))
    , Sair1(menuItem(this, "Sair1", QKeySequence(Qt::ALT | Qt::Key_F4)))
    , MainTable(new db::Query(this))
    , DS_MainTable(new db::DataSource(MainTable, this))
    , UPD_MainTable(new db::UpdateSql(this))
    , Q_Criterio_Filtro2(new db::MemTable(this))
    , Upd_Criterio(new db::UpdateSql(this))
    , m_clientArea(new QWidget(this))
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowTitle(QStringLiteral("EntryGrid5"));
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
    B_Pesquisa_Principal->setVisible(false);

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
    // Pressed while a filter is on.
    B_Filtro->setCheckable(true);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Novo1, Altera1, Exclui1, N1, Filtro1, Imprime1, N2, Sair1});

    MainTable->setObjectName(QStringLiteral("MainTable"));
    MainTable->setDatabaseName(QStringLiteral("Data_Base"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable);
    MainTable->afterOpen = [this](db::DataSet &d) { MainTableAfterOpen(d); };
    MainTable->afterPost = [this](db::DataSet &d) { MainTableAfterPost(d); };
    MainTable->afterDelete = [this](db::DataSet &d) { MainTableAfterDelete(d); };
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));

    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2->addField(QStringLiteral("conector"), db::FieldType::String, 2);
    Q_Criterio_Filtro2->addField(QStringLiteral("campo"), db::FieldType::String, 30);
    Q_Criterio_Filtro2->addField(QStringLiteral("operador"), db::FieldType::String, 15);
    Q_Criterio_Filtro2->addField(QStringLiteral("valor1"), db::FieldType::String, 40);
    Q_Criterio_Filtro2->addField(QStringLiteral("valor2"), db::FieldType::String, 40);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    Upd_Criterio->modifySql().add(QStringLiteral("/* inserido para permitir alterar */"));
    Upd_Criterio->insertSql().add(QStringLiteral("/* inserido para permitir inserir */"));
    Upd_Criterio->deleteSql().add(QStringLiteral("/* inserido para permitir excluir */"));

    ui::connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(); });
    ui::connectGuarded(B_Altera, &QAbstractButton::clicked, this, [this] { B_AlteraClick(); });
    ui::connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(); });
    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(); });
    // A click toggles the button; it shows whether a filter is on, not the click.
    connect(B_Filtro, &QAbstractButton::clicked, this, [this] { mostraFiltro(); });
    ui::connectGuarded(B_Filtro, &QAbstractButton::clicked, this, [this] { B_FiltroClick(); });
    ui::connectGuarded(B_Print, &QAbstractButton::clicked, this, [this] { B_PrintClick(); });
    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });
    ui::connectGuarded(Novo1, &QAction::triggered, this, &TF_EntryGrid5::Novo1Click);
    ui::connectGuarded(Altera1, &QAction::triggered, this, &TF_EntryGrid5::Altera1Click);
    ui::connectGuarded(Exclui1, &QAction::triggered, this, &TF_EntryGrid5::Exclui1Click);
    ui::connectGuarded(Filtro1, &QAction::triggered, this, &TF_EntryGrid5::Filtro1Click);
    ui::connectGuarded(Imprime1, &QAction::triggered, this, &TF_EntryGrid5::Imprime1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_EntryGrid5::Sair1Click);

    retranslateUi();
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    ui::guarded([this] { FormDestroy(); });
}

QString TF_EntryGrid5::IDS_0()
{
    return tr("Listagem ");
}

void TF_EntryGrid5::retranslateUi()
{
    B_Novo->setText(tr("&Novo"));
    Novo1->setText(tr("&Novo"));
    B_Altera->setText(tr("&Altera"));
    Altera1->setText(tr("&Altera"));
    B_Exclui->setText(tr("&Exclui"));
    Exclui1->setText(tr("&Exclui"));
    B_Localiza->setText(tr("&Localiza"));
    B_Filtro->setText(tr("&Filtro"));
    Filtro1->setText(tr("&Filtro"));
    B_Print->setText(tr("&Imprime"));
    Imprime1->setText(tr("&Imprime"));
    B_Sair->setText(tr("&Sair"));
    Sair1->setText(tr("&Sair"));
    mostraFiltro();
}

TF_EntryGrid5::ListagemPreview &TF_EntryGrid5::Listagem()
{
    static ListagemPreview preview;
    return preview;
}

// Showing and closing -----------------------------------------------------------------

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->open();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const forms::Permissoes permissoes = forms::LePermissoes(this);
    NO_Insert = permissoes.NO_Insert;
    NO_Update = permissoes.NO_Update;
    NO_Delete = permissoes.NO_Delete;
    MainTable->open();
    Ativa_Desativa_Botoes();
    // The list may have stayed open with its filter, whose criteria are forgotten now.
    mostraFiltro();
}

void TF_EntryGrid5::FormClose()
{
    Q_Criterio_Filtro2->close();
}

void TF_EntryGrid5::FormDestroy()
{
    MainTable->close();
}

void TF_EntryGrid5::showEvent(QShowEvent *event)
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

void TF_EntryGrid5::closeEvent(QCloseEvent *event)
{
    ui::guarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TF_EntryGrid5::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_EntryGrid5::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

// Keys --------------------------------------------------------------------------------

void TF_EntryGrid5::keyPressEvent(QKeyEvent *event)
{
    if (ui::isEnterKey(event)) {
        ui::guarded([this] { FormKeyPress(); });
        event->accept();
        return;
    }
    // Esc means nothing on the list (Alt+F4 closes it): the dialog's own Esc is not used.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_EntryGrid5::FormKeyPress()
{
    QWidget *focus = QApplication::focusWidget();
    if (QTableView *grid = ui::plainGridOf(focus, this)) {
        ui::moveToNextColumn(grid);
        return;
    }
    ui::focusNextControl(this);
}

// Buttons -----------------------------------------------------------------------------

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    const bool temLinhas = !MainTable->isEmpty();
    // Hidden buttons keep their state.
    if (!B_Altera->isHidden())
        B_Altera->setEnabled(temLinhas);
    if (!B_Exclui->isHidden())
        B_Exclui->setEnabled(temLinhas && !NO_Delete);
    if (!B_Print->isHidden())
        B_Print->setEnabled(temLinhas);

    const auto enabled = [](const QWidget *button) { return !button->testAttribute(Qt::WA_ForceDisabled); };
    Novo1->setEnabled(enabled(B_Novo));
    Altera1->setEnabled(enabled(B_Altera));
    Exclui1->setEnabled(enabled(B_Exclui));
    Imprime1->setEnabled(enabled(B_Print));
}

void TF_EntryGrid5::MainTableAfterOpen(db::DataSet &)
{
    Ativa_Desativa_Botoes();
    mostraFiltro();
}

void TF_EntryGrid5::MainTableAfterPost(db::DataSet &)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(db::DataSet &)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::B_LocalizaClick()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

void TF_EntryGrid5::Novo1Click()
{
    B_Novo->click();
}

void TF_EntryGrid5::Altera1Click()
{
    B_Altera->click();
}

void TF_EntryGrid5::Exclui1Click()
{
    B_Exclui->click();
}

void TF_EntryGrid5::Filtro1Click()
{
    B_Filtro->click();
}

void TF_EntryGrid5::Imprime1Click()
{
    B_Print->click();
}

void TF_EntryGrid5::Sair1Click()
{
    B_Sair->click();
}

// Filter ------------------------------------------------------------------------------

void CopiaCriterios(db::DataSet &from, db::DataSet &to)
{
    to.close();
    to.open();
    const int fields = std::min(from.fieldCount(), to.fieldCount());
    from.first();
    while (!from.eof()) {
        to.append();
        for (int i = 0; i < fields; ++i)
            to.field(i)->setValue(from.field(i)->value());
        from.next();
        to.post();
    }
}

void TF_EntryGrid5::B_FiltroClick()
{
    F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
    const auto release = qScopeGuard([this] {
        F_FiltroGlobal2->deleteLater();
        F_FiltroGlobal2 = nullptr;
        // The click toggled the button: it shows the filter as it is now.
        mostraFiltro();
    });
    CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
    F_FiltroGlobal2->Filtro(*MainTable);
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
}

bool TF_EntryGrid5::FiltroAtivo() const
{
    const QStringList linhas = MainTable->sql().lines();
    qsizetype where = -1;
    qsizetype orderBy = linhas.size();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas[i].contains(QLatin1String(ui::WhereMarker)))
            where = i;
        if (linhas[i].contains(QLatin1String(ui::OrderByMarker)))
            orderBy = i;
    }
    if (where < 0)
        return false;
    if (orderBy < where)
        orderBy = linhas.size();
    for (qsizetype i = where + 1; i < orderBy; ++i) {
        if (!linhas[i].trimmed().isEmpty())
            return true;
    }
    return false;
}

namespace {

// The remembered criteria as the filter dialog shows them: "Nome CONTENDO SILVA E UF IGUAL MS".
QString descreveCriterios(db::DataSet &criterios)
{
    if (!criterios.active())
        return QString();
    QStringList partes;
    for (criterios.first(); !criterios.eof(); criterios.next()) {
        const auto texto = [&](int campo) { return criterios.field(campo)->asString().trimmed(); };
        QString parte = texto(TF_FiltroGlobal2::ColCampo) + QLatin1Char(' ') + texto(TF_FiltroGlobal2::ColOperador);
        if (texto(TF_FiltroGlobal2::ColOperador) != filtro::Nulo)
            parte += QLatin1Char(' ') + texto(TF_FiltroGlobal2::ColValor1);
        if (texto(TF_FiltroGlobal2::ColOperador) == filtro::Entre)
            parte += QLatin1Char(' ') + filtro::ConectorE + QLatin1Char(' ') + texto(TF_FiltroGlobal2::ColValor2);
        if (!partes.isEmpty())
            parte = texto(TF_FiltroGlobal2::ColConector) + QLatin1Char(' ') + parte;
        partes << parte;
    }
    criterios.first();
    return partes.join(QLatin1Char(' '));
}

} // namespace

void TF_EntryGrid5::mostraFiltro()
{
    const bool ativo = FiltroAtivo();
    B_Filtro->setChecked(ativo);
    if (!ativo) {
        StatusBar1->clearMessage();
        StatusBar1->hide();
        return;
    }
    const QString criterios = descreveCriterios(*Q_Criterio_Filtro2);
    StatusBar1->showMessage(criterios.isEmpty() ? tr("Filtro ativo") : tr("Filtro ativo: %1").arg(criterios));
    StatusBar1->show();
}

// Listing -----------------------------------------------------------------------------

void TF_EntryGrid5::B_PrintClick()
{
    ui::DBGrid *grid = nullptr;
    GridKind kind = GridKind::Plain;
    if (Grid) {
        grid = Grid;
    } else if (cxGridTV) {
        grid = cxGridTV;
        kind = GridKind::TableView;
    } else if (cxGridBandTV) {
        grid = cxGridBandTV;
        kind = GridKind::BandedView;
    }
    if (!grid)
        return;
    if (const ListagemPreview &preview = Listagem())
        preview(kind, *grid, IDS_0() + windowTitle());
}

// Re-ordering -------------------------------------------------------------------------

QStringList ordenaListaPor(QStringList statement, const QString &fieldName, const QString &direction)
{
    const QString whereMarker = QString::fromLatin1(ui::WhereMarker);
    const QString orderMarker = QString::fromLatin1(ui::OrderByMarker);
    const bool hasWhere = statement.join(QLatin1Char('\n')).contains(whereMarker);
    qsizetype last = -1;
    for (qsizetype i = statement.size() - 1; i >= 0; --i) {
        if (statement.at(i).contains(orderMarker)) {
            last = i;
            break;
        }
    }
    if (last > 0)
        statement.erase(statement.begin() + last, statement.end());
    if (!hasWhere)
        statement.append(whereMarker);
    statement.append(orderMarker);
    QString orderBy = QStringLiteral("ORDER BY ") + ui::quotedIdentifier(fieldName);
    if (!direction.isEmpty())
        orderBy += QLatin1Char(' ') + direction;
    statement.append(orderBy);
    return statement;
}

void TF_EntryGrid5::CliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column)
{
    ui::WaitCursor wait;
    db::Query &query = queryOf(grid);
    query.setSql(ordenaListaPor(query.sql().lines(), column.fieldName));
    query.open();
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::DBGrid &view, const ui::GridColumn &column)
{
    ui::WaitCursor wait;
    int sortColumn = view.currentColumn();
    if (sortColumn < 0)
        sortColumn = view.indexOf(column);
    const QString fieldName = view.column(sortColumn).fieldName;
    const bool ascending = view.columnSort(sortColumn) == ui::ColumnSort::Ascending;
    // The query is the one of the form's view of that name.
    ui::DBGrid *named = findChild<ui::DBGrid *>(view.objectName());
    db::Query &query = queryOf(named && !view.objectName().isEmpty() ? *named : view);
    query.setSql(ordenaListaPor(query.sql().lines(), fieldName,
                                ascending ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    query.open();
    view.setColumnSort(sortColumn, ascending ? ui::ColumnSort::Descending : ui::ColumnSort::Ascending);
}

void TF_EntryGrid5::ligaCliqueTitulo(ui::DBGrid *grid)
{
    connect(grid, &ui::DBGrid::titleClicked, this,
            [this, grid](ui::GridColumn &column) { ui::guarded([&] { CliqueTitulo(*grid, column); }); });
}

void TF_EntryGrid5::ligaCliqueTituloCxGrid(ui::DBGrid *view)
{
    connect(view, &ui::DBGrid::titleClicked, this, [this, view](ui::GridColumn &column) {
        ui::guarded([&] {
            view->setCurrentColumn(view->indexOf(column));
            CliqueTituloCxGrid(*view, column);
        });
    });
}
