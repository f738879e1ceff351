#include "forms/TF_EntryGrid2.h"

#include "db/Errors.h"
#include "db/Field.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "search/FiltroParametros.h"
#include "search/TF_FiltroGlobal.h"
#include "ui/ActionGuard.h"
#include "ui/EnterKey.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <memory>

TF_EntryGrid2::TF_EntryGrid2(QWidget *parent)
    : forms::ListFormBase(parent)
    , Permissoes1(new QAction(QStringLiteral("Permissões"), this))
{
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setWindowTitle(QStringLiteral("F_EntryGrid2"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Print->setEnabled(false);
    Imprime1->setEnabled(false);
    Permissoes1->setObjectName(QStringLiteral("Permissoes1"));
    PopupMenu1->addAction(Permissoes1);
    ui::connectGuarded(B_Filtro, &QAbstractButton::clicked, this, [this] { B_FiltroClick(); });
    resize(630, 341);
    // Key preview: Enter is the form's before any control sees it.
    qApp->installEventFilter(this);
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    qApp->removeEventFilter(this);
    ui::guarded([this] { FormDestroy(); });
}

void TF_EntryGrid2::SetMaintableFiltro(db::Query *Query)
{
    MainTableFiltro = Query;
}

// Showing -----------------------------------------------------------------------------

void TF_EntryGrid2::FormShow()
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Shown again with a filter on, the list keeps the statement the filter started from.
    if (SQL_INICIAL_Filtro.isEmpty() || MainTableFiltro->sqlText() != m_sqlAplicado) {
        SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
        m_filtroAtivo = false;
    }
    mostraFiltro();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LePermissoes();
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    const auto enabled = [](const QWidget *button) { return !button->testAttribute(Qt::WA_ForceDisabled); };
    Novo1->setEnabled(enabled(B_Novo));
    Altera1->setEnabled(enabled(B_Altera));
    Exclui1->setEnabled(enabled(B_Exclui));
    // "&Imprime" is the register's to enable; its menu item follows.
    Imprime1->setEnabled(enabled(B_Print));
    MainTable->open();
}

// Keys --------------------------------------------------------------------------------

void TF_EntryGrid2::FormKeyPress()
{
    ui::focusNextControl(this);
}

bool TF_EntryGrid2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this || !ui::isEnterKey(static_cast<QKeyEvent *>(event)))
        return false;
    // Only the first receiver: a key the control ignores comes back through its parents.
    QWidget *focus = QApplication::focusWidget();
    if (target != (focus ? focus : this))
        return false;
    ui::guarded([this] { FormKeyPress(); });
    return true;
}

// Filter ------------------------------------------------------------------------------

void TF_EntryGrid2::B_FiltroClick()
{
    // The click toggled the button: it shows the filter as it is afterwards, whatever happened.
    const auto mostra = qScopeGuard([this] { mostraFiltro(); });
    filtra(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao)
{
    const auto mostra = qScopeGuard([this] { mostraFiltro(); });
    filtra(true, Condicao);
}

void TF_EntryGrid2::mostraFiltro()
{
    mostraFiltroAtivo(m_filtroAtivo, m_filtroAtivo ? ULTIMO_CRITERIO_Filtro.simplified() : QString());
}

void TF_EntryGrid2::filtra(bool oculto, const QString &condicao)
{
    db::Query &filtrada = MainTableFiltro ? *MainTableFiltro : *MainTable;
    const QString atual = filtrada.sqlText();

    QString comando;
    QString criterio;
    QString ordenacao;
    QString condicaoExtra;
    filtro::Parametros parametros;
    {
        const auto dialogo = std::make_unique<TF_FiltroGlobal>();
        dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialogo->MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialogo->CONDICAO_EXTRA = condicao;
        dialogo->setOrdenacaoCommaText(ULTIMO_ORDER_BY_Filtro);
        comando = dialogo->Filtro(filtrada, oculto);
        parametros = dialogo->ParametersValues;
        criterio = dialogo->MemoWhere->toPlainText();
        ordenacao = dialogo->ordenacaoCommaText();
        condicaoExtra = dialogo->CONDICAO_EXTRA;
    }
    // The dialog cancelled gives the statement back as it was.
    if (comando.trimmed().compare(atual.trimmed(), Qt::CaseInsensitive) == 0)
        return;

    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordenacao;
    if (oculto)
        ULTIMA_CONDICAO_EXTRA = condicaoExtra;
    ui::WaitCursor wait;
    // A statement that does not open leaves the list as it was (the criterion is kept, to be
    // corrected in the next filter).
    filtro::trocaComando(filtrada, QStringList{comando},
                         [&parametros](db::Query &query) { filtro::aplicaPorNome(query, parametros); });
    m_sqlAplicado = filtrada.sqlText();
    // The list is narrowed when there is a criterion or an extra condition.
    m_filtroAtivo = !criterio.trimmed().isEmpty() || !(oculto ? condicaoExtra : ULTIMA_CONDICAO_EXTRA).trimmed().isEmpty();
    // Ordered as the dialog said: no title shows its own order any more.
    for (ui::DBGrid *grade : findChildren<ui::DBGrid *>()) {
        if (grade->dataSet() == &filtrada)
            grade->setColumnSort(-1, ui::ColumnSort::None);
    }
}

// Listing -----------------------------------------------------------------------------

void TF_EntryGrid2::B_PrintClick()
{
    GridKind kind = GridKind::Plain;
    ui::DBGrid *grid = gradeDaListagem(kind);
    if (!grid)
        return;
    const QString titulo = QStringLiteral("Listagem ") + windowTitle();
    if (kind == GridKind::Plain) {
        if (const ListagemSimplesPreview &preview = ListagemSimples())
            preview(*grid, titulo);
    } else if (const ListagemPreview &preview = Listagem()) {
        preview(kind, *grid, titulo);
    }
}

// Re-ordering -------------------------------------------------------------------------

QString ordenaAlternando(const QString &statement, const QString &fieldName)
{
    const QString marcador = QString::fromLatin1(ui::OrderByMarker);
    const QString campo = ui::quotedIdentifier(fieldName);
    const QString ascendente = QStringLiteral(" ASC /* ORDER ASC */");
    // The ordering is what follows the last marker: markers before it belong to subqueries.
    const qsizetype a = statement.lastIndexOf(marcador);
    const QString ordenacaoAtual = a >= 0 ? statement.mid(a) : QString();
    const QString direcao = ordenacaoAtual.contains(QStringLiteral("ORDER BY ") + campo + ascendente)
        ? QStringLiteral(" DESC /* ORDER DESC */")
        : ascendente;
    // The closing parenthesis on a line of its own, whatever the statement's last line holds.
    const QString fim = statement.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n");
    QString texto = a >= 0 ? statement.left(a) : QStringLiteral("SELECT * FROM (") + statement + fim + QStringLiteral(") X");
    if (!texto.endsWith(QLatin1Char('\n')))
        texto += QLatin1Char('\n');
    return texto + marcador + QLatin1Char('\n') + QStringLiteral("ORDER BY ") + campo + direcao;
}

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid &grid, const ui::GridColumn &column)
{
    ui::WaitCursor wait;
    auto *query = qobject_cast<db::Query *>(grid.dataSet());
    if (!query)
        throw db::DatabaseError(QStringLiteral("A grade '%1' não está ligada a uma consulta.").arg(grid.objectName()));
    const int indice = grid.indexOf(column);
    const QString ordenado = ordenaAlternando(query->sqlText(), column.fieldName);
    // A statement that does not open leaves the list as it was.
    filtro::trocaComando(*query, ordenado.split(QLatin1Char('\n')), {});
    // The title shows the order the list now has.
    grid.setColumnSort(indice, ordenado.endsWith(QLatin1String(" DESC /* ORDER DESC */")) ? ui::ColumnSort::Descending
                                                                                         : ui::ColumnSort::Ascending);
    // The list form the query belongs to remembers the column for its next filter.
    for (QObject *dono = query->parent(); dono; dono = dono->parent()) {
        if (auto *lista = qobject_cast<TF_EntryGrid2 *>(dono)) {
            if (lista->MainTableFiltro == query) {
                lista->ULTIMO_ORDER_BY_Filtro = ui::quotedIdentifier(column.fieldName);
                lista->m_sqlAplicado = query->sqlText();
            }
            break;
        }
    }
}

void TF_EntryGrid2::ligaCliqueTitulo(ui::DBGrid *grid)
{
    connect(grid, &ui::DBGrid::titleClicked, this,
            [this, grid](ui::GridColumn &column) { ui::guarded([&] { OnCliqueTitulo(*grid, column); }); });
}

// Refreshing the current row ----------------------------------------------------------

void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica)
{
    // The row's values come in through the cached updates, which would take every other
    // pending change of the list with them as if it were saved.
    if (MainTable->isEditing() || MainTable->updatesPending())
        throw db::DatabaseError(QStringLiteral("Há alterações pendentes na lista; grave-as ou cancele-as antes de "
                                               "atualizar o registro."));
    db::UpdateSql *atualizacao = MainTable->updateObject();
    const QStringList modificacao = atualizacao ? atualizacao->modifySql().lines() : QStringList();
    db::Query consulta(this);
    const auto restaura = qScopeGuard([&] {
        if (atualizacao)
            atualizacao->modifySql() = modificacao;
    });
    consulta.setDatabaseName(QStringLiteral("Data_Base"));
    const db::Field *chave = MainTable->fieldByName(pChaveUnica);
    // The key named as the list's column is named, quoted: "CEP" is not cep.
    consulta.sql() << QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" ) X")
                   << QStringLiteral(" WHERE ") + ui::quotedIdentifier(chave->fieldName())
            + QStringLiteral(" = :pChaveUnica");
    for (int i = 0; i < consulta.paramCount(); ++i) {
        db::Param &param = consulta.params()[i];
        if (param.name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            param.setDataType(chave->dataType());
            param.setValue(chave->value());
        } else if (i < MainTable->paramCount()) {
            param.setDataType(MainTable->params()[i].dataType());
            param.setValue(MainTable->params()[i].value());
        }
    }
    consulta.open();
    if (consulta.isEmpty() || !atualizacao)
        return;
    // The row takes the database's values through a harmless update, so nothing is written.
    atualizacao->modifySql() = QStringList{QStringLiteral("SELECT DUMMY FROM DUAL")};
    MainTable->edit();
    const int campos = std::min(consulta.fieldCount(), MainTable->fieldCount());
    for (int i = 0; i < campos; ++i)
        MainTable->field(i)->setValue(consulta.field(i)->value());
    MainTable->post();
    MainTable->applyUpdates();
    MainTable->commitUpdates();
}
