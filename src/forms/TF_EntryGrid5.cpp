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
#include <QVBoxLayout>

namespace {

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
    : forms::ListFormBase(parent)
    , B_Localiza(ToolBar1->insertButton(B_Filtro, QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                                        QStringLiteral("Localiza um registro"), ui::Glyph::Find))
    , B_Pesquisa_Principal(ToolBar1->insertButton(B_Filtro, QStringLiteral("B_Pesquisa_Principal"),
                                                  QStringLiteral("&Pesquisa"), QStringLiteral("Localiza um registro"),
                                                  ui::Glyph::Search))
    , Q_Criterio_Filtro2(new db::MemTable(this))
    , Upd_Criterio(new db::UpdateSql(this))
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowTitle(QStringLiteral("EntryGrid5"));
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    B_Pesquisa_Principal->setVisible(false);

    MainTable->afterOpen = [this](db::DataSet &d) { MainTableAfterOpen(d); };
    MainTable->afterPost = [this](db::DataSet &d) { MainTableAfterPost(d); };
    MainTable->afterDelete = [this](db::DataSet &d) { MainTableAfterDelete(d); };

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

    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(); });
    // A click toggles the button; it shows whether a filter is on, not the click.
    connect(B_Filtro, &QAbstractButton::clicked, this, [this] { mostraFiltro(); });
    ui::connectGuarded(B_Filtro, &QAbstractButton::clicked, this, [this] { B_FiltroClick(); });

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

// Showing and closing -----------------------------------------------------------------

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->open();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LePermissoes();
    MainTable->open();
    Ativa_Desativa_Botoes();
    // The list may have stayed open with its filter, whose criteria are forgotten now.
    mostraFiltro();
}

void TF_EntryGrid5::FormClose()
{
    Q_Criterio_Filtro2->close();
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
    mostraFiltroAtivo(ativo, ativo ? descreveCriterios(*Q_Criterio_Filtro2) : QString());
}

// Listing -----------------------------------------------------------------------------

void TF_EntryGrid5::B_PrintClick()
{
    GridKind kind = GridKind::Plain;
    ui::DBGrid *grid = gradeDaListagem(kind);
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
    const int indice = grid.indexOf(column);
    db::Query &query = queryOf(grid);
    query.setSql(ordenaListaPor(query.sql().lines(), column.fieldName));
    query.open();
    // The title shows the order the list now has.
    grid.setColumnSort(indice, ui::ColumnSort::Ascending);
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
