#include "search/TF_FiltroGlobal2.h"

#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "search/DialogLook.h"
#include "search/FiltroProva.h"
#include "search/FiltroSql.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBGrid.h"
#include "ui/data/GridParts.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 602;
constexpr int kClientHeight = 309;
constexpr int kVisibleRows = 8;
constexpr int kRowHeight = 27;
constexpr int kMargin = 6;
// Widths of the row's controls, left to right: connector, field, operator, value, second value.
constexpr int kColumnWidths[] = {54, 162, 118, 118, 118};
// The control drawn in a cell leaves this much of the cell around it.
constexpr int kInset = 2;

const char *const kFieldNames[] = {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"};
constexpr int kFieldSizes[] = {2, 30, 15, 40, 40};

bool valor1Editavel(const QString &operador)
{
    return operador != filtro::Nulo;
}

bool valor2Editavel(const QString &operador)
{
    return operador == filtro::Entre;
}

// The criteria grid's cells look and behave as the row controls of a control grid: drop-down
// lists for the connector, the field and the operator, edits for the values. A choice in a
// list is written at once.
class CriterioDelegate : public ui::GridDelegate {
public:
    CriterioDelegate(ui::DBGrid *grid, TF_FiltroGlobal2 *form) : ui::GridDelegate(grid), m_grid(grid), m_form(form)
    {
    }

    // The editor open now, if any.
    QWidget *editor() const { return m_editor; }

    static bool isList(int column)
    {
        return column == TF_FiltroGlobal2::ColConector || column == TF_FiltroGlobal2::ColCampo
            || column == TF_FiltroGlobal2::ColOperador;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *self = const_cast<CriterioDelegate *>(this);
        if (isList(index.column())) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QString::fromLatin1(kFieldNames[index.column()]));
            combo->addItems(items(index.column()));
            combo->setMaxVisibleItems(12);
            QObject::connect(combo, &QComboBox::activated, combo, [self, combo] {
                Q_EMIT self->commitData(combo);
                Q_EMIT self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            m_editor = combo;
            return combo;
        }
        auto *edit = qobject_cast<QLineEdit *>(ui::GridDelegate::createEditor(parent, option, index));
        edit->setObjectName(QString::fromLatin1(kFieldNames[index.column()]));
        edit->setFrame(true);
        const bool editable = editableCell(index);
        edit->setReadOnly(!editable);
        edit->setCursor(editable ? Qt::IBeamCursor : Qt::ForbiddenCursor);
        m_editor = edit;
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        ui::GridDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (!combo) {
            if (editableCell(index))
                ui::GridDelegate::setModelData(editor, model, index);
            return;
        }
        const QString text = combo->currentText();
        if (combo->currentIndex() < 0 || text == index.data(Qt::EditRole).toString())
            return;
        if (model->setData(index, text, Qt::EditRole) && index.column() == TF_FiltroGlobal2::ColOperador)
            ui::guarded([this] { m_form->OperadorChange(); });
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (m_editor == editor)
            m_editor = nullptr;
        ui::GridDelegate::destroyEditor(editor, index);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect.adjusted(kInset, kInset, -kInset, -kInset));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const bool current = index.row() == m_grid->dataModel()->currentRow();
        if (current) {
            QColor band = opt.palette.color(QPalette::Highlight);
            band.setAlpha(60);
            painter->fillRect(opt.rect, band);
        }
        const QRect box = opt.rect.adjusted(kInset, kInset, -kInset, -kInset);
        const bool enabled = isList(index.column()) || editableCell(index);
        if (isList(index.column())) {
            QStyleOptionComboBox combo;
            combo.initFrom(m_grid);
            combo.rect = box;
            combo.currentText = opt.text;
            combo.editable = false;
            combo.frame = true;
            combo.state = QStyle::State_Enabled | QStyle::State_Active;
            style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, widget);
            style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, widget);
            return;
        }
        QStyleOptionFrame frame;
        frame.initFrom(m_grid);
        frame.rect = box;
        frame.state = QStyle::State_Sunken;
        if (enabled)
            frame.state |= QStyle::State_Enabled;
        else
            frame.palette.setCurrentColorGroup(QPalette::Disabled);
        frame.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, widget);
        frame.midLineWidth = 0;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, painter, widget);
        const QRect textBox = box.adjusted(frame.lineWidth + 3, 0, -(frame.lineWidth + 3), 0);
        painter->save();
        painter->setPen(frame.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                          opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textBox.width()));
        painter->restore();
    }

private:
    QStringList items(int column) const
    {
        switch (column) {
        case TF_FiltroGlobal2::ColConector: return m_form->conectores();
        case TF_FiltroGlobal2::ColCampo: return m_form->campos();
        default: return m_form->operadores();
        }
    }

    // The value edits follow the operator of their own row.
    bool editableCell(const QModelIndex &index) const
    {
        const QString operador = index.siblingAtColumn(TF_FiltroGlobal2::ColOperador).data(Qt::EditRole).toString();
        if (index.column() == TF_FiltroGlobal2::ColValor1)
            return valor1Editavel(operador);
        if (index.column() == TF_FiltroGlobal2::ColValor2)
            return valor2Editavel(operador);
        return true;
    }

    ui::DBGrid *m_grid;
    TF_FiltroGlobal2 *m_form;
    mutable QPointer<QWidget> m_editor;
};

CriterioDelegate *delegateOf(ui::DBGrid *grid)
{
    return static_cast<CriterioDelegate *>(grid->itemDelegate());
}

QToolButton *navigatorButton(QWidget *parent, const char *name, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(glyph);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(23, 21);
    QFont font = button->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 2);
    button->setFont(font);
    return button;
}

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *owner)
    : QDialog(owner),
      Q_Criterio(new db::MemTable(this)),
      Panel_ToolBar(new ui::ToolBarPanel(this)),
      B_OK(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(),
                                                ui::Glyph::None)),
      B_Cancela(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                                    QString(), ui::Glyph::Cancel)),
      Panel_Criterio(new QFrame(this)),
      Label_Titulo(new QLabel(Panel_Criterio)),
      Label_Campo(new QLabel(Panel_Criterio)),
      Label_Operador(new QLabel(Panel_Criterio)),
      Label_Valor(new QLabel(Panel_Criterio)),
      DBNavigator1(new QFrame(Panel_Criterio)),
      Nav_Insert(navigatorButton(DBNavigator1, "Nav_Insert", QStringLiteral("+"))),
      Nav_Delete(navigatorButton(DBNavigator1, "Nav_Delete", QStringLiteral("\u2212"))),
      DBCtrlGrid1(new ui::DBGrid(this)),
      DS_Criterio(new db::DataSource(Q_Criterio, this)),
      QryTeste(new db::Query(this))
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    B_OK->setIcon(search::okGlyph());

    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    for (int i = 0; i < 5; ++i)
        Q_Criterio->addField(QString::fromLatin1(kFieldNames[i]), db::FieldType::String, kFieldSizes[i]);
    Q_Criterio->onNewRecord = [this](db::DataSet &dataSet) { Q_CriterioNewRecord(dataSet); };
    Q_Criterio->open();
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    QryTeste->setObjectName(QStringLiteral("QryTeste"));
    QryTeste->setDatabaseName(QStringLiteral("Data_Base"));

    // The header: the title and the navigator above, the column captions below.
    Panel_Criterio->setObjectName(QStringLiteral("Panel_Criterio"));
    Panel_Criterio->setFixedHeight(42);
    Label_Titulo->setObjectName(QStringLiteral("Label_Titulo"));
    QFont bold = Label_Titulo->font();
    bold.setBold(true);
    Label_Titulo->setFont(bold);
    Label_Titulo->move(kMargin + 2, 3);
    Label_Campo->setObjectName(QStringLiteral("Label_Campo"));
    Label_Operador->setObjectName(QStringLiteral("Label_Operador"));
    Label_Valor->setObjectName(QStringLiteral("Label_Valor"));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setFrameShape(QFrame::NoFrame);
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(1);
    navigator->addWidget(Nav_Insert);
    navigator->addWidget(Nav_Delete);
    DBNavigator1->adjustSize();
    DBNavigator1->move(kClientWidth - kMargin - DBNavigator1->width(), 1);

    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setItemDelegate(new CriterioDelegate(DBCtrlGrid1, this));
    DBCtrlGrid1->setDataSource(DS_Criterio);
    QList<ui::GridColumn> columns;
    for (int i = 0; i < 5; ++i)
        columns << ui::GridColumn{.fieldName = QString::fromLatin1(kFieldNames[i]), .width = kColumnWidths[i]};
    DBCtrlGrid1->setColumns(columns);
    DBCtrlGrid1->horizontalHeader()->setVisible(false);
    DBCtrlGrid1->setShowGrid(false);
    DBCtrlGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    DBCtrlGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    DBCtrlGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBCtrlGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBCtrlGrid1->setFixedHeight(kVisibleRows * kRowHeight + 2 * DBCtrlGrid1->frameWidth());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel_Criterio);
    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(kMargin, 0, kMargin, 0);
    gridRow->addWidget(DBCtrlGrid1);
    layout->addLayout(gridRow);
    layout->addStretch(1);

    ui::connectGuarded(B_OK, &QAbstractButton::clicked, this, &TF_FiltroGlobal2::B_OKClick);
    ui::connectGuarded(B_Cancela, &QAbstractButton::clicked, this, &TF_FiltroGlobal2::B_CancelaClick);
    ui::connectGuarded(Nav_Insert, &QAbstractButton::clicked, this, &TF_FiltroGlobal2::Nav_InsertClick);
    ui::connectGuarded(Nav_Delete, &QAbstractButton::clicked, this, &TF_FiltroGlobal2::Nav_DeleteClick);
    // One click opens a cell's control, and drops a list down, as in a control grid.
    ui::connectGuarded(DBCtrlGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        static_cast<QAbstractItemView *>(DBCtrlGrid1)->edit(index);
        if (auto *combo = qobject_cast<QComboBox *>(delegateOf(DBCtrlGrid1)->editor()))
            combo->showPopup();
    });
    const auto navigatorState = [this] { Nav_Delete->setEnabled(Q_Criterio->active() && !Q_Criterio->isEmpty()); };
    connect(DS_Criterio, &db::DataSource::stateChanged, this, navigatorState);
    connect(DS_Criterio, &db::DataSource::dataChanged, this, navigatorState);
    navigatorState();

    retranslateUi();
}

TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    Q_Criterio->onNewRecord = nullptr;
}

void TF_FiltroGlobal2::retranslateUi()
{
    setWindowTitle(tr("Filtro"));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    Label_Titulo->setText(tr("Critério de Seleção"));
    Label_Campo->setText(tr("Campo"));
    Label_Operador->setText(tr("Operador"));
    Label_Valor->setText(tr("Valor"));
    Nav_Insert->setToolTip(tr("Inserir registro"));
    Nav_Delete->setToolTip(tr("Excluir registro"));
    Label_Titulo->adjustSize();
    placeCaptions();
}

void TF_FiltroGlobal2::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_FiltroGlobal2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Fixed);
    }
    placeCaptions();
}

// The captions stand over the field, operator and value controls of the rows.
void TF_FiltroGlobal2::placeCaptions()
{
    const int gridLeft = kMargin + DBCtrlGrid1->frameWidth();
    const auto place = [&](QLabel *label, int column) {
        int x = gridLeft + kInset + 1;
        for (int c = 0; c < column; ++c)
            x += kColumnWidths[c];
        label->adjustSize();
        label->move(x, Panel_Criterio->height() - label->height() - 3);
    };
    place(Label_Campo, ColCampo);
    place(Label_Operador, ColOperador);
    place(Label_Valor, ColValor1);
}

QStringList TF_FiltroGlobal2::conectores() const
{
    return {filtro::ConectorE, filtro::ConectorOu};
}

QStringList TF_FiltroGlobal2::operadores() const
{
    return filtro::operadores();
}

QString TF_FiltroGlobal2::operadorAtual() const
{
    if (!Q_Criterio->active() || Q_Criterio->isEmpty())
        return QString();
    return Q_Criterio->field(ColOperador)->asString();
}

bool TF_FiltroGlobal2::Valor1Editavel() const
{
    return valor1Editavel(operadorAtual());
}

bool TF_FiltroGlobal2::Valor2Editavel() const
{
    return valor2Editavel(operadorAtual());
}

void TF_FiltroGlobal2::Q_CriterioNewRecord(db::DataSet &dataSet)
{
    dataSet.field(ColConector)->setAsString(filtro::ConectorE);
    dataSet.field(ColOperador)->setAsString(filtro::Igual);
    if (dataSet.field(ColCampo)->isNull() && !CampoDefault.isEmpty())
        dataSet.field(ColCampo)->setAsString(CampoDefault);
}

void TF_FiltroGlobal2::OperadorChange()
{
    const QString operador = operadorAtual();
    if (!Q_Criterio->isEditing())
        return;
    if (operador == filtro::Nulo)
        Q_Criterio->field(ColValor1)->clear();
    if (operador != filtro::Entre)
        Q_Criterio->field(ColValor2)->clear();
}

void TF_FiltroGlobal2::commitEditor()
{
    CriterioDelegate *delegate = delegateOf(DBCtrlGrid1);
    if (QWidget *editor = delegate->editor()) {
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TF_FiltroGlobal2::Nav_InsertClick()
{
    commitEditor();
    Q_Criterio->insert();
    DBCtrlGrid1->setFocus();
    DBCtrlGrid1->setCurrentColumn(ColCampo);
}

void TF_FiltroGlobal2::Nav_DeleteClick()
{
    CriterioDelegate *delegate = delegateOf(DBCtrlGrid1);
    if (QWidget *editor = delegate->editor())
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (Q_Criterio->isEditing() && Q_Criterio->state() == db::DataSetState::Insert) {
        Q_Criterio->cancel();
        return;
    }
    if (!Q_Criterio->isEmpty())
        Q_Criterio->deleteRecord();
}

void TF_FiltroGlobal2::B_OKClick()
{
    commitEditor();
    accept();
}

void TF_FiltroGlobal2::B_CancelaClick()
{
    CriterioDelegate *delegate = delegateOf(DBCtrlGrid1);
    if (QWidget *editor = delegate->editor())
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    reject();
}

namespace {

QList<filtro::Criterio> lerCriterios(db::MemTable &table)
{
    QList<filtro::Criterio> criterios;
    table.disableControls();
    const auto enable = qScopeGuard([&] { table.enableControls(); });
    for (table.first(); !table.eof(); table.next()) {
        criterios << filtro::Criterio{table.field(TF_FiltroGlobal2::ColConector)->asString(),
                                      table.field(TF_FiltroGlobal2::ColCampo)->asString(),
                                      table.field(TF_FiltroGlobal2::ColOperador)->asString(),
                                      table.field(TF_FiltroGlobal2::ColValor1)->asString(),
                                      table.field(TF_FiltroGlobal2::ColValor2)->asString()};
    }
    table.first();
    return criterios;
}

} // namespace

void TF_FiltroGlobal2::Filtro(db::Query &mainTable)
{
    m_campos.clear();
    for (const db::Field *field : mainTable.fields()) {
        if (!field->isCalculated())
            m_campos << field->fieldName();
    }
    CampoDefault = m_campos.value(0);

    ParametersValues = filtro::salvaParametros(mainTable);
    const auto forgetParameters = qScopeGuard([this] { ParametersValues.clear(); });

    const QStringList comando = mainTable.sql().lines();
    if (!Q_Criterio->active())
        Q_Criterio->open();
    Q_Criterio->first();
    OK = false;
    const filtro::Secoes secoes = filtro::separaSecoes(comando);
    const auto parametros = [this](db::Query &teste) { filtro::aplicaPorPosicao(teste, ParametersValues); };
    QStringList filtrado;
    // A criterion the server refuses is said, and the dialog stays open with the criteria as
    // typed, to be corrected or given up.
    for (;;) {
        if (exec() != QDialog::Accepted)
            return;

        // A row still being edited is posted (or, untouched since it was inserted, dropped).
        Q_Criterio->first();
        const QList<filtro::Criterio> criterios = lerCriterios(*Q_Criterio);
        try {
            filtrado = filtro::comCriterios(
                secoes.comando, criterios,
                [&mainTable](const QString &campo) { return filtro::valueKind(mainTable.findField(campo)); },
                filtro::backslashEscapes(mainTable));
        } catch (const filtro::DataInvalida &) {
            ui::Dialogs::current().messageDlg(tr("Data Inválida!") + QStringLiteral("\n\r") + tr("Formato válido : DD/MM/AAAA"),
                                              ui::MsgType::Error, ui::MsgButton::OK);
            throw db::Abort();
        }

        // The proof: the new statement must open, with the list's parameter values, before
        // the list is touched. It reads no row; whatever the server says, the criterion is
        // what is wrong.
        if (!filtro::prova(*QryTeste, mainTable.database(), filtro::comandoTeste(filtrado, !criterios.isEmpty()),
                           parametros)
                 .has_value())
            break;
        ui::Dialogs::current().messageDlg(tr("Erro no Critério de Seleção!"), ui::MsgType::Error, ui::MsgButton::OK);
    }

    {
        // A list that fails to open goes back to what it showed before the failure is reported.
        ui::WaitCursor wait;
        filtro::trocaComando(mainTable, filtrado + secoes.ordenacao, parametros);
    }
    OK = true;
}
