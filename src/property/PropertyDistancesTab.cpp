#include "property/PropertyDistancesTab.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "forms/TF_DetailGrid5.h"
#include "library/Rotinas.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

const QString kCodigoEmpresa = QStringLiteral("CODIGO_EMPRESA");
const QString kRazaoSocial = QStringLiteral("RAZAO_SOCIAL");
const QString kAsfalto = QStringLiteral("DISTANCIA_ASFALTO");
const QString kTerra = QStringLiteral("DISTANCIA_TERRA");
const QString kTotal = QStringLiteral("DISTANCIA_TOTAL");

// Light yellow (8454143 as a BGR value): the columns the user does not type in.
const QColor kCorSomenteLeitura(0xFF, 0xFF, 0x80);

bool isKey(const QKeyEvent *event, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::KeyboardModifiers relevant =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return event->key() == key && relevant == modifiers;
}

} // namespace

PropertyDistancesTab::PropertyDistancesTab(TF_DetailGrid5 &recordForm, QWidget *parent)
    : QWidget(parent), m_recordForm(recordForm)
{
    setObjectName(QStringLiteral("TabSheet9"));

    Q_Propriedade_Rural_Distancia = new db::Query(this);
    Q_Propriedade_Rural_Distancia->setObjectName(QStringLiteral("Q_Propriedade_Rural_Distancia"));
    Q_Propriedade_Rural_Distancia->setSql(QStringList{
        QStringLiteral("SELECT D.*,"),
        QStringLiteral("       D.DISTANCIA_TERRA + D.DISTANCIA_ASFALTO DISTANCIA_TOTAL,"),
        QStringLiteral("       E.RAZAO_SOCIAL"),
        QStringLiteral("  FROM VORNA_PEC.PROPRIEDADE_RURAL_DISTANCIA D"),
        QStringLiteral("  LEFT JOIN VORNA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE D.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"),
    });
    Q_Propriedade_Rural_Distancia->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        .setDataType(db::FieldType::Integer);

    Upd_PropriedadeRuralDistancia = new db::UpdateSql(this);
    Upd_PropriedadeRuralDistancia->setObjectName(QStringLiteral("Upd_PropriedadeRuralDistancia"));
    Upd_PropriedadeRuralDistancia->insertSql() = QStringList{
        QStringLiteral("INSERT INTO VORNA_PEC.PROPRIEDADE_RURAL_DISTANCIA"),
        QStringLiteral("  (ID_PROPRIEDADE_RURAL_DISTANCIA, ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, DISTANCIA_ASFALTO,"),
        QStringLiteral("   DISTANCIA_TERRA)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_PROPRIEDADE_RURAL_DISTANCIA, :ID_PROPRIEDADE_RURAL, :CODIGO_EMPRESA, :DISTANCIA_ASFALTO,"),
        QStringLiteral("   :DISTANCIA_TERRA)"),
    };
    Upd_PropriedadeRuralDistancia->modifySql() = QStringList{
        QStringLiteral("UPDATE VORNA_PEC.PROPRIEDADE_RURAL_DISTANCIA"),
        QStringLiteral("   SET ID_PROPRIEDADE_RURAL_DISTANCIA = :ID_PROPRIEDADE_RURAL_DISTANCIA,"),
        QStringLiteral("       ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,"),
        QStringLiteral("       CODIGO_EMPRESA = :CODIGO_EMPRESA,"),
        QStringLiteral("       DISTANCIA_ASFALTO = :DISTANCIA_ASFALTO,"),
        QStringLiteral("       DISTANCIA_TERRA = :DISTANCIA_TERRA"),
        QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL_DISTANCIA = :OLD_ID_PROPRIEDADE_RURAL_DISTANCIA"),
    };
    Upd_PropriedadeRuralDistancia->deleteSql() = QStringList{
        QStringLiteral("DELETE FROM VORNA_PEC.PROPRIEDADE_RURAL_DISTANCIA"),
        QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL_DISTANCIA = :OLD_ID_PROPRIEDADE_RURAL_DISTANCIA"),
    };
    Q_Propriedade_Rural_Distancia->setCachedUpdates(true);
    Q_Propriedade_Rural_Distancia->setUpdateObject(Upd_PropriedadeRuralDistancia);

    Q_Propriedade_Rural_Distancia->beforeOpen = [this](db::DataSet &d) { Q_Propriedade_Rural_DistanciaBeforeOpen(d); };
    Q_Propriedade_Rural_Distancia->afterInsert = [this](db::DataSet &d) { Q_Propriedade_Rural_DistanciaAfterInsert(d); };
    Q_Propriedade_Rural_Distancia->beforePost = [this](db::DataSet &d) { Q_Propriedade_Rural_DistanciaBeforePost(d); };
    Q_Propriedade_Rural_Distancia->afterPost = [this](db::DataSet &d) { Q_Propriedade_Rural_DistanciaAfterPost(d); };
    Q_Propriedade_Rural_Distancia->afterDelete = [this](db::DataSet &d) { Q_Propriedade_Rural_DistanciaAfterDelete(d); };
    Q_Propriedade_Rural_Distancia->afterScroll = [this](db::DataSet &d) { Q_Propriedade_Rural_DistanciaAfterScroll(d); };
    // The total follows each distance as it changes, however the cell was left (Enter, Tab,
    // an arrow to another row, a click elsewhere).
    Q_Propriedade_Rural_Distancia->afterOpen = [this](db::DataSet &d) {
        for (const QString &name : {kAsfalto, kTerra})
            d.fieldByName(name)->onChange = [this](db::Field &) { atualizaTotal(); };
    };

    DS_Propriedade_Rural_Distancia = new db::DataSource(Q_Propriedade_Rural_Distancia, this);
    DS_Propriedade_Rural_Distancia->setObjectName(QStringLiteral("DS_Propriedade_Rural_Distancia"));

    // Field names as the server gives them: the title sort names the column by them.
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_Propriedade_Rural_Distancia);
    const Qt::Alignment centro = Qt::AlignCenter;
    DBGrid2->setColumns({
        {.fieldName = kCodigoEmpresa.toLower(), .width = 110, .titleAlignment = centro},
        {.fieldName = kRazaoSocial.toLower(), .width = 280, .titleAlignment = centro, .readOnly = true,
         .color = kCorSomenteLeitura},
        {.fieldName = kAsfalto.toLower(), .width = 115, .titleAlignment = centro},
        {.fieldName = kTerra.toLower(), .width = 105, .titleAlignment = centro},
        {.fieldName = kTotal.toLower(), .width = 105, .titleAlignment = centro, .readOnly = true,
         .color = kCorSomenteLeitura},
    });
    m_recordForm.ligaCliqueTitulo(DBGrid2);
    DBGrid2->onEnter = [this](QObject *sender) { DBGrid2Enter(sender); };
    ui::connectGuarded(DBGrid2, &ui::DBGrid::columnExited, this, &PropertyDistancesTab::DBGrid2ColExit);

    SpeedButton5 = new QToolButton(this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setIcon(ui::glyphIcon(ui::Glyph::New));
    SpeedButton5->setAutoRaise(true);
    SpeedButton5->setFocusPolicy(Qt::TabFocus);
    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setIcon(ui::glyphIcon(ui::Glyph::Delete));
    SpeedButton7->setAutoRaise(true);
    SpeedButton7->setFocusPolicy(Qt::TabFocus);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &PropertyDistancesTab::SpeedButton5Click);
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &PropertyDistancesTab::SpeedButton7Click);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Adiciona = PopupMenu3->addAction(QString());
    Adiciona->setObjectName(QStringLiteral("Adiciona"));
    Adiciona->setShortcut(QKeySequence(Qt::Key_Insert));
    Exclui = PopupMenu3->addAction(QString());
    Exclui->setObjectName(QStringLiteral("Exclui"));
    Exclui->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The keys are taken from the grid itself (eventFilter): the form's own Insert must not
    // fire while the focus is in the grid.
    for (QAction *action : {Adiciona, Exclui})
        action->setShortcutContext(Qt::WidgetShortcut);
    ui::connectGuarded(Adiciona, &QAction::triggered, this, &PropertyDistancesTab::SpeedButton5Click);
    ui::connectGuarded(Exclui, &QAction::triggered, this, &PropertyDistancesTab::SpeedButton7Click);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->exec(DBGrid2->viewport()->mapToGlobal(pos)); });
    qApp->installEventFilter(this);

    auto *botoes = new QVBoxLayout;
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addWidget(SpeedButton5);
    botoes->addWidget(SpeedButton7);
    botoes->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(botoes);

    retranslateUi();
}

PropertyDistancesTab::~PropertyDistancesTab() = default;

void PropertyDistancesTab::retranslateUi()
{
    DBGrid2->setColumnTitle(0, tr("Código Empresa"));
    DBGrid2->setColumnTitle(1, tr("Razão Social"));
    DBGrid2->setColumnTitle(2, tr("Distância Asfalto"));
    DBGrid2->setColumnTitle(3, tr("Distância Terra"));
    DBGrid2->setColumnTitle(4, tr("Distância Total"));
    SpeedButton5->setToolTip(tr("Inclui a Distancia da Propriedade"));
    SpeedButton7->setToolTip(tr("Exclui a Distancia da Propriedade"));
    Adiciona->setText(tr("&Adiciona"));
    Exclui->setText(tr("&Exclui"));
}

void PropertyDistancesTab::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

db::Query *PropertyDistancesTab::propriedade() const
{
    return m_recordForm.MainTable.data();
}

QString PropertyDistancesTab::campoDaColuna(int column) const
{
    if (column < 0 || column >= DBGrid2->columnCount())
        return QString();
    return DBGrid2->column(column).fieldName;
}

void PropertyDistancesTab::protegeColunasCalculadas(bool somenteLeitura)
{
    for (const QString &name : {kRazaoSocial, kTotal})
        if (db::Field *field = Q_Propriedade_Rural_Distancia->findField(name))
            field->setReadOnly(somenteLeitura);
}

// What the record form asks ---------------------------------------------------------------

void PropertyDistancesTab::abreDistancias()
{
    Q_Propriedade_Rural_Distancia->close();
    Q_Propriedade_Rural_Distancia->open();
}

void PropertyDistancesTab::postaDistanciaEmEdicao()
{
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.isEditing())
        return;
    // A row nothing was typed in has nothing to write: posting it would save the property
    // (the rule before post) behind the clerk's back, before the form asks.
    q.updateRecord();
    const bool intocada = q.state() == db::DataSetState::Insert
        ? q.fieldByName(kCodigoEmpresa)->isNull() && q.fieldByName(kAsfalto)->isNull() && q.fieldByName(kTerra)->isNull()
        : !q.modified();
    if (intocada)
        q.cancel();
    else
        q.post();
}

bool PropertyDistancesTab::semDistancias()
{
    abreDistancias();
    return Q_Propriedade_Rural_Distancia->isEmpty();
}

// Dataset events ----------------------------------------------------------------------------

void PropertyDistancesTab::Q_Propriedade_Rural_DistanciaBeforeOpen(db::DataSet &)
{
    db::Param &param = Q_Propriedade_Rural_Distancia->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    db::Query *prop = propriedade();
    db::Field *id = prop && prop->active() ? prop->findField(QStringLiteral("ID_PROPRIEDADE_RURAL")) : nullptr;
    if (id && !id->isNull())
        param.setAsInteger(id->asInteger());
    else
        param.clear();
}

void PropertyDistancesTab::Q_Propriedade_Rural_DistanciaAfterInsert(db::DataSet &dataSet)
{
    db::Query *prop = propriedade();
    if (prop && prop->active())
        dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
            ->setValue(prop->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value());
    dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"))
        ->setAsFloat(host::ProximoSequencial(QStringLiteral("VORNA_PEC.SQ_PROPRIEDADE_RURAL_DISTANCIA")));
}

void PropertyDistancesTab::Q_Propriedade_Rural_DistanciaBeforePost(db::DataSet &dataSet)
{
    // A new property reaches the database (through its own validation) before its first
    // distance can refer to it.
    db::Query *prop = propriedade();
    if (prop && prop->isEditing())
        m_recordForm.Grava();

    const bool semAsfalto = dataSet.fieldByName(kAsfalto)->isNull();
    const bool semTerra = dataSet.fieldByName(kTerra)->isNull();
    if (semAsfalto && semTerra) {
        dataSet.cancel();
        return;
    }
    if (semAsfalto || semTerra) {
        ui::Dialogs::current().messageDlg(tr("Informe a distância corretamente! "), ui::MsgType::Error,
                                          ui::MsgButton::OK);
        throw db::Abort();
    }
}

void PropertyDistancesTab::Q_Propriedade_Rural_DistanciaAfterPost(db::DataSet &)
{
    aplicaDistancias(false);
}

void PropertyDistancesTab::Q_Propriedade_Rural_DistanciaAfterDelete(db::DataSet &)
{
    aplicaDistancias(true);
}

void PropertyDistancesTab::Q_Propriedade_Rural_DistanciaAfterScroll(db::DataSet &dataSet)
{
    if (!dataSet.isEditing() || dataSet.fieldByName(kCodigoEmpresa)->isNull())
        return;
    if (!dataSet.fieldByName(kAsfalto)->isNull() || !dataSet.fieldByName(kTerra)->isNull())
        dataSet.post();
}

void PropertyDistancesTab::aplicaDistancias(bool exclusao)
{
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    try {
        q.applyUpdates();
    } catch (...) {
        // Nothing of the refused change is left pending, and the grid shows what the database
        // holds: a deleted row comes back; a posted row comes back in edit with what was
        // typed, so that it can be corrected.
        if (exclusao) {
            q.cancelUpdates();
            throw;
        }
        const bool novo = q.updateStatus() == db::UpdateStatus::Inserted;
        std::vector<std::pair<QString, QVariant>> digitado;
        for (db::Field *field : q.fields())
            if (!field->isCalculated())
                digitado.emplace_back(field->fieldName(), field->value());
        const QVariant chave = q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"))->value();
        q.cancelUpdates();
        ui::guarded([&] {
            if (novo)
                q.insert();
            else if (q.locate(QStringLiteral("ID_PROPRIEDADE_RURAL_DISTANCIA"), chave))
                q.edit();
            if (!q.isEditing())
                return;
            protegeColunasCalculadas(false);
            for (const auto &[name, value] : digitado)
                q.fieldByName(name)->setValue(value);
            protegeColunasCalculadas(true);
        });
        throw;
    }
    q.commitUpdates();
    ++m_gravacoes;
}

// Grid and buttons --------------------------------------------------------------------------

void PropertyDistancesTab::DBGrid2Enter(QObject *)
{
    if (!Q_Propriedade_Rural_Distancia->active())
        return;
    Q_Propriedade_Rural_Distancia->edit();
    DBGrid2->setCurrentColumn(0);
}

void PropertyDistancesTab::SpeedButton5Click()
{
    DBGrid2->setReadOnly(false);
    protegeColunasCalculadas(true);
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    // The cell being typed in is finished as leaving it would: its text into the field, the
    // company's name or the total after it.
    if (q.isEditing()) {
        q.updateRecord();
        DBGrid2ColExit(DBGrid2->currentColumn());
    }
    // A new row nothing was typed in yet is the row to add. Any other row in edit (entering
    // the grid puts one there) is finished first: written when it changed, through the rules
    // before post (a refusal leaves it in edit as typed and adds nothing), let go otherwise.
    const bool linhaNovaVazia = q.state() == db::DataSetState::Insert && q.fieldByName(kCodigoEmpresa)->isNull()
                                && q.fieldByName(kAsfalto)->isNull() && q.fieldByName(kTerra)->isNull();
    if (!linhaNovaVazia)
        q.insert();
    DBGrid2->setFocus(Qt::OtherFocusReason);
    DBGrid2->setCurrentColumn(0);
}

void PropertyDistancesTab::SpeedButton7Click()
{
    if (ui::Dialogs::current().messageDlg(tr("Deseja excluir registro?"), ui::MsgType::Confirmation,
                                          ui::MsgButton::Yes | ui::MsgButton::No)
        != ui::MsgButton::Yes)
        return;
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    db::Transaction unidade(q.database(), "vorna_distancia");
    try {
        q.deleteRecord();
        q.applyUpdates();
        unidade.commit();
    } catch (...) {
        ui::guarded([&] {
            unidade.rollback();
            q.cancelUpdates();
        });
        throw;
    }
    q.commitUpdates();
}

void PropertyDistancesTab::DBGrid2ColExit(int column)
{
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.isEditing())
        return;
    const QString campo = campoDaColuna(column);
    if (campo.compare(kCodigoEmpresa, Qt::CaseInsensitive) == 0) {
        const QVariant razao = host::BuscaValor(QStringLiteral("vorna_fis.empresa"), QStringLiteral("razao_social"),
                                                QStringLiteral("codigo_empresa"), q.fieldByName(kCodigoEmpresa)->value());
        protegeColunasCalculadas(false);
        q.fieldByName(kRazaoSocial)->setValue(razao.isNull() ? QVariant() : razao);
        protegeColunasCalculadas(true);
    } else if (campo.compare(kAsfalto, Qt::CaseInsensitive) == 0 || campo.compare(kTerra, Qt::CaseInsensitive) == 0) {
        atualizaTotal();
    }
}

void PropertyDistancesTab::atualizaTotal()
{
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.isEditing())
        return;
    // An empty distance counts as none. The total is written past its read-only mark, which
    // stays as it was (the grid may be putting back a refused row's typed values).
    db::Field *total = q.fieldByName(kTotal);
    const auto marca = qScopeGuard([total, somenteLeitura = total->readOnly()] { total->setReadOnly(somenteLeitura); });
    total->setReadOnly(false);
    total->setAsFloat(q.fieldByName(kAsfalto)->asFloat() + q.fieldByName(kTerra)->asFloat());
}

bool PropertyDistancesTab::DBGrid2KeyDown(QKeyEvent *event)
{
    if (!isKey(event, Qt::Key_F3) || campoDaColuna(DBGrid2->currentColumn()).compare(kCodigoEmpresa, Qt::CaseInsensitive) != 0)
        return false;
    if (!F_PesquisaGlobal5)
        throw db::DatabaseError(QStringLiteral("A pesquisa não está disponível."));
    const QVariant codigo = F_PesquisaGlobal5->Open(QStringLiteral("SELECT codigo_empresa \"Código\",")
                                                        + QStringLiteral("       razao_social \"Razão Social\"")
                                                        + QStringLiteral("  FROM vorna_fis.empresa "),
                                                    1, 2, 3, pgWordSearch, QString());
    if (codigo.isNull() || !codigo.isValid())
        return true;
    db::Query &q = *Q_Propriedade_Rural_Distancia;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(kCodigoEmpresa)->setValue(codigo);
    return true;
}

bool PropertyDistancesTab::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    // Only the first receiver, in the grid or its cell editor.
    if (target != QApplication::focusWidget() || (target != DBGrid2 && !DBGrid2->isAncestorOf(target)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QAction *action = nullptr;
    if (isKey(key, Qt::Key_Insert))
        action = Adiciona;
    else if (isKey(key, Qt::Key_Delete, Qt::ControlModifier))
        action = Exclui;
    if (action) {
        if (!action->isEnabled())
            return false;
        if (type == QEvent::ShortcutOverride)
            key->accept();
        else
            action->trigger();
        return true;
    }
    if (type != QEvent::KeyPress || !isKey(key, Qt::Key_F3))
        return false;
    bool usada = false;
    ui::guarded([&] { usada = DBGrid2KeyDown(key); });
    return usada;
}
