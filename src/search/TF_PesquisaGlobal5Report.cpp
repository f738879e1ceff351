#include "search/TF_PesquisaGlobal5Report.h"

#include "db/Field.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "search/ReportGridDelegate.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTickWidth = 41;
constexpr int kFirstColumnMinimum = 50;
// Rows measured when the columns are fitted to their content.
constexpr int kRowsMeasured = 200;

const QString kSel = QStringLiteral("SEL");

enum class Desenho { Todos, Nenhum, Inverte };

// The glyphs of the tick buttons: a ticked box, an empty box, a box half ticked.
QIcon iconeMarcacao(Desenho desenho)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(16 * scale, 16 * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.scale(scale, scale);
        p.setRenderHint(QPainter::Antialiasing);
        const auto caixa = [&](const QRectF &r, bool marcada) {
            p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
            p.setBrush(Qt::white);
            p.drawRect(r);
            if (!marcada)
                return;
            p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{QPointF(r.left() + 2, r.center().y()), QPointF(r.center().x() - 0.5, r.bottom() - 2),
                                     QPointF(r.right() - 1.5, r.top() + 2)});
        };
        switch (desenho) {
        case Desenho::Todos:
            caixa(QRectF(4.5, 1.5, 10, 10), true);
            caixa(QRectF(1.5, 4.5, 10, 10), true);
            break;
        case Desenho::Nenhum:
            caixa(QRectF(4.5, 1.5, 10, 10), false);
            caixa(QRectF(1.5, 4.5, 10, 10), false);
            break;
        case Desenho::Inverte:
            // One box, half ticked, half empty.
            caixa(QRectF(2.5, 2.5, 11, 11), false);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1E, 0x8C, 0x2E));
            p.drawPolygon(QPolygonF{QPointF(3, 3), QPointF(13, 3), QPointF(3, 13)});
            break;
        }
        p.end();
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

QToolButton *botaoMarcacao(QWidget *parent, const char *nome, const char *dica, Desenho desenho)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(nome));
    button->setToolTip(QString::fromUtf8(dica));
    button->setIcon(iconeMarcacao(desenho));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(26, 24);
    return button;
}

int lastIndexOf(const QStringList &names, const QString &upperName)
{
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].toUpper() == upperName)
            found = i;
    }
    return found;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : SearchFormBase({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                      QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                      QStringLiteral(">="), QStringLiteral("<>")},
                     parent),
      cxGrid1(DBGrid1),
      UpdateSQL1(new db::UpdateSql(this)),
      pnlAtivo(new QFrame(this)),
      chkAtivos(new QCheckBox(QStringLiteral("Ativos"), pnlAtivo)),
      chkInativos(new QCheckBox(QStringLiteral("Inativos"), pnlAtivo)),
      pnlMultiplasSelecao(new QFrame(this)),
      b_SelecionarTodos(botaoMarcacao(pnlMultiplasSelecao, "b_SelecionarTodos", "Selecionar Todos", Desenho::Todos)),
      b_DesmarcarTodos(botaoMarcacao(pnlMultiplasSelecao, "b_DesmarcarTodos", "Desmarcar Todos", Desenho::Nenhum)),
      b_InverterSelecao(
          botaoMarcacao(pnlMultiplasSelecao, "b_InverterSelecao", "Inverter Seleção", Desenho::Inverte)),
      m_delegate(new search::ReportGridDelegate(DBGrid1))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    Panel_ToolBar->toolBar()->addDivider(QStringLiteral("ToolButton3"));
    B_Localiza = Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                                     QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    B_Localiza->setEnabled(false);
    resize(526, 380);

    // Ticking edits SEL in the dialog's rows only: the changes wait for an apply that never
    // comes, and the update object has no statements to write them with.
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->setCachedUpdates(true);
    Query->setUpdateObject(UpdateSQL1);

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setItemDelegate(m_delegate);
    cxGrid1->setRowSelect(true);
    cxGrid1->horizontalHeader()->setSectionsClickable(false);
    cxGrid1->setRowTextColor([this](const db::RecordView &row) {
        if (!mostraAtivo())
            return QColor(Qt::black);
        return row.value(campoAtivo()).toString() == QLatin1String("1") ? QColor(Qt::black) : QColor(Qt::red);
    });

    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    chkAtivos->setChecked(true);
    auto *ativo = new QHBoxLayout(pnlAtivo);
    ativo->setContentsMargins(8, 2, 8, 2);
    ativo->setSpacing(16);
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    ativo->addStretch(1);

    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFrameShape(QFrame::StyledPanel);
    auto *marcacao = new QHBoxLayout(pnlMultiplasSelecao);
    marcacao->setContentsMargins(4, 2, 4, 2);
    marcacao->setSpacing(2);
    marcacao->addWidget(b_SelecionarTodos);
    marcacao->addWidget(b_DesmarcarTodos);
    marcacao->addWidget(b_InverterSelecao);
    marcacao->addStretch(1);

    // Below the search panel the active-flag choice; under the grid the tick buttons.
    auto *form = static_cast<QVBoxLayout *>(layout());
    form->insertWidget(form->indexOf(Panel1) + 1, pnlAtivo);
    form->addWidget(pnlMultiplasSelecao);

    menuKeys()->setPopupMenu(Word_Search, PopupMenu2);

    // The rows are not re-ordered by title, and a double click ticks before it accepts.
    QObject::disconnect(DBGrid1, &ui::DBGrid::titleClicked, this, nullptr);
    QObject::disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal5Report::cxGrid1DblClick);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == grdColunSelecionado)
            cxGrid1TickClick(index.row());
    });

    cxGrid1->installEventFilter(this);

    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this] {
        B_LocalizaClick();
        DBGrid1->setFocus();
    });
    ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5Report::Word_SearchChange);
    ui::connectGuarded(chkAtivos, &QAbstractButton::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::connectGuarded(chkInativos, &QAbstractButton::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::connectGuarded(b_SelecionarTodos, &QAbstractButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    ui::connectGuarded(b_DesmarcarTodos, &QAbstractButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    ui::connectGuarded(b_InverterSelecao, &QAbstractButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    if (F_PesquisaGlobal5Report == this)
        F_PesquisaGlobal5Report = nullptr;
}

bool TF_PesquisaGlobal5Report::mostraAtivo() const
{
    return !pnlAtivo->isHidden();
}

QString TF_PesquisaGlobal5Report::campoAtivo() const
{
    const QString nome = parametrosPesquisa.nomeCampoAtivo;
    const int index = lastIndexOf(Query->fieldNames(), nome.toUpper());
    return index >= 0 ? Query->fieldNames().at(index) : nome;
}

void TF_PesquisaGlobal5Report::Word_SearchChange(const QString &text)
{
    B_Localiza->setEnabled(!text.isEmpty());
}

void TF_PesquisaGlobal5Report::montaComandoBase()
{
    Query->close();
    db::SqlLines &lines = Query->sql();
    lines.beginUpdate();
    lines.clear();
    lines.add(QStringLiteral("SELECT T.*  FROM ("));
    lines.add(parametrosPesquisa.Sql);
    lines.add(QStringLiteral(") T "));
    lines.add(QString::fromLatin1(ui::WhereMarker));
    lines.add(QString::fromLatin1(ui::OrderByMarker));
    lines.endUpdate();
}

void TF_PesquisaGlobal5Report::montaColunas()
{
    const QStringList names = Query->fieldNames();
    const int ativo = parametrosPesquisa.nomeCampoAtivo.isEmpty()
        ? -1
        : lastIndexOf(names, parametrosPesquisa.nomeCampoAtivo.toUpper());
    const int sel = m_multipla ? lastIndexOf(names, kSel) : -1;

    // The tick column first, then one column per field (with multiple selection the first
    // field, SEL, is the tick column's).
    QList<ui::GridColumn> columns;
    // (The tick column has no caption: a blank, so that the field's name does not show.)
    columns << ui::GridColumn{.fieldName = m_multipla ? names.value(0) : QString(), .title = QStringLiteral(" "),
                              .width = kTickWidth, .alignment = Qt::AlignCenter, .readOnly = true,
                              .visible = m_multipla};
    m_grdAtivo = -1;
    for (int i = m_multipla ? 1 : 0; i < names.size(); ++i) {
        if (i == ativo)
            m_grdAtivo = int(columns.size());
        columns << ui::GridColumn{.fieldName = names[i], .titleAlignment = Qt::AlignCenter, .readOnly = true,
                                  .visible = i != ativo};
    }
    cxGrid1->setColumns(columns);
    m_delegate->setTickColumn(m_multipla ? grdColunSelecionado : -1);

    QStringList fields = names;
    if (ativo >= 0)
        fields.removeAt(ativo);
    fitColumns(fields.size() > 3);
    if (sel >= 0)
        fields.removeAt(sel > ativo && ativo >= 0 ? sel - 1 : sel);
    ComboBox1->clear();
    ComboBox1->addItems(fields);
    ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
    ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
}

void TF_PesquisaGlobal5Report::fitColumns(bool toContent)
{
    QHeaderView *header = cxGrid1->horizontalHeader();
    const QFontMetrics metrics = cxGrid1->fontMetrics();
    const QFontMetrics titleMetrics = header->fontMetrics();
    const int rows = std::min(cxGrid1->dataModel()->rowCount(), kRowsMeasured);
    bool first = true;
    for (int c = 0; c < cxGrid1->columnCount(); ++c) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        ui::GridColumn &column = cxGrid1->column(c);
        if (c == grdColunSelecionado) {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            continue;
        }
        if (!column.visible)
            continue;
        if (toContent) {
            int width = titleMetrics.horizontalAdvance(cxGrid1->model()->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < rows; ++r)
                width = std::max(width, metrics.horizontalAdvance(cxGrid1->dataModel()->displayText(r, c)));
            width += 14;
            column.width = first ? std::max(width, kFirstColumnMinimum) : width;
            cxGrid1->columnChanged(c);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        }
        first = false;
    }
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> escolhidos;
    const auto reset = qScopeGuard([this] {
        parametrosPesquisa = TParametrosPesquisa();
        try {
            Query->close();
        } catch (...) {
        }
    });
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        m_multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(m_multipla);
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        montaComandoBase();
        Query->open();
        montaColunas();
        Tag = 1;

        // As it is shown: "Ativos" alone, and the search; a single row is the answer at once,
        // without showing the dialog.
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
        setResult(QDialog::Rejected);
        ui::guarded([this] { B_LocalizaClick(); });
        const bool accepted = result() == QDialog::Accepted || exec() == QDialog::Accepted;
        if (!accepted)
            return escolhidos;

        escolhidos.emplace();
        if (!Query->active() || Query->isEmpty())
            return escolhidos;
        const int campo = m_multipla ? p.ResultField.toInt() : p.ResultField.toInt() - 1;
        if (!m_multipla) {
            *escolhidos << Query->field(campo)->asString();
            return escolhidos;
        }
        Query->disableControls();
        const auto enable = qScopeGuard([this] { Query->enableControls(); });
        Query->first();
        Query->next();
        const bool single = Query->eof();
        for (Query->first(); !Query->eof(); Query->next()) {
            if (single || linhaMarcada())
                *escolhidos << Query->field(campo)->asString();
        }
    } catch (...) {
        // A statement the server refuses, or a result column that is not there: the caller
        // gets what was gathered so far, without a message.
    }
    return escolhidos;
}

void TF_PesquisaGlobal5Report::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    if (mostraAtivo() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::Dialogs::current().messageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                                          ui::MsgType::Information, ui::MsgButton::OK);
        return;
    }
    ui::WaitCursor wait;
    // Every search starts from the caller's statement.
    montaComandoBase();
    applySearch(false);
    if (mostraAtivo()) {
        const QString coluna = ui::quotedIdentifier(campoAtivo());
        QString situacao;
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            situacao = QStringLiteral(" AND ") + coluna + QStringLiteral(" = 1 ");
        else if (chkInativos->isChecked() && !chkAtivos->isChecked())
            situacao = QStringLiteral(" AND ") + coluna + QStringLiteral(" = 0 ");
        Query->sql().add(situacao);
    }
    Query->open();
    acceptSingleRow();
}

bool TF_PesquisaGlobal5Report::linhaMarcada() const
{
    return Query->fieldByName(kSel)->asString() == QLatin1String("1");
}

void TF_PesquisaGlobal5Report::marcaLinha(bool marcada)
{
    Query->edit();
    Query->fieldByName(kSel)->setAsString(marcada ? QStringLiteral("1") : QStringLiteral("0"));
    Query->post();
}

void TF_PesquisaGlobal5Report::cxGrid1TickClick(int row)
{
    if (!m_multipla || !Query->active() || row < 0 || row + 1 != Query->recNo())
        return;
    marcaLinha(!linhaMarcada());
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1 && event->type() == QEvent::KeyPress && m_multipla
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        ui::guarded([this] { cxGrid1TickClick(Query->recNo() - 1); });
        return true;
    }
    return SearchFormBase::eventFilter(watched, event);
}

void TF_PesquisaGlobal5Report::cxGrid1DblClick()
{
    if (Query->active() && !Query->isEmpty() && m_multipla)
        marcaLinha(true);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::marcaTodas(Marca marca)
{
    // A search that failed left the query closed: its rows are read again first.
    if (!Query->active())
        Query->open();
    if (Query->isEmpty())
        return;
    const db::Bookmark atual = Query->bookmark();
    {
        Query->disableControls();
        const auto enable = qScopeGuard([this] { Query->enableControls(); });
        for (Query->first(); !Query->eof(); Query->next())
            marcaLinha(marca == Marca::Todos || (marca == Marca::Inverte && !linhaMarcada()));
        Query->gotoBookmark(atual);
    }
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    marcaTodas(Marca::Todos);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    marcaTodas(Marca::Nenhum);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    marcaTodas(Marca::Inverte);
}
