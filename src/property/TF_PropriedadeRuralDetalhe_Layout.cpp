// The record form's tabs and their controls, bound to the list's property row, with the
// captions, hints, masks, letter case, length limits and tab order of each.
#include "property/TF_PropriedadeRuralDetalhe.h"

#include "db/DataSource.h"
#include "property/PropertyDistancesTab.h"
#include "property/TF_PropriedadeRural.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBCheckBox.h"
#include "ui/data/DBComboBox.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBMemo.h"
#include "ui/data/DBRadioGroup.h"
#include "ui/data/DBText.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The text colour of the data labels made by texto.
const QColor kNavy(0, 0, 128);

// Each widget gets its member's name as object name, so findChild can find it by that name.
QLabel *rotulo(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A label of data in bold navy, as the form shows what cannot be typed.
ui::DBText *texto(QWidget *parent, const char *name, db::DataSource *source, const QString &field)
{
    auto *text = new ui::DBText(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setDataSource(source);
    text->setDataField(field);
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    text->setPalette(palette);
    // The minimum height keeps a label with no value from shrinking its grid row below the edits
    // beside it.
    text->setMinimumHeight(21);
    return text;
}

// With maiusculas the edit takes upper case. Text fields such as name, CEP and street ask for it;
// numbers such as Número, CAEPF and the rate do not.
ui::DBEdit *edicao(QWidget *parent, const char *name, db::DataSource *source, const QString &field,
                   bool maiusculas = false)
{
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(field);
    if (maiusculas)
        edit->setCharCase(ui::DBEdit::UpperCase);
    return edit;
}

// limite is handed to setMaxLength as given. Callers pass 250, 500 or 1024 where they want a limit
// and otherwise leave the default 0.
ui::DBMemo *memo(QWidget *parent, const char *name, db::DataSource *source, const QString &field, int limite = 0)
{
    auto *memo = new ui::DBMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setDataSource(source);
    memo->setDataField(field);
    memo->setMaxLength(limite);
    return memo;
}

// Captions and values pair by position: choosing the n-th caption writes the n-th value into
// field. Example: in Tipo Estabelecimento, Confinamento writes "O". columns sets how many buttons
// share a row.
ui::DBRadioGroup *grupo(QWidget *parent, const char *name, const QString &title, db::DataSource *source,
                        const QString &field, const QStringList &captions, const QStringList &values, int columns)
{
    auto *group = new ui::DBRadioGroup(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setItems(captions, values);
    group->setColumns(columns);
    group->setDataSource(source);
    group->setDataField(field);
    return group;
}

// Stores the text "1" when checked and "0" when not, the same codes the yes/no radio groups write.
ui::DBCheckBox *marca(QWidget *parent, const char *name, const QString &text, db::DataSource *source,
                      const QString &field)
{
    auto *box = new ui::DBCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDataSource(source);
    box->setDataField(field);
    box->setValueChecked(QStringLiteral("1"));
    box->setValueUnchecked(QStringLiteral("0"));
    return box;
}

// A flat glyph button beside a field or a grid. Tab reaches it (Space presses it), so that
// every action of the form has a key; a click does not take the focus from the field it
// serves.
QToolButton *botao(QWidget *parent, const char *name, const QString &hint, ui::Glyph glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(ui::glyphIcon(glyph));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    // The fixed size makes every glyph button the same, beside fields and grids alike.
    button->setFixedSize(25, 23);
    return button;
}

// Pages appear in the tab bar in the order they are made, so the order of the calls in criaTela is
// the order of the tabs.
QWidget *pagina(QTabWidget *tabs, const char *name, const QString &caption)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return page;
}

// A caption above its control, in one cell of a grid of fields. The caption stands for the
// control (its buddy), so that messages about what was typed there name the field by it.
void campo(QGridLayout *grid, int row, int column, int span, QLabel *label, QWidget *control)
{
    label->setBuddy(control);
    grid->addWidget(label, row * 2, column, 1, span);
    grid->addWidget(control, row * 2 + 1, column, 1, span);
}

// The same for a row of controls, the first of them the one the caption stands for.
void campo(QGridLayout *grid, int row, int column, int span, QLabel *label, QLayout *controls)
{
    // Only a widget can be a buddy: when the first item is a nested layout or a spacer, the
    // caption gets none.
    if (QLayoutItem *first = controls->itemAt(0); first && first->widget())
        label->setBuddy(first->widget());
    grid->addWidget(label, row * 2, column, 1, span);
    grid->addLayout(controls, row * 2 + 1, column, 1, span);
}

// Every column stretches equally, so spans divide the width evenly: on the six-column page a span
// of 4 takes two thirds of the width.
QGridLayout *grade(QWidget *page, int columns)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    return grid;
}

// A link column: blue and underlined, opened by a single click.
class LinkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the look changes. The click that opens the address comes from the grid's clicked signal
    // through abreLink, which acts only on the link column.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, QColor(0, 0, 255));
    }
};

// A coded column shown by what its codes mean; any other value as it is.
class ValueTextDelegate : public QStyledItemDelegate {
public:
    ValueTextDelegate(QHash<QString, QString> texts, QObject *parent)
        : QStyledItemDelegate(parent), m_texts(std::move(texts))
    {
    }

    // The value is trimmed before the lookup, so a code stored as "1 " still finds its text. A
    // code not in the table falls back to the default display text.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString code = value.toString().trimmed();
        const auto found = m_texts.constFind(code);
        return found != m_texts.cend() ? *found : QStyledItemDelegate::displayText(value, locale);
    }

private:
    QHash<QString, QString> m_texts;
};

// Yes and no captions, paired by position with kUmZero, so yes stores "1" and no stores "0".
const QStringList kSimNao{QStringLiteral("Sim "), QStringLiteral("Não")};
const QStringList kUmZero{QStringLiteral("1"), QStringLiteral("0")};

} // namespace

// Builds the whole form: the main tab widget, then each page in tab order, then the tab chains,
// which need every control to exist already.
void TF_PropriedadeRuralDetalhe::criaTela()
{
    // Wide enough for every tab caption of both page controls.
    resize(1140, 600);
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    criaDadosGerais();
    criaDadosComplementares();
    criaDocumentos();
    criaDistancias();
    criaSistemaProdutivo();
    criaHistoricoBloqueio();
    criaHistoricoMonitoramento();
    ordemTabulacao();

    // Connected only after all pages exist. Adding the first page already makes it current, and
    // that change would otherwise reach PageControl1Change on a half-built form.
    ui::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

void TF_PropriedadeRuralDetalhe::criaDadosGerais()
{
    // Every control of this page binds to the list's main data source, so edits go straight into
    // the list's current property row.
    db::DataSource *ds = m_list.DS_MainTable;
    TabSheet1 = pagina(PageControl1, "TabSheet1", QStringLiteral("Dados G&erais"));
    QGridLayout *grid = grade(TabSheet1, 6);

    Label1 = rotulo(TabSheet1, "Label1", QStringLiteral("Pecuarista"));
    DBText1 = texto(TabSheet1, "DBText1", ds, QStringLiteral("PECUARISTA"));
    campo(grid, 0, 0, 6, Label1, DBText1);

    Label3 = rotulo(TabSheet1, "Label3", QStringLiteral("Propriedade Rural"));
    DBEdit2 = edicao(TabSheet1, "DBEdit2", ds, QStringLiteral("Nome"), true);
    campo(grid, 1, 0, 6, Label3, DBEdit2);

    Label4 = rotulo(TabSheet1, "Label4", QStringLiteral("Cep"));
    DBEdit6 = edicao(TabSheet1, "DBEdit6", ds, QStringLiteral("CEP"), true);
    DBEdit6->setEditMask(QStringLiteral("99999\\-999;1;_"));
    // The width is measured in the edit's own font on a sample one digit longer than the code,
    // plus a margin, so the whole code shows at any font size.
    DBEdit6->setMinimumWidth(DBEdit6->fontMetrics().horizontalAdvance(QStringLiteral("99999-9999")) + 12);
    // Leaving the edit runs DBEdit6Exit, which completes the address from the code.
    DBEdit6->onExit = [this](QObject *sender) { DBEdit6Exit(sender); };
    SpeedButton8 = botao(TabSheet1, "SpeedButton8", QStringLiteral("Consulta código do CEP"), ui::Glyph::Search);
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    sbCadastroCep = botao(TabSheet1, "sbCadastroCep", QStringLiteral("Cadastrar Cep"), ui::Glyph::New);
    ui::connectGuarded(sbCadastroCep, &QToolButton::clicked, this, [this] { sbCadastroCepClick(); });
    auto *cep = new QHBoxLayout;
    cep->setSpacing(2);
    // Stretch 1 gives the spare width to the edit; the two buttons keep their fixed size.
    cep->addWidget(DBEdit6, 1);
    cep->addWidget(SpeedButton8);
    cep->addWidget(sbCadastroCep);
    campo(grid, 2, 0, 1, Label4, cep);

    Label5 = rotulo(TabSheet1, "Label5", QStringLiteral("Endereço"));
    DBEdit3 = edicao(TabSheet1, "DBEdit3", ds, QStringLiteral("Endereço"), true);
    // On field row 2 the CEP takes one column, the street four and the number one, filling all
    // six.
    campo(grid, 2, 1, 4, Label5, DBEdit3);
    Label6 = rotulo(TabSheet1, "Label6", QStringLiteral("Nro."));
    DBEdit10 = edicao(TabSheet1, "DBEdit10", ds, QStringLiteral("Número"));
    campo(grid, 2, 5, 1, Label6, DBEdit10);

    Label7 = rotulo(TabSheet1, "Label7", QStringLiteral("Bairro"));
    DBEdit8 = edicao(TabSheet1, "DBEdit8", ds, QStringLiteral("Bairro"), true);
    campo(grid, 3, 0, 2, Label7, DBEdit8);
    Label8 = rotulo(TabSheet1, "Label8", QStringLiteral("Cidade"));
    // City and state are read-only labels: only the postal-code lookups write them.
    DBText3 = texto(TabSheet1, "DBText3", ds, QStringLiteral("Cidade"));
    campo(grid, 3, 2, 2, Label8, DBText3);
    Label9 = rotulo(TabSheet1, "Label9", QStringLiteral("UF"));
    DBText4 = texto(TabSheet1, "DBText4", ds, QStringLiteral("UF"));
    campo(grid, 3, 4, 1, Label9, DBText4);
    lblNumeroADEPARA = rotulo(TabSheet1, "lblNumeroADEPARA", QStringLiteral("Número ADEPARA"));
    // Shown or hidden by AjustaCampoADEPARA after each change of state.
    DBEdit5 = edicao(TabSheet1, "DBEdit5", ds, QStringLiteral("NUMERO_ADEPARA"), true);
    // Digits only, also against pasting and dropping.
    DBEdit5->setContextMenuPolicy(Qt::NoContextMenu);
    DBEdit5->setAcceptDrops(false);
    campo(grid, 3, 5, 1, lblNumeroADEPARA, DBEdit5);

    lblCNPJPropriedade = rotulo(TabSheet1, "lblCNPJPropriedade", QStringLiteral("CNPJ Propriedade"));
    edtCNPJProdutor = edicao(TabSheet1, "edtCNPJProdutor", ds, QStringLiteral("CNPJ_PROPRIEDADE"), true);
    campo(grid, 4, 0, 2, lblCNPJPropriedade, edtCNPJProdutor);
    Label2 = rotulo(TabSheet1, "Label2", QStringLiteral("Inscrição Produtor"));
    DBEdit1 = edicao(TabSheet1, "DBEdit1", ds, QStringLiteral("Inscrição Produtor"), true);
    campo(grid, 4, 2, 2, Label2, DBEdit1);
    lblCAEPF = rotulo(TabSheet1, "lblCAEPF", QStringLiteral("CAEPF"));
    dbeCAEPF = edicao(TabSheet1, "dbeCAEPF", ds, QStringLiteral("CAEPF"));
    campo(grid, 4, 4, 1, lblCAEPF, dbeCAEPF);
    Label10 = rotulo(TabSheet1, "Label10", QStringLiteral("Telefone"));
    DBEdit7 = edicao(TabSheet1, "DBEdit7", ds, QStringLiteral("Telefone"), true);
    campo(grid, 4, 5, 1, Label10, DBEdit7);

    Label11 = rotulo(TabSheet1, "Label11", QStringLiteral("Roteiro"));
    DBMemo1 = memo(TabSheet1, "DBMemo1", ds, QStringLiteral("Roteiro"));
    campo(grid, 5, 0, 6, Label11, DBMemo1);
    Label12 = rotulo(TabSheet1, "Label12", QStringLiteral("Observação"));
    DBMemo2 = memo(TabSheet1, "DBMemo2", ds, QStringLiteral("Observação"));
    campo(grid, 6, 0, 6, Label12, DBMemo2);

    Label13 = rotulo(TabSheet1, "Label13", QStringLiteral("Alíquota DESCONTO"));
    DBEdit4 = edicao(TabSheet1, "DBEdit4", ds, QStringLiteral("ALIQUOTA_FUNRURAL"));
    Label14 = rotulo(TabSheet1, "Label14", QStringLiteral("%"));
    auto *aliquota = new QHBoxLayout;
    aliquota->setSpacing(4);
    aliquota->addWidget(DBEdit4, 1);
    aliquota->addWidget(Label14);
    // The % sign sits beside the rate edit, which takes the spare width.
    campo(grid, 7, 0, 1, Label13, aliquota);
    DBCheckBox1 = marca(TabSheet1, "DBCheckBox1", QStringLiteral("Habilitada para União Européia"), ds,
                        QStringLiteral("HABILITADO_UE"));
    // Placed directly in the grid: row 15 is the control row of field row 7 (2*7+1), so the check
    // box lines up with the rate edit, in columns 2 to 5.
    grid->addWidget(DBCheckBox1, 15, 2, 1, 4);
    // Rows 11 and 13 are the control rows of field rows 5 and 6, so the two memos share the spare
    // height.
    grid->setRowStretch(11, 1);
    grid->setRowStretch(13, 1);
}

void TF_PropriedadeRuralDetalhe::criaDadosComplementares()
{
    db::DataSource *ds = m_list.DS_MainTable;
    TabSheet3 = pagina(PageControl1, "TabSheet3", QStringLiteral("Dados &Complementares"));
    QGridLayout *grid = grade(TabSheet3, 3);

    DBEdit11 = edicao(TabSheet3, "DBEdit11", ds, QStringLiteral("NIRF"), true);
    campo(grid, 0, 0, 1, rotulo(TabSheet3, "Label15", QStringLiteral("NIRF")), DBEdit11);
    DBEdit12 = edicao(TabSheet3, "DBEdit12", ds, QStringLiteral("INCRA"), true);
    campo(grid, 0, 1, 1, rotulo(TabSheet3, "Label16", QStringLiteral("INCRA")), DBEdit12);
    DBEdit13 = edicao(TabSheet3, "DBEdit13", ds, QStringLiteral("AREA_PROPRIEDADE"));
    campo(grid, 0, 2, 1, rotulo(TabSheet3, "Label17", QStringLiteral("Área Propriedade (Hectare)")), DBEdit13);

    DBRadioGroup1 = grupo(TabSheet3, "DBRadioGroup1", QStringLiteral("Tipo Estabelecimento"), ds,
                          QStringLiteral("TIPO_ESTABELECIMENTO"),
                          {QStringLiteral("Criação"), QStringLiteral("Confinamento")},
                          {QStringLiteral("C"), QStringLiteral("O")}, 2);
    // Grid rows 2 and 3 are the caption and control rows of field row 1, so the group fills column
    // 0 beside latitude and longitude.
    grid->addWidget(DBRadioGroup1, 2, 0, 2, 1);
    DBEdit14 = edicao(TabSheet3, "DBEdit14", ds, QStringLiteral("LATITUDE"));
    campo(grid, 1, 1, 1, rotulo(TabSheet3, "Label18", QStringLiteral("Latitude")), DBEdit14);
    DBEdit15 = edicao(TabSheet3, "DBEdit15", ds, QStringLiteral("LONGITUDE"));
    campo(grid, 1, 2, 1, rotulo(TabSheet3, "Label19", QStringLiteral("Longitude")), DBEdit15);

    DBEdit16 = edicao(TabSheet3, "DBEdit16", ds, QStringLiteral("MUNICIPIO_PROXIMO"), true);
    campo(grid, 2, 0, 3, rotulo(TabSheet3, "Label20", QStringLiteral("Município mais Próximo")), DBEdit16);

    DBMemo3 = memo(TabSheet3, "DBMemo3", ds, QStringLiteral("ACESSO_PROPRIEDADE"), 250);
    campo(grid, 3, 0, 2, rotulo(TabSheet3, "Label21", QStringLiteral("Acesso a Propriedade")), DBMemo3);
    DBComboBox1 = new ui::DBComboBox(TabSheet3);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // A fixed list of classifications, shown in this order.
    DBComboBox1->addItems({QStringLiteral("Proprietário"), QStringLiteral("Condomínio"), QStringLiteral("Arrendatário"),
                           QStringLiteral("Comodatário"), QStringLiteral("Posseiro"), QStringLiteral("Filiação"),
                           QStringLiteral("Cônjude"), QStringLiteral("Sócio"), QStringLiteral("Outros")});
    DBComboBox1->setDataSource(ds);
    DBComboBox1->setDataField(QStringLiteral("CLASSIFICACAO_PRODUTOR"));
    // The combo sits in a column with a stretch below it, so it stays at the top of the tall cell
    // it shares a row with, beside the access memo.
    auto *classificacao = new QVBoxLayout;
    classificacao->addWidget(DBComboBox1);
    classificacao->addStretch(1);
    campo(grid, 3, 2, 1, rotulo(TabSheet3, "Label22", QStringLiteral("Classificação Produtor")), classificacao);

    DBEdit17 = edicao(TabSheet3, "DBEdit17", ds, QStringLiteral("NUMERO_CAR"));
    campo(grid, 4, 0, 2, rotulo(TabSheet3, "Label23", QStringLiteral("Cadastro Ambiental Rura(CAR)")), DBEdit17);
    DBEdit18 = edicao(TabSheet3, "DBEdit18", ds, QStringLiteral("NUMERO_TITULO"));
    campo(grid, 4, 2, 1, rotulo(TabSheet3, "Label24", QStringLiteral("No. Título Propriedade")), DBEdit18);

    edtInscricaoFundepec = edicao(TabSheet3, "edtInscricaoFundepec", ds, QStringLiteral("NUMERO_INSCRICAO_FUNDEPEC"));
    campo(grid, 5, 0, 1, rotulo(TabSheet3, "lblInscricaoFundepec", QStringLiteral("Cred. Fundepec")),
          edtInscricaoFundepec);
    edtCCIR = edicao(TabSheet3, "edtCCIR", ds, QStringLiteral("CCIR"));
    campo(grid, 5, 1, 1, rotulo(TabSheet3, "lblCCIR", QStringLiteral("CCIR")), edtCCIR);
    edtNrMatricula = edicao(TabSheet3, "edtNrMatricula", ds, QStringLiteral("NUMERO_MATRICULA"));
    campo(grid, 5, 2, 1, rotulo(TabSheet3, "lblNrMatricula", QStringLiteral("Nr. Matrícula")), edtNrMatricula);
    // Row 7 is the control row of field row 3, so the access memo and the classification cell take
    // the spare height.
    grid->setRowStretch(7, 1);
    grid->setRowStretch(12, 1);
}

void TF_PropriedadeRuralDetalhe::criaDocumentos()
{
    // The grid shows the record form's document list read-only. Documents change only through the
    // buttons beside it and the document form.
    tabDocumentos = pagina(PageControl1, "tabDocumentos", QStringLiteral("Doc&umentos"));
    auto *layout = new QHBoxLayout(tabDocumentos);
    layout->setContentsMargins(6, 6, 6, 6);
    grdDocumentos = new ui::DBGrid(tabDocumentos);
    grdDocumentos->setObjectName(QStringLiteral("grdDocumentos"));
    grdDocumentos->setDataSource(dtsDocumentos);
    grdDocumentos->setReadOnly(true);
    grdDocumentos->setRowSelect(true);
    grdDocumentos->setColumns({
        {.fieldName = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição"), .width = 180},
        {.fieldName = QStringLiteral("NOME_ARQUIVO"), .title = QStringLiteral("Nome Arquivo"), .width = 140},
        {.fieldName = QStringLiteral("NUMERO"), .title = QStringLiteral("Número"), .width = 90},
        // Wide enough for the service's longest type and subtype names.
        {.fieldName = QStringLiteral("DESCRICAO_TIPO"), .title = QStringLiteral("Tipo"), .width = 230},
        {.fieldName = QStringLiteral("DESCRICAO_SUBTIPO"), .title = QStringLiteral("SubTipo"), .width = 220},
        {.fieldName = QStringLiteral("DATA_VALIDADE"), .title = QStringLiteral("Data Validade"), .width = 85,
         .displayFormat = QStringLiteral("dd/mm/yyyy")},
        {.fieldName = QStringLiteral("URL_RETORNO_NICEPLANET"), .title = QStringLiteral("Arquivo Retorno NicePlanet"),
         .width = 220},
    });
    // Column 6 counts from zero in the list above and is the return link column. Unlike on the
    // monitoring grid, it is not found by field name, so any change in column order must keep this
    // index in step.
    grdDocumentos->setItemDelegateForColumn(6, new LinkDelegate(grdDocumentos));
    layout->addWidget(grdDocumentos, 1);

    // Four glyph buttons stand in a column to the right of the grid, held at the top by the
    // stretch below them.
    btnInserirDocumento = botao(tabDocumentos, "btnInserirDocumento", QStringLiteral("Incluir arquivo"), ui::Glyph::New);
    btnExcluirDocumento = botao(tabDocumentos, "btnExcluirDocumento", QStringLiteral("Excluir Arquivo"),
                                ui::Glyph::Delete);
    btnAlterarDocumentos = botao(tabDocumentos, "btnAlterarDocumentos", QStringLiteral("Altera Item"), ui::Glyph::Edit);
    btnVisualizarDocumento = botao(tabDocumentos, "btnVisualizarDocumento", QStringLiteral("Visualizar o arquivo PDF"),
                                   ui::Glyph::Preview);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnInserirDocumento);
    buttons->addWidget(btnExcluirDocumento);
    buttons->addWidget(btnAlterarDocumentos);
    buttons->addWidget(btnVisualizarDocumento);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    ui::connectGuarded(btnInserirDocumento, &QToolButton::clicked, this, [this] { btnInserirDocumentoClick(); });
    ui::connectGuarded(btnExcluirDocumento, &QToolButton::clicked, this, [this] { btnExcluirDocumentoClick(); });
    ui::connectGuarded(btnAlterarDocumentos, &QToolButton::clicked, this, [this] { btnAlterarDocumentosClick(); });
    ui::connectGuarded(btnVisualizarDocumento, &QToolButton::clicked, this, [this] { btnVisualizarDocumentoClick(); });
    // A double click changes the document under it, as the change button does.
    ui::connectGuarded(grdDocumentos, &QAbstractItemView::doubleClicked, this, [this] { btnAlterarDocumentosClick(); });
    // A single click opens the return link only when it lands on that column; abreLink ignores
    // every other column.
    ui::connectGuarded(grdDocumentos, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        abreLink(index, grdDocumentos, QStringLiteral("URL_RETORNO_NICEPLANET"));
    });
}

void TF_PropriedadeRuralDetalhe::criaDistancias()
{
    TabSheet9 = pagina(PageControl1, "TabSheet9", QStringLiteral("D&istância"));
    auto *layout = new QVBoxLayout(TabSheet9);
    layout->setContentsMargins(0, 0, 0, 0);
    // The distances page is a separate widget that receives the form itself.
    Distancias = new PropertyDistancesTab(*this, TabSheet9);
    Distancias->setObjectName(QStringLiteral("Distancias"));
    layout->addWidget(Distancias);
}

void TF_PropriedadeRuralDetalhe::criaSistemaProdutivo()
{
    db::DataSource *ds = m_list.DS_MainTable;
    TabSheet4 = pagina(PageControl1, "TabSheet4", QStringLiteral("C&aracterização do Sistema Produtivo"));
    auto *layout = new QVBoxLayout(TabSheet4);
    layout->setContentsMargins(4, 4, 4, 4);
    // This page holds a second tab widget with five pages of its own.
    PageControl2 = new QTabWidget(TabSheet4);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(PageControl2);

    TabSheet5 = pagina(PageControl2, "TabSheet5", QStringLiteral("Inf&ra-estrutura e Logística da Produção"));
    struct Infra {
        const char *name;
        const char *field;
        const char *caption;
    };
    // Each entry becomes a yes/no radio group over its field, storing "1" or "0". Name, field and
    // caption are kept side by side.
    static const Infra infra[] = {
        {"DBRadioGroup2", "CURRAL_APARTACAO", "Curral de Apartação"},
        {"DBRadioGroup3", "EMBARCADOURO", "Embarcadouro"},
        {"DBRadioGroup4", "CONCHOS", "Conchos para Suplementação"},
        {"DBRadioGroup5", "INSUMOS", "Depósito para Insumos"},
        {"DBRadioGroup6", "SILOS", "Silos"},
        {"DBRadioGroup7", "MAQUINAS_EQUIPAMENTO", "Máquinas e Equipamentos"},
        {"DBRadioGroup8", "DEJETOS", "Depósito de Dejetos"},
        {"DBRadioGroup9", "SUINOCULTURA", "Suinocultura"},
        {"DBRadioGroup10", "BRETE_CONTENTACAO", "Brete de Contentação"},
        {"DBRadioGroup11", "INSTALACAO_CONFINAMENTO", "Instalação para Confinamento"},
        {"DBRadioGroup12", "BALANCA", "Balança"},
        {"DBRadioGroup13", "FARMACIA_VETERINARIA", "Farmácia Veterinária"},
        {"DBRadioGroup14", "FABRICA_RACAO", "Fábrica de Ração"},
        {"DBRadioGroup15", "ESCRITORIO", "Escritório"},
        {"DBRadioGroup16", "COLETORES_LIXO", "Coletores de Lixo"},
        {"DBRadioGroup17", "AVICULTURA", "Avicultura"},
    };
    auto *infraGrid = new QGridLayout(TabSheet5);
    infraGrid->setContentsMargins(8, 8, 8, 8);
    int i = 0;
    for (const Infra &item : infra) {
        // The caption is read as UTF-8 for its accents; the field names are plain ASCII.
        ui::DBRadioGroup *group = grupo(TabSheet5, item.name, QString::fromUtf8(item.caption), ds,
                                        QString::fromLatin1(item.field), kSimNao, kUmZero, 2);
        // Four groups per row: entry i goes to row i/4, column i%4. Example: the sixth entry, i =
        // 5, lands at row 1, column 1, and the sixteen entries fill rows 0 to 3.
        infraGrid->addWidget(group, i / 4, i % 4);
        ++i;
    }
    // The stretch on row 4, below the last groups, keeps them at the top of the page.
    infraGrid->setRowStretch(4, 1);

    TabSheet6 = pagina(PageControl2, "TabSheet6", QStringLiteral("&Tipos da Exploração Pecuária"));
    auto *exploracao = new QVBoxLayout(TabSheet6);
    exploracao->setContentsMargins(12, 12, 12, 12);
    exploracao->addWidget(marca(TabSheet6, "DBCheckBox2", QStringLiteral("Cria"), ds, QStringLiteral("PECUARIA_CRIA")));
    exploracao->addWidget(
        marca(TabSheet6, "DBCheckBox3", QStringLiteral("Recria"), ds, QStringLiteral("PECUARIA_RECRIA")));
    exploracao->addWidget(
        marca(TabSheet6, "DBCheckBox4", QStringLiteral("Engorda"), ds, QStringLiteral("PECUARIA_ENGORDA")));
    exploracao->addWidget(
        marca(TabSheet6, "DBCheckBox5", QStringLiteral("Leite"), ds, QStringLiteral("PECUARIA_LEITE")));
    exploracao->addStretch(1);

    TabSheet7 = pagina(PageControl2, "TabSheet7", QStringLiteral("Siste&mas de Criação e Alimentação"));
    auto *criacao = new QVBoxLayout(TabSheet7);
    criacao->setContentsMargins(12, 12, 12, 12);
    // No title: the page caption names the choice.
    DBRadioGroup18 = grupo(TabSheet7, "DBRadioGroup18", QString(), ds, QStringLiteral("CRIACAO_ALIMENTACAO"),
                           {QStringLiteral("Intensivo"), QStringLiteral("Semi-intensivo"), QStringLiteral("Extensivo")},
                           {QStringLiteral("I"), QStringLiteral("S"), QStringLiteral("E")}, 1);
    criacao->addWidget(DBRadioGroup18);
    criacao->addStretch(1);

    TabSheet8 = pagina(PageControl2, "TabSheet8", QStringLiteral("&Pastagem/ Aguada/ Roçada"));
    auto *pastagem = new QGridLayout(TabSheet8);
    pastagem->setContentsMargins(10, 8, 10, 8);
    pastagem->setVerticalSpacing(2);
    // Each of the two memos takes up to 1024 characters.
    DBMemo4 = memo(TabSheet8, "DBMemo4", ds, QStringLiteral("PASTAGEM"), 1024);
    pastagem->addWidget(rotulo(TabSheet8, "Label25", QStringLiteral("Pastagem (Descrever)")), 0, 0);
    pastagem->addWidget(DBMemo4, 1, 0);
    DBMemo5 = memo(TabSheet8, "DBMemo5", ds, QStringLiteral("TIPOS_AGUADA"), 1024);
    pastagem->addWidget(rotulo(TabSheet8, "Label26", QStringLiteral("Tipos de Aguada (Descrever)")), 2, 0);
    pastagem->addWidget(DBMemo5, 3, 0);
    // All four roçada choices fit in one row, since columns is 4.
    DBRadioGroup19 = grupo(TabSheet8, "DBRadioGroup19", QStringLiteral("Tipos de Roçada"), ds,
                           QStringLiteral("TIPOS_ROCADA"),
                           {QStringLiteral("Manual"), QStringLiteral("Mecânica"), QStringLiteral("Herbicida"),
                            QStringLiteral("Outros")},
                           {QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("H"), QStringLiteral("O")}, 4);
    pastagem->addWidget(DBRadioGroup19, 4, 0);

    TabSheet11 = pagina(PageControl2, "TabSheet11", QStringLiteral("&Destino dos animais mortos"));
    auto *destino = new QVBoxLayout(TabSheet11);
    destino->setContentsMargins(12, 12, 12, 12);
    // Stores C, E or O. Index 2 is Outros, the only choice that shows the free-text memo.
    DBRadioGroup20 = grupo(TabSheet11, "DBRadioGroup20", QString(), ds, QStringLiteral("DESTINO_ANIMAL_MORTO"),
                           {QStringLiteral("Cremação"), QStringLiteral("Enterramento"), QStringLiteral("Outros")},
                           {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("O")}, 1);
    DBMemo6 = memo(TabSheet11, "DBMemo6", ds, QStringLiteral("DESTINO_MORTO_OUTROS"), 500);
    // Hidden until DBRadioGroup20Click sees the third choice.
    DBMemo6->setVisible(false);
    destino->addWidget(DBRadioGroup20);
    destino->addWidget(DBMemo6, 1);
    destino->addStretch(0);
    // The memo follows the choice, made by the user or read from the row.
    connect(DBRadioGroup20, &ui::DBRadioGroup::itemIndexChanged, this,
            ui::guard([this](int) { DBRadioGroup20Click(); }));
}

void TF_PropriedadeRuralDetalhe::criaHistoricoBloqueio()
{
    TabSheet2 = pagina(PageControl1, "TabSheet2", QStringLiteral("&Histórico Bloqueio"));
    auto *layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = new ui::DBGrid(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Bound to the list's block history and read-only.
    DBGrid1->setDataSource(m_list.DS_HistoricoBloqueioPropriedade);
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({
        {.fieldName = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .width = 150},
        {.fieldName = QStringLiteral("MOTIVO"), .title = QStringLiteral("Motivo"), .width = 390},
        {.fieldName = QStringLiteral("DESCRICAO_TIPO"), .title = QStringLiteral("Tipo"), .width = 95},
        {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário"), .width = 110},
    });
    layout->addWidget(DBGrid1);
}

void TF_PropriedadeRuralDetalhe::criaHistoricoMonitoramento()
{
    tabHistoricoMonitoramento =
        pagina(PageControl1, "tabHistoricoMonitoramento", QStringLiteral("Histórico M&onitoramento"));
    auto *layout = new QHBoxLayout(tabHistoricoMonitoramento);
    layout->setContentsMargins(6, 6, 6, 6);
    cxGridDBBandedTableView1 = new ui::DBGrid(tabHistoricoMonitoramento);
    cxGridDBBandedTableView1->setObjectName(QStringLiteral("cxGridDBBandedTableView1"));
    // Shows dtsMonitoramento read-only in three bands. Each column names its band by index: 0 for
    // the request, 1 for the monitoring, and 2 for the untitled band with the message.
    cxGridDBBandedTableView1->setDataSource(dtsMonitoramento);
    cxGridDBBandedTableView1->setReadOnly(true);
    cxGridDBBandedTableView1->setRowSelect(true);
    cxGridDBBandedTableView1->setBands({QStringLiteral("Solicitação"), QStringLiteral("Monitoramento"), QString()});
    // Field names are converted from Latin-1 and titles from UTF-8, because the titles carry
    // accents.
    const auto coluna = [](const char *field, const char *title, int band, int width) {
        return ui::GridColumn{.fieldName = QString::fromLatin1(field), .title = QString::fromUtf8(title),
                              .width = width, .band = band};
    };
    cxGridDBBandedTableView1->setColumns({
        coluna("ID_SOLICITACAO", "ID", 0, 70),
        coluna("DATA_SOLICITACAO", "Data", 0, 145),
        coluna("DESCRICAO_SOLICITACAO", "Situação", 0, 130),
        coluna("USUARIO_SOLICITACAO", "Usuário", 0, 90),
        coluna("ID_MONITORAMENTO", "ID", 1, 70),
        coluna("DATA_CONCLUSAO", "Data", 1, 145),
        coluna("DESCRICAO_MONITORAMENTO", "Situação", 1, 90),
        coluna("BIOMA", "Bioma", 1, 90),
        coluna("LATITUDE", "Latitude", 1, 110),
        coluna("LONGITUDE", "Longitude", 1, 110),
        coluna("COORDENADAS_ALTERADAS", "Coordenadas Alteradas", 1, 80),
        coluna("PARECER", "Parecer", 1, 160),
        coluna("TIPO_MONITORAMENTO", "Tipo", 1, 90),
        coluna("DATA_MONITORAMENTO", "Data", 1, 145),
        coluna("ANOTACOES", "Anotações", 1, 160),
        coluna("STATUS", "Status", 1, 90),
        coluna("LATITUDE_DECIMAL", "Latitude Decimal", 1, 90),
        coluna("LONGITUDE_DECIMAL", "Longitude Decimal", 1, 90),
        coluna("ID_SMBA", "ID SMBA", 1, 70),
        coluna("COMERCIALIZACAO", "Comercialização", 1, 150),
        coluna("DATA_CADASTRO_PARTIDA", "Data Partida", 1, 145),
        coluna("USUARIO_ALTERACAO_PERTIDA", "Usuário Partida", 1, 90),
        coluna("BLOCKCHAINHASH", "Código Hash", 1, 160),
        coluna("ANALISE_CARTOGRAFICA_COMPL", "Analise Cartográfica Complementar", 1, 160),
        coluna("ANALISE_CARTOGRAFICA_PARECER", "Analise Cartográfica Receber", 1, 160),
        coluna("LINK_PDF_RESULTADO", "Arquivo Retorno NicePlanet", 1, 200),
        coluna("MENSAGEM", "Mensagem", 2, 250),
    });
    // The link column is found by field name, so its delegate follows the column wherever it sits.
    cxGridDBBandedTableView1->setItemDelegateForColumn(
        cxGridDBBandedTableView1->columnOfField(QStringLiteral("LINK_PDF_RESULTADO")),
        new LinkDelegate(cxGridDBBandedTableView1));
    // The service's flag "had no sale" is shown by its meaning.
    cxGridDBBandedTableView1->setItemDelegateForColumn(
        cxGridDBBandedTableView1->columnOfField(QStringLiteral("COMERCIALIZACAO")),
        new ValueTextDelegate({{QStringLiteral("0"), QStringLiteral("Com comercialização")},
                               {QStringLiteral("1"), QStringLiteral("Sem comercialização")}},
                              cxGridDBBandedTableView1));
    // A click on the result link column opens the link; abreLink ignores clicks on other columns.
    ui::connectGuarded(cxGridDBBandedTableView1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        abreLink(index, cxGridDBBandedTableView1, QStringLiteral("LINK_PDF_RESULTADO"));
    });
    layout->addWidget(cxGridDBBandedTableView1, 1);

    // The request button stands alone in a column beside the grid, held at the top by the stretch.
    btnIntegracaoNicePlanet = botao(tabHistoricoMonitoramento, "btnIntegracaoNicePlanet",
                                    QStringLiteral("Solicitar Monitoramento"), ui::Glyph::Details);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnIntegracaoNicePlanet);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void TF_PropriedadeRuralDetalhe::ordemTabulacao()
{
    // The order in which the controls were made is already the tab order; these chains keep
    // it so. A radio group takes part through its buttons, so the chains stop around it.
    const QList<QList<QWidget *>> chains{
        {DBEdit2, DBEdit6, SpeedButton8, sbCadastroCep, DBEdit3, DBEdit10, DBEdit8, DBEdit5, edtCNPJProdutor, DBEdit1, dbeCAEPF, DBEdit7, DBMemo1,
         DBMemo2, DBEdit4, DBCheckBox1},
        {DBEdit11, DBEdit12, DBEdit13},
        {DBEdit14, DBEdit15, DBEdit16, DBMemo3, DBComboBox1, DBEdit17, DBEdit18, edtInscricaoFundepec, edtCCIR,
         edtNrMatricula},
    };
    // setTabOrder links each pair in turn: a chain of three controls makes two calls, first to
    // second and second to third.
    for (const QList<QWidget *> &chain : chains)
        for (qsizetype i = 1; i < chain.size(); ++i)
            setTabOrder(chain.at(i - 1), chain.at(i));
}
