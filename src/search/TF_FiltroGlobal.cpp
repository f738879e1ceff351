#include "search/TF_FiltroGlobal.h"

#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "search/DialogLook.h"
#include "search/FiltroGlobalSql.h"
#include "search/FiltroProva.h"
#include "search/FiltroSql.h"
#include "search/SearchSql.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/WindowLayout.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 477;
constexpr int kClientHeight = 348;

const QString kSelecioneCampo = QStringLiteral("Selecione um campo disponível!");

// The comparison buttons: each asks for a value under its title and appends the comparison.
struct Comparacao {
    const char *nome;
    const char *legenda;
    const char *dica;
    const char *titulo;
    const char *operador;
};
constexpr Comparacao kComparacoes[] = {
    {"SpeedButton3", "=", "Igual", "Valor igual a", "="},
    {"SpeedButton6", "<>", "Diferente", "Diferente de", "<>"},
    {"SpeedButton14", "<", "Menor", "Menor que", "<"},
    {"SpeedButton16", ">", "Maior", "Maior que", ">"},
    {"SpeedButton13", "<=", "Menor ou Igual", "Menor ou igual a", "<="},
    {"SpeedButton15", ">=", "Maior ou Igual", "Maior ou igual a", ">="},
};

// The LIKE buttons, by their option of ExpressaoLike.
struct Semelhanca {
    const char *nome;
    const char *legenda;
    int opcao;
};
constexpr Semelhanca kSemelhancas[] = {
    {"SpeedButton7", "Iniciado por", 1},
    {"SpeedButton11", "Contendo", 2},
    {"SpeedButton10", "Finalizado por", 3},
};

// The buttons that append a fixed text.
struct Conector {
    const char *nome;
    const char *legenda;
    const char *dica;
    const char *texto;
};
constexpr Conector kConectores[] = {
    {"SpeedButton9", "E", "", " AND "},
    {"SpeedButton8", "OU", "", " OR "},
    {"SpeedButton4", "(", "Abre Parênteses", " ( "},
    {"SpeedButton5", ")", "Fecha Parênteses", " ) "},
};

QToolButton *botao(QWidget *parent, const char *nome, const char *legenda, const char *dica = "")
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(nome));
    button->setText(QString::fromUtf8(legenda));
    button->setToolTip(QString::fromUtf8(dica));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QListWidget *lista(QWidget *parent, const char *nome, bool ordenada)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(nome));
    list->setSortingEnabled(ordenada);
    return list;
}

QLabel *rotulo(QWidget *parent, const char *nome, const QString &texto, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(texto, parent);
    label->setObjectName(QString::fromLatin1(nome));
    label->setBuddy(buddy);
    return label;
}

QStringList itensDe(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget *owner)
    : QDialog(owner),
      Panel_ToolBar(new ui::ToolBarPanel(this)),
      B_OK(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(),
                                                ui::Glyph::None)),
      B_Cancela(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                                    QString(), ui::Glyph::Cancel)),
      PageControl1(new QTabWidget(this)),
      TabSheet1(new QWidget),
      TabSheet2(new QWidget),
      Label1(nullptr),
      ListFieldWhere(lista(TabSheet1, "ListFieldWhere", true)),
      GroupBox1(new QGroupBox(QStringLiteral("Operadores"), TabSheet1)),
      Label2(nullptr),
      SpeedButton1(botao(TabSheet1, "SpeedButton1", "&Limpar")),
      SpeedButton2(botao(TabSheet1, "SpeedButton2", "&Restaurar")),
      MemoWhere(new QPlainTextEdit(TabSheet1)),
      Label3(nullptr),
      ListFieldOrder(lista(TabSheet2, "ListFieldOrder", true)),
      B_adiciona(new QPushButton(QStringLiteral("&Adiciona >>"), TabSheet2)),
      // Not "<< &Remove": "&Restaurar" has Alt+R.
      B_Remove(new QPushButton(QStringLiteral("<< Re&move"), TabSheet2)),
      ckDesc(new QCheckBox(QStringLiteral("Decrescente"), TabSheet2)),
      Label4(nullptr),
      ListFieldOrderSelect(lista(TabSheet2, "ListFieldOrderSelect", false)),
      Query1(new db::Query(this))
{
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    B_OK->setIcon(search::okGlyph());
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setDatabaseName(QStringLiteral("Data_Base"));

    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Critério de Seleção"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Classificação"));

    // The criterion page: the fields and the operator buttons above, the criterion below.
    Label1 = rotulo(TabSheet1, "Label1", QStringLiteral("Campos disponíveis"), ListFieldWhere);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *operadores = new QGridLayout(GroupBox1);
    operadores->setContentsMargins(6, 4, 6, 6);
    operadores->setSpacing(3);
    QToolButton **comparacoes[] = {&SpeedButton3, &SpeedButton6, &SpeedButton14,
                                   &SpeedButton16, &SpeedButton13, &SpeedButton15};
    for (std::size_t i = 0; i < std::size(kComparacoes); ++i) {
        const Comparacao &c = kComparacoes[i];
        QToolButton *button = botao(GroupBox1, c.nome, c.legenda, c.dica);
        *comparacoes[i] = button;
        operadores->addWidget(button, int(i) / 2, int(i) % 2);
        const QString titulo = QString::fromUtf8(c.titulo);
        const QString operador = QString::fromLatin1(c.operador);
        ui::connectGuarded(button, &QAbstractButton::clicked, this,
                           [this, titulo, operador] { acrescenta(Expressao(titulo, operador)); });
    }
    QToolButton **semelhancas[] = {&SpeedButton7, &SpeedButton11, &SpeedButton10};
    for (std::size_t i = 0; i < std::size(kSemelhancas); ++i) {
        const Semelhanca &s = kSemelhancas[i];
        QToolButton *button = botao(GroupBox1, s.nome, s.legenda);
        *semelhancas[i] = button;
        operadores->addWidget(button, int(i), 2);
        const int opcao = s.opcao;
        ui::connectGuarded(button, &QAbstractButton::clicked, this, [this, opcao] { acrescenta(ExpressaoLike(opcao)); });
    }
    SpeedButton12 = botao(GroupBox1, "SpeedButton12", "Período");
    operadores->addWidget(SpeedButton12, 3, 2);
    ui::connectGuarded(SpeedButton12, &QAbstractButton::clicked, this, &TF_FiltroGlobal::SpeedButton12Click);
    QToolButton **conectores[] = {&SpeedButton9, &SpeedButton8, &SpeedButton4, &SpeedButton5};
    for (std::size_t i = 0; i < std::size(kConectores); ++i) {
        const Conector &c = kConectores[i];
        QToolButton *button = botao(GroupBox1, c.nome, c.legenda, c.dica);
        *conectores[i] = button;
        operadores->addWidget(button, 3 + int(i) / 2, int(i) % 2);
        const QString texto = QString::fromLatin1(c.texto);
        ui::connectGuarded(button, &QAbstractButton::clicked, this, [this, texto] { acrescenta(texto); });
    }

    Label2 = rotulo(TabSheet1, "Label2", QStringLiteral("Critério"), MemoWhere);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    auto *page1 = new QVBoxLayout(TabSheet1);
    page1->setContentsMargins(6, 6, 6, 6);
    page1->setSpacing(4);
    auto *top = new QHBoxLayout;
    auto *fields = new QVBoxLayout;
    fields->setSpacing(2);
    fields->addWidget(Label1);
    fields->addWidget(ListFieldWhere);
    top->addLayout(fields, 2);
    top->addWidget(GroupBox1, 3);
    page1->addLayout(top, 3);
    auto *criterio = new QHBoxLayout;
    criterio->addWidget(Label2);
    criterio->addStretch(1);
    SpeedButton1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SpeedButton2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    criterio->addWidget(SpeedButton1);
    criterio->addWidget(SpeedButton2);
    page1->addLayout(criterio);
    page1->addWidget(MemoWhere, 2);

    // The ordering page: the fields, the buttons between, the chosen ordering.
    Label3 = rotulo(TabSheet2, "Label3", QStringLiteral("Campos disponíveis"), ListFieldOrder);
    Label4 = rotulo(TabSheet2, "Label4", QStringLiteral("Classificar por"), ListFieldOrderSelect);
    B_adiciona->setObjectName(QStringLiteral("B_adiciona"));
    B_Remove->setObjectName(QStringLiteral("B_Remove"));
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    auto *page2 = new QHBoxLayout(TabSheet2);
    page2->setContentsMargins(6, 6, 6, 6);
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(Label3);
    left->addWidget(ListFieldOrder);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(B_adiciona);
    middle->addWidget(B_Remove);
    middle->addWidget(ckDesc);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(Label4);
    right->addWidget(ListFieldOrderSelect);
    page2->addLayout(left, 1);
    page2->addLayout(middle);
    page2->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    auto *pages = new QVBoxLayout;
    pages->setContentsMargins(4, 4, 4, 4);
    pages->addWidget(PageControl1);
    layout->addLayout(pages, 1);

    ui::connectGuarded(B_OK, &QAbstractButton::clicked, this, &TF_FiltroGlobal::B_OKClick);
    ui::connectGuarded(B_Cancela, &QAbstractButton::clicked, this, &TF_FiltroGlobal::B_CancelaClick);
    ui::connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, &TF_FiltroGlobal::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QAbstractButton::clicked, this, &TF_FiltroGlobal::SpeedButton2Click);
    ui::connectGuarded(B_adiciona, &QAbstractButton::clicked, this, &TF_FiltroGlobal::B_adicionaClick);
    ui::connectGuarded(B_Remove, &QAbstractButton::clicked, this, &TF_FiltroGlobal::B_RemoveClick);
    ui::connectGuarded(ListFieldOrder, &QListWidget::itemDoubleClicked, this, &TF_FiltroGlobal::B_adicionaClick);
    ui::connectGuarded(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, &TF_FiltroGlobal::B_RemoveClick);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

void TF_FiltroGlobal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Fixed);
    }
}

QString TF_FiltroGlobal::ordenacaoCommaText() const
{
    return filtro::commaText(itensDe(ListFieldOrderSelect));
}

void TF_FiltroGlobal::setOrdenacaoCommaText(const QString &text)
{
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(filtro::fromCommaText(text));
}

QString TF_FiltroGlobal::campoEscolhido() const
{
    const QListWidgetItem *item = ListFieldWhere->currentItem();
    return item ? item->text() : QString();
}

void TF_FiltroGlobal::acrescenta(const QString &texto)
{
    if (texto.isEmpty())
        return;
    MemoWhere->setPlainText(MemoWhere->toPlainText() + texto);
    MemoWhere->moveCursor(QTextCursor::End);
}

bool TF_FiltroGlobal::formata(const QString &valor, QString &escrito) const
{
    const db::Field *field = m_mainTable ? m_mainTable->findField(campoEscolhido()) : nullptr;
    try {
        escrito = filtro::formatValue(valor, filtro::valueKind(field),
                                      m_mainTable && filtro::backslashEscapes(*m_mainTable));
        return true;
    } catch (const filtro::DataInvalida &) {
        ui::Dialogs::current().messageDlg(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"),
                                          ui::MsgType::Error, ui::MsgButton::OK);
        return false;
    }
}

QString TF_FiltroGlobal::Expressao(const QString &titulo, const QString &operador)
{
    const QString valor = ui::Dialogs::current().inputBox(titulo, QString(), QString());
    const QString campo = campoEscolhido();
    if (campo.isEmpty()) {
        ui::Dialogs::current().messageDlg(kSelecioneCampo, ui::MsgType::Error, ui::MsgButton::OK);
        return QString();
    }
    QString escrito;
    if (valor.isEmpty() || !formata(valor, escrito))
        return QString();
    return QLatin1Char(' ') + ui::quotedIdentifier(campo) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ')
        + escrito;
}

QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = campoEscolhido();
    if (campo.isEmpty())
        throw db::DatabaseError(QStringLiteral("Nenhum campo foi selecionado !"));
    QString titulo;
    for (const Semelhanca &s : kSemelhancas) {
        if (s.opcao == opcao)
            titulo = QString::fromUtf8(s.legenda);
    }
    if (titulo.isEmpty())
        return QString();
    const QString valor = ui::Dialogs::current().inputBox(titulo, QString(), QString());
    if (valor.isEmpty())
        return QString();
    // LIKE takes a backslash as its escape character here; doubled, it stands for itself,
    // while '%' and '_' stay the wild cards the clerks know.
    QString padrao = valor.trimmed();
    padrao.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    if (opcao != 1)
        padrao.prepend(QLatin1Char('%'));
    if (opcao != 3)
        padrao.append(QLatin1Char('%'));
    const db::Field *field = m_mainTable ? m_mainTable->findField(campo) : nullptr;
    // A field that is not text is compared by its text, as the search dialogs compare it.
    return QLatin1Char(' ') + search::columnExpression(campo, field, search::CaseMode::Identical, true)
        + QStringLiteral(" like ") + filtro::literal(padrao, m_mainTable && filtro::backslashEscapes(*m_mainTable));
}

void TF_FiltroGlobal::SpeedButton12Click()
{
    const QString campo = campoEscolhido();
    if (campo.isEmpty()) {
        ui::Dialogs::current().messageDlg(kSelecioneCampo, ui::MsgType::Error, ui::MsgButton::OK);
        return;
    }
    const QString inicial = ui::Dialogs::current().inputBox(QStringLiteral("Valor Inicial"), QString(), QString());
    const QString final = ui::Dialogs::current().inputBox(QStringLiteral("Valor Final"), QString(), QString());
    QString de;
    QString ate;
    if (!formata(inicial, de) || !formata(final, ate))
        return;
    acrescenta(QLatin1Char(' ') + ui::quotedIdentifier(campo) + QStringLiteral(" BETWEEN ") + de
               + QStringLiteral(" AND ") + ate);
}

void TF_FiltroGlobal::SpeedButton1Click()
{
    MemoWhere->clear();
}

void TF_FiltroGlobal::SpeedButton2Click()
{
    MemoWhere->setPlainText(m_criterioInicial);
}

void TF_FiltroGlobal::B_adicionaClick()
{
    QListWidgetItem *item = ListFieldOrder->currentItem();
    if (!item)
        return;
    ListFieldOrderSelect->addItem(item->text() + (ckDesc->isChecked() ? filtro::SufixoDesc : QString()));
    delete item;
}

void TF_FiltroGlobal::B_RemoveClick()
{
    QListWidgetItem *item = ListFieldOrderSelect->currentItem();
    if (!item)
        return;
    ListFieldOrder->addItem(filtro::campoDoItem(item->text()));
    delete item;
}

QString TF_FiltroGlobal::Filtro(db::Query &MainTable, bool Oculto)
{
    m_mainTable = &MainTable;
    ParametersValues = filtro::salvaParametros(MainTable);
    ParametersCount = int(ParametersValues.size());

    ListFieldWhere->clear();
    ListFieldOrder->clear();
    const QStringList escolhidos = itensDe(ListFieldOrderSelect);
    for (const db::Field *field : MainTable.fields()) {
        if (field->isCalculated())
            continue;
        const QString nome = field->fieldName();
        ListFieldWhere->addItem(nome);
        if (!escolhidos.contains(nome, Qt::CaseInsensitive)
            && !escolhidos.contains(nome + filtro::SufixoDesc, Qt::CaseInsensitive))
            ListFieldOrder->addItem(nome);
    }
    m_criterioInicial = MemoWhere->toPlainText();

    if (Oculto) {
        B_OKClick();
        return ResultCommand;
    }
    if (exec() == QDialog::Accepted)
        return ResultCommand;
    return MainTable.sqlText();
}

void TF_FiltroGlobal::B_OKClick()
{
    const QString criterio = filtro::criterioFiltro(MemoWhere->toPlainText(), CONDICAO_EXTRA);
    const QString ordenacao = filtro::ordenacaoFiltro(itensDe(ListFieldOrderSelect));
    const QString teste = filtro::comandoFiltro(SQL_MAINTABLE, criterio, ordenacao, true);
    ResultCommand = filtro::comandoFiltro(SQL_MAINTABLE, criterio, ordenacao, false);

    db::Database &database = m_mainTable ? m_mainTable->database() : Query1->database();
    const std::optional<QString> falha =
        filtro::prova(*Query1, database, teste.split(QLatin1Char('\n')),
                      [this](db::Query &query) { filtro::aplicaPorNome(query, ParametersValues); });
    if (falha) {
        ui::Dialogs::current().messageDlg(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não "
                                                         "possui erros.\r")
                                              + *falha,
                                          ui::MsgType::Error, ui::MsgButton::OK);
        throw db::Abort();
    }
    done(QDialog::Accepted);
}

void TF_FiltroGlobal::B_CancelaClick()
{
    reject();
}
