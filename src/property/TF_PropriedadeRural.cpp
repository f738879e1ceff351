/*
 * Lists the rural properties of one rancher and drives their record form and their block history.
 * The user types a rancher code in Edit1, or picks one with F3 or the search button. Leaving the
 * field runs Edit1Exit, which looks the code up, opens MainTable on the rancher's ID_ENTIDADE,
 * checks the rancher relationship and whether the rancher is active, and only then allows New.
 * Insert, change and delete go through TF_PropriedadeRuralDetalhe, and MainTableBeforePost
 * validates each row. The block button posts history rows through a cached-update query, which are
 * applied right after each post. m_pecuaristaConfirmado gates New, while m_codigoAlterado and
 * m_saidasDoCodigo track leaving the code field.
 */
#include "property/TF_PropriedadeRural.h"

#include "db/Conversions.h"
#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "library/Rotinas.h"
#include "property/PropertyDistancesTab.h"
#include "property/PropertyListStatements.h"
#include "property/TF_PropriedadeRuralDetalhe.h"
#include "property/TF_RPropriedadeRural.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBGrid.h"
#include "ui/data/DBText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

// This is the position of the registration column in DBGrid1's column list (the second, counting
// from 0); ajustaTituloInscricao retitles it.
constexpr int kColunaInscricao = 1;
// Compared with CODIGO_PAIS_EMPRESA, which is read with asFloat, hence a double.
constexpr double kPaisBrasil = 55;
// FormShow binds this entity type code to Q_Tipo_Entidade, and its description becomes the caption
// of both rancher labels.
constexpr int kTipoEntidadePecuarista = 5;

// The same field name serves the grid column and the registration checks before a post.
const QString kCampoInscricao = QStringLiteral("Inscrição Produtor");

// Shows a message with only an OK button and returns the button pressed.
ui::MsgButton mensagem(const QString &texto, ui::MsgType tipo)
{
    return ui::Dialogs::current().messageDlg(texto, tipo, ui::MsgButton::OK);
}

// A null widget yields false, so callers can pass a field of the record form that may not exist.
bool podeReceberFoco(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

} // namespace

// The record form is built last because it binds to the data sources created here. Handlers that
// the base already set on MainTable are wrapped so that they keep running first.
TF_PropriedadeRural::TF_PropriedadeRural(QWidget *parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_PropriedadeRural"));
    resize(1040, 560);

    // Queries --------------------------------------------------------------------------
    property::setPropertyListStatements(*MainTable, *UPD_MainTable);

    // The rancher is found by the code typed, so ENTIDADE is a number bound with setAsFloat.
    // DS_Entidade feeds DBText1, which shows the NOME.
    Q_Entidade = new db::Query(this);
    Q_Entidade->setObjectName(QStringLiteral("Q_Entidade"));
    Q_Entidade->setSql(property::rancherByCodeSql());
    Q_Entidade->paramByName(QStringLiteral("ENTIDADE")).setDataType(db::FieldType::Float);
    DS_Entidade = new db::DataSource(Q_Entidade, this);
    DS_Entidade->setObjectName(QStringLiteral("DS_Entidade"));

    Q_Tipo_Entidade = new db::Query(this);
    Q_Tipo_Entidade->setObjectName(QStringLiteral("Q_Tipo_Entidade"));
    Q_Tipo_Entidade->setSql(property::entityTypeSql());
    Q_Tipo_Entidade->paramByName(QStringLiteral("CODIGO_TIPO_ENTIDADE")).setDataType(db::FieldType::Float);

    // The history keeps its inserts cached. Q_HistoricoBloqueioPropriedadeAfterPost applies and
    // commits them right after each post.
    Q_HistoricoBloqueioPropriedade = new db::Query(this);
    Q_HistoricoBloqueioPropriedade->setObjectName(QStringLiteral("Q_HistoricoBloqueioPropriedade"));
    UPD_BloqueioPropriedade = new db::UpdateSql(this);
    UPD_BloqueioPropriedade->setObjectName(QStringLiteral("UPD_BloqueioPropriedade"));
    property::setBlockHistoryStatements(*Q_HistoricoBloqueioPropriedade, *UPD_BloqueioPropriedade);
    Q_HistoricoBloqueioPropriedade->setCachedUpdates(true);
    Q_HistoricoBloqueioPropriedade->setUpdateObject(UPD_BloqueioPropriedade);
    DS_HistoricoBloqueioPropriedade = new db::DataSource(Q_HistoricoBloqueioPropriedade, this);
    DS_HistoricoBloqueioPropriedade->setObjectName(QStringLiteral("DS_HistoricoBloqueioPropriedade"));

    // This query is reopened on every click of B_Bloquear, so a permission change takes effect
    // without reopening the form.
    Q_Permissao = new db::Query(this);
    Q_Permissao->setObjectName(QStringLiteral("Q_Permissao"));
    Q_Permissao->setSql(property::blockPermissionSql());

    // Reads the latest block type of a property after a history row is written; the new caption
    // and Situacao_Bloqueio come from it.
    Q_VerificaBloqueio = new db::Query(this);
    Q_VerificaBloqueio->setObjectName(QStringLiteral("Q_VerificaBloqueio"));
    Q_VerificaBloqueio->setSql(property::latestBlockTypeSql());
    Q_VerificaBloqueio->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setDataType(db::FieldType::Float);

    // The configuration row: the company country and the registration nomenclature, used by the
    // title and by the Brazilian checks.
    Q_ConfigVorna = new db::Query(this);
    Q_ConfigVorna->setObjectName(QStringLiteral("Q_ConfigVorna"));
    Q_ConfigVorna->setSql(property::configurationSql());

    // The list's own steps come after the base's (the buttons follow the list's contents).
    const db::DataSet::Event aposAbrir = MainTable->afterOpen;
    // The handler is saved before it is replaced. Without the saved copy the base's step would be
    // lost, and without this order this form's step would run before the base's.
    MainTable->afterOpen = [this, aposAbrir](db::DataSet &d) {
        if (aposAbrir)
            aposAbrir(d);
        MainTableAfterOpen(d);
    };
    const db::DataSet::Event aposGravar = MainTable->afterPost;
    // After a post or a delete the base may enable the buttons again. aplicaRegraNovo then turns
    // New back off when no rancher is confirmed.
    MainTable->afterPost = [this, aposGravar](db::DataSet &d) {
        if (aposGravar)
            aposGravar(d);
        aplicaRegraNovo();
        habilitaBloquear();
    };
    const db::DataSet::Event aposExcluir = MainTable->afterDelete;
    MainTable->afterDelete = [this, aposExcluir](db::DataSet &d) {
        if (aposExcluir)
            aposExcluir(d);
        aplicaRegraNovo();
        habilitaBloquear();
    };
    // These handlers replace any set before; they are not chained.
    MainTable->afterInsert = [this](db::DataSet &d) { MainTableAfterInsert(d); };
    MainTable->beforePost = [this](db::DataSet &d) { MainTableBeforePost(d); };
    MainTable->afterScroll = [this](db::DataSet &d) { MainTableAfterScroll(d); };
    Q_HistoricoBloqueioPropriedade->afterInsert = [this](db::DataSet &d) {
        Q_HistoricoBloqueioPropriedadeAfterInsert(d);
    };
    Q_HistoricoBloqueioPropriedade->afterPost = [this](db::DataSet &d) { Q_HistoricoBloqueioPropriedadeAfterPost(d); };

    // Tool bar: the block button goes with the list's own buttons, before the exit.
    B_Bloquear = ToolBar1->addButton(QStringLiteral("B_Bloquear"), QStringLiteral("&Bloquear"),
                                     QStringLiteral("Bloquear ou Desbloquear a Propriedade"), ui::Glyph::Cancel);
    // Moves the button just before Template_Separator3. If the tool bar's layout is not a box
    // layout, the button stays where addButton put it.
    if (auto *barra = qobject_cast<QBoxLayout *>(ToolBar1->layout())) {
        barra->removeWidget(B_Bloquear);
        barra->insertWidget(barra->indexOf(Template_Separator3), B_Bloquear);
    }
    // The button stays off until the list is open with at least one row (habilitaBloquear).
    B_Bloquear->setEnabled(false);
    // Wide enough for the longer of its two captions.
    B_Bloquear->setFixedWidth(std::max(ui::toolbar::ButtonWidth,
                                       QFontMetrics(ui::toolbar::captionFont(B_Bloquear->font()))
                                               .horizontalAdvance(QStringLiteral("Desbloquear"))
                                           + 10));

    // The rancher panel and the grid --------------------------------------------------
    Panel_Pecuarista = new QWidget(clientArea());
    Panel_Pecuarista->setObjectName(QStringLiteral("Panel_Pecuarista"));
    Label1 = new QLabel(QStringLiteral("Pecuarista"), Panel_Pecuarista);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(Panel_Pecuarista);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(90);
    // Limits the code to 15 characters; codigoDigitado converts it to a number.
    Edit1->setMaxLength(15);
    Label1->setBuddy(Edit1);
    SpeedButton12 = new QToolButton(Panel_Pecuarista);
    SpeedButton12->setObjectName(QStringLiteral("SpeedButton12"));
    SpeedButton12->setIcon(ui::glyphIcon(ui::Glyph::Search));
    SpeedButton12->setAutoRaise(true);
    // Without focus the button never takes the focus from Edit1, so focusChanged does not run
    // Edit1Exit for it. SpeedButton12Click runs Edit1Exit itself after filling the field.
    SpeedButton12->setFocusPolicy(Qt::NoFocus);
    DBText1 = new ui::DBText(Panel_Pecuarista);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(DS_Entidade);
    DBText1->setDataField(QStringLiteral("NOME"));
    QFont negrito = DBText1->font();
    negrito.setBold(true);
    DBText1->setFont(negrito);
    QPalette azul = DBText1->palette();
    azul.setColor(QPalette::WindowText, ui::toolbar::captionColor());
    DBText1->setPalette(azul);
    DBText1->setMinimumWidth(300);

    auto *linha = new QHBoxLayout(Panel_Pecuarista);
    linha->setContentsMargins(8, 6, 8, 6);
    linha->addWidget(Label1);
    linha->addWidget(Edit1);
    linha->addWidget(SpeedButton12);
    linha->addSpacing(6);
    // The name takes all the width left over in the row.
    linha->addWidget(DBText1, 1);

    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_MainTable);
    // The grid is for viewing only; rows change through the record form, and a double click opens
    // it.
    DBGrid1->setReadOnly(true);
    const Qt::Alignment centro = Qt::AlignCenter;
    DBGrid1->setColumns({
        {.fieldName = QStringLiteral("ID_PROPRIEDADE_RURAL"), .title = QStringLiteral("Código"), .width = 69,
         .titleAlignment = centro},
        {.fieldName = kCampoInscricao, .title = QStringLiteral("Inscrição Produtor"), .width = 159,
         .titleAlignment = centro},
        {.fieldName = QStringLiteral("Nome"), .title = QStringLiteral("Nome"), .width = 269, .titleAlignment = centro},
        {.fieldName = QStringLiteral("Cidade"), .title = QStringLiteral("Cidade"), .width = 199,
         .titleAlignment = centro},
        {.fieldName = QStringLiteral("Bairro"), .title = QStringLiteral("Bairro"), .width = 189,
         .titleAlignment = centro},
        {.fieldName = QStringLiteral("UF"), .title = QStringLiteral("UF"), .width = 29, .titleAlignment = centro},
        {.fieldName = QStringLiteral("Distancia KM"), .title = QStringLiteral("Distância KM"), .width = 77,
         .titleAlignment = centro},
    });
    // Each row's text colour comes from its own Situacao_Bloqueio.
    DBGrid1->setRowTextColor(&TF_PropriedadeRural::DBGrid1DrawColumnCell);
    QPalette cores = DBGrid1->palette();
    // The selected row's text stays white whether or not the window is active.
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive})
        cores.setColor(grupo, QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(cores);
    // The viewport receives the grid's mouse clicks, so the double click that opens a row is
    // caught here.
    DBGrid1->viewport()->installEventFilter(this);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](ui::GridColumn &column) { DBGrid1TitleClick(column); });

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_Pecuarista);
    layout->addWidget(DBGrid1, 1);
    setTabOrder(Edit1, DBGrid1);

    // Events ---------------------------------------------------------------------------
    ui::connectGuarded(B_Bloquear, &QAbstractButton::clicked, this, [this] { B_BloquearClick(); });
    ui::connectGuarded(SpeedButton12, &QAbstractButton::clicked, this, [this] { SpeedButton12Click(); });
    ui::connectGuarded(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    // Edit1's key presses go through eventFilter, where F3 opens the search.
    Edit1->installEventFilter(this);
    // Mouse presses on the tool bar buttons are filtered so that a typed code is checked before
    // the button acts.
    for (ui::ToolBarButton *botao : ToolBar1->findChildren<ui::ToolBarButton *>())
        botao->installEventFilter(this);
    // The focus change is watched application-wide to catch Edit1 losing focus; the destructor
    // disconnects it first.
    connect(qApp, &QApplication::focusChanged, this, &TF_PropriedadeRural::focusChanged);

    // The record form binds to this form's data sources, so it comes after them.
    F_PropriedadeRuralDetalhe = new TF_PropriedadeRuralDetalhe(*this, this);
    F_RPropriedadeRural = new TF_RPropriedadeRural(this);

    retranslateUi();
}

// Disconnecting first keeps focus changes during teardown from running Edit1Exit. The handlers set
// on MainTable capture this form, so they are cleared before the base closes the list.
TF_PropriedadeRural::~TF_PropriedadeRural()
{
    disconnect(qApp, &QApplication::focusChanged, this, &TF_PropriedadeRural::focusChanged);
    delete F_PropriedadeRuralDetalhe;
    F_PropriedadeRuralDetalhe = nullptr;
    delete F_RPropriedadeRural;
    F_RPropriedadeRural = nullptr;
    // The base closes the list; nothing of this form runs after this point.
    MainTable->afterScroll = nullptr;
    MainTable->afterOpen = nullptr;
    MainTable->afterPost = nullptr;
    MainTable->afterDelete = nullptr;
}

// The caption follows the current row: "B" in Situacao_Bloqueio gives Desbloquear, and an empty or
// closed list gives Bloquear. Label1 returns to the default word only when no entity type
// description has been read.
void TF_PropriedadeRural::retranslateUi()
{
    TF_EntryGrid5::retranslateUi();
    setWindowTitle(tr("Propriedades Rurais"));
    B_Bloquear->setToolTip(tr("Bloquear ou Desbloquear a Propriedade"));
    SpeedButton12->setToolTip(tr("Pesquisa Código dos Pecuaristas"));
    const bool bloqueada = MainTable->active() && !MainTable->isEmpty()
                           && MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString() == QLatin1String("B");
    B_Bloquear->setText(bloqueada ? tr("&Desbloquear") : tr("&Bloquear"));
    if (!Q_Tipo_Entidade->active())
        Label1->setText(tr("Pecuarista"));
}

// Showing ----------------------------------------------------------------------------

void TF_PropriedadeRural::FormShow()
{
    TF_EntryGrid5::FormShow();

    {
        // The mask is read once per show. An empty result gives an empty mask, which
        // MainTableAfterOpen then sets on CNPJ_PROPRIEDADE, so this read has to come before the
        // list opens.
        db::Query mascara(this);
        mascara.setSql(property::cnpjMaskSql());
        mascara.open();
        MASK_CNPJ = mascara.isEmpty() ? QString() : mascara.fieldByName(QStringLiteral("mascara_cnpj"))->asString();
    }

    // Reopened on each show so the title and the checks before a post see the current
    // configuration.
    Q_ConfigVorna->close();
    Q_ConfigVorna->open();
    ajustaTituloInscricao();

    // Each show starts with no confirmed rancher, and both New and Find are off. Edit1Change turns
    // Find on when something is typed.
    m_pecuaristaConfirmado = false;
    desabilitaNovo();
    B_Localiza->setEnabled(false);

    Q_Tipo_Entidade->close();
    Q_Tipo_Entidade->paramByName(QStringLiteral("CODIGO_TIPO_ENTIDADE")).setAsFloat(kTipoEntidadePecuarista);
    Q_Tipo_Entidade->open();
    // With no row for the type, both labels are left empty.
    const QString tipo = Q_Tipo_Entidade->isEmpty()
                             ? QString()
                             : Q_Tipo_Entidade->fieldByName(QStringLiteral("Descricao"))->asString();
    Label1->setText(tipo);
    if (F_PropriedadeRuralDetalhe && F_PropriedadeRuralDetalhe->Label1)
        F_PropriedadeRuralDetalhe->Label1->setText(tipo);

    Edit1->setFocus(Qt::OtherFocusReason);
}

// A company outside the country tested, with a nomenclature set, gets that text. Otherwise a
// current row of entity type F with POSSUI_CNPJ 1 gets "Inscrição Estadual", and anything else
// keeps the default. For example, country 55 skips the first branch. nomenclatura is null only
// when configurado is false, and the && short-circuits before it is used.
void TF_PropriedadeRural::ajustaTituloInscricao()
{
    QString titulo = QStringLiteral("Inscrição Produtor");
    const bool configurado = Q_ConfigVorna->active() && !Q_ConfigVorna->isEmpty();
    const db::Field *nomenclatura =
        configurado ? Q_ConfigVorna->fieldByName(QStringLiteral("NOMENCLATURA_INSC_PRODUTOR")) : nullptr;
    if (configurado && Q_ConfigVorna->fieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))->asFloat() != kPaisBrasil
        && !nomenclatura->isNull()) {
        titulo = nomenclatura->asString();
    } else if (MainTable->active() && !MainTable->isEmpty()
               && MainTable->fieldByName(QStringLiteral("TIPO_ENTIDADE"))->asString() == QLatin1String("F")
               && MainTable->fieldByName(QStringLiteral("POSSUI_CNPJ"))->asFloat() == 1) {
        titulo = QStringLiteral("Inscrição Estadual");
    }
    DBGrid1->setColumnTitle(kColunaInscricao, titulo);
}

// Choosing the rancher ---------------------------------------------------------------

void TF_PropriedadeRural::desabilitaNovo()
{
    // Turns off both the tool bar button and the menu item, so neither path can insert.
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
}

// The list's buttons follow its contents, but a new property needs a confirmed rancher.
void TF_PropriedadeRural::aplicaRegraNovo()
{
    if (!m_pecuaristaConfirmado)
        desabilitaNovo();
}

void TF_PropriedadeRural::habilitaBloquear()
{
    B_Bloquear->setEnabled(MainTable->active() && !MainTable->isEmpty());
}

// Runs on every change of the text, including SpeedButton12Click's setText. Closing Q_Entidade
// empties DBText1.
void TF_PropriedadeRural::Edit1Change()
{
    Q_Entidade->close();
    B_Localiza->setEnabled(true);
    // The rancher confirmed before is no longer the one in the field, and neither are the
    // properties listed: they go with the name, so that no button acts on another
    // rancher's property.
    m_pecuaristaConfirmado = false;
    // Tells eventFilter that a typed code has not yet been checked; Edit1Exit resets it.
    m_codigoAlterado = true;
    esvaziaLista();
    desabilitaNovo();
}

// A list that is already open with a null ENTIDADE is left alone, so repeated keystrokes do not
// reopen it. Otherwise the list is reopened with ENTIDADE cleared.
void TF_PropriedadeRural::esvaziaLista()
{
    db::Param &entidade = MainTable->paramByName(QStringLiteral("ENTIDADE"));
    if (MainTable->active() && entidade.isNull())
        return;
    MainTable->close();
    entidade.clear();
    MainTable->open();
}

// Any text that db::strToFloat rejects, such as "12a", raises a runtime_error that quotes the
// text.
double TF_PropriedadeRural::codigoDigitado() const
{
    const QString texto = Edit1->text();
    const std::optional<double> codigo = db::strToFloat(texto);
    if (!codigo)
        throw std::runtime_error(
            QStringLiteral("'%1' não é um código de pecuarista válido.").arg(texto).toStdString());
    return *codigo;
}

// When Edit1 has no focus, or moving the focus did not count as leaving the field, Edit1Exit is
// called directly. When the move did count, focusChanged has already run Edit1Exit, and it is not
// run twice. eventFilter lets presses on this button through for the same reason.
void TF_PropriedadeRural::B_LocalizaClick()
{
    // Clicking the button leaves the code field, as any other control would take the focus
    // from it; leaving the field lists and checks the code.
    if (!Edit1->hasFocus() || !saiDoCodigo())
        Edit1Exit();
}

// focusChanged increments the counter only when the focus passes from Edit1 to another control of
// this window. A changed counter therefore means Edit1Exit ran during the move.
bool TF_PropriedadeRural::saiDoCodigo()
{
    const int saidas = m_saidasDoCodigo;
    focusNextChild();
    return m_saidasDoCodigo != saidas;
}

// The code field holds CODIGO_ENTIDADE, but the list is keyed by the found rancher's ID_ENTIDADE.
void TF_PropriedadeRural::listaPropriedades()
{
    Q_Entidade->close();
    if (!db::strToFloat(Edit1->text())) {
        // No number, no rancher: nothing listed, and the user is told why in the field.
        esvaziaLista();
        Edit1->setFocus(Qt::OtherFocusReason);
    }
    // When the text is not a number, the list is already emptied and the focus is back in the
    // field; this call then throws, and its message explains the refusal.
    const double codigo = codigoDigitado();
    Q_Entidade->paramByName(QStringLiteral("ENTIDADE")).setAsFloat(codigo);
    Q_Entidade->open();
    // An unknown code empties the list and returns. Edit1Exit then finds no relationship for
    // entity 0.
    if (Q_Entidade->isEmpty()) {
        esvaziaLista();
        return;
    }
    MainTable->close();
    MainTable->paramByName(QStringLiteral("ENTIDADE"))
        .setAsFloat(Q_Entidade->fieldByName(QStringLiteral("ID_ENTIDADE"))->asFloat());
    MainTable->open();
}

// An empty field or "0" returns at once and lists nothing; the list stays as Edit1Change left it.
void TF_PropriedadeRural::Edit1Exit()
{
    m_codigoAlterado = false;
    const QString texto = Edit1->text();
    if (texto.isEmpty() || texto == QLatin1String("0"))
        return;
    listaPropriedades();

    // Entity 0 stands for a code that was not found, and type 0 for a type query that is closed or
    // empty.
    const double entidade =
        Q_Entidade->isEmpty() ? 0 : Q_Entidade->fieldByName(QStringLiteral("ID_ENTIDADE"))->asFloat();
    const double tipoPecuarista =
        Q_Tipo_Entidade->active() && !Q_Tipo_Entidade->isEmpty()
            ? Q_Tipo_Entidade->fieldByName(QStringLiteral("ID_TIPO_ENTIDADE"))->asFloat()
            : 0;
    // The rancher counts only when an entity-type relationship row exists for both IDs.
    bool pecuarista = false;
    {
        db::Query relacionamento(this);
        relacionamento.setSql(property::rancherRelationshipSql());
        relacionamento.paramByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(entidade);
        relacionamento.paramByName(QStringLiteral("ID_TIPO_ENTIDADE")).setAsFloat(tipoPecuarista);
        relacionamento.open();
        pecuarista = !relacionamento.isEmpty();
    }
    if (!pecuarista) {
        // No other rancher's properties stay under the user's hands.
        esvaziaLista();
        mensagem(QStringLiteral("O Código selecionado não é um pecuarista valido! "), ui::MsgType::Information);
        Edit1->setFocus(Qt::OtherFocusReason);
        m_pecuaristaConfirmado = false;
        desabilitaNovo();
        return;
    }
    // An inactive rancher aborts the caller after the message. The list opened above stays, and
    // only New stays off.
    if (host::EntidadeAtiva(entidade) == 0) {
        mensagem(QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
                                "Entidades! "),
                 ui::MsgType::Error);
        Edit1->setFocus(Qt::OtherFocusReason);
        m_pecuaristaConfirmado = false;
        desabilitaNovo();
        throw db::Abort();
    }
    // B_Novo back, as the user's permission to insert allows.
    m_pecuaristaConfirmado = true;
    // The base decides the buttons here; with the confirmation set, aplicaRegraNovo no longer
    // turns New off.
    Ativa_Desativa_Botoes();
}

void TF_PropriedadeRural::SpeedButton12Click()
{
    // Focus goes to the field first, so that leaving it later is caught as well.
    Edit1->setFocus(Qt::OtherFocusReason);
    if (!F_PesquisaGlobal5)
        throw std::logic_error("A pesquisa de pecuaristas não está disponível.");
    const QVariant codigo =
        F_PesquisaGlobal5->Open(property::rancherSearchSql(), 1, 2, 3, pgWordSearch, QString());
    // An invalid or null result means the search was closed without a choice, and the field is
    // left as it was.
    if (!codigo.isValid() || codigo.isNull())
        return;
    // A double is written through db::floatToStr and any other type as its string. setText fires
    // Edit1Change, which clears the old confirmation before Edit1Exit checks the new code.
    Edit1->setText(codigo.typeId() == QMetaType::Double ? db::floatToStr(codigo.toDouble()) : codigo.toString());
    Edit1Exit();
}

void TF_PropriedadeRural::focusChanged(QWidget *old, QWidget *now)
{
    // Leaving the field for another control of this form (not for a dialog or a menu).
    if (old == Edit1 && now && now->window() == this) {
        ++m_saidasDoCodigo;
        // Qt signal handlers must not let exceptions out, and Edit1Exit throws on a bad code and
        // on db::Abort, so the call runs under ui::guarded.
        ui::guarded([this] { Edit1Exit(); });
    }
}

bool TF_PropriedadeRural::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing a tool bar button leaves a code typed in the field, as a button that took the
    // focus would; a code refused there leaves the button unpressed.
    if (event->type() == QEvent::MouseButtonPress && m_codigoAlterado && Edit1->hasFocus()) {
        auto *botao = qobject_cast<ui::ToolBarButton *>(watched);
        if (botao && botao->isEnabled() && botao != B_Sair && botao != B_Localiza && saiDoCodigo()
            && Edit1->hasFocus())
            return true;
    }
    if (watched == Edit1 && event->type() == QEvent::KeyPress
        && Edit1KeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    // A double click on the grid opens the current row for change. The event still goes on to the
    // base filter.
    if (DBGrid1 && watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick)
        ui::guarded([this] { B_NovoClick(DBGrid1); });
    return TF_EntryGrid5::eventFilter(watched, event);
}

bool TF_PropriedadeRural::Edit1KeyDown(int key)
{
    // Only F3 is consumed; every other key reaches the field.
    if (key != Qt::Key_F3)
        return false;
    SpeedButton12->click();
    return true;
}

// The list -------------------------------------------------------------------------

void TF_PropriedadeRural::DBGrid1TitleClick(ui::GridColumn &column)
{
    // Delegated to the base's CliqueTitulo with this grid.
    CliqueTitulo(*DBGrid1, column);
}

QColor TF_PropriedadeRural::DBGrid1DrawColumnCell(const db::RecordView &row)
{
    // A null situation reads as an empty string and draws black.
    return row.value(QStringLiteral("Situacao_Bloqueio")).toString() == QLatin1String("B") ? QColor(Qt::red)
                                                                                         : QColor(Qt::black);
}

// The base's after-open step has already run (see the constructor). MASK_CNPJ is whatever FormShow
// read last.
void TF_PropriedadeRural::MainTableAfterOpen(db::DataSet &dataSet)
{
    dataSet.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->setDisplayFormat(QStringLiteral("##,###,##0.00"));
    dataSet.fieldByName(QStringLiteral("CEP"))->setEditMask(QStringLiteral("99999\\-999;1;_"));
    dataSet.fieldByName(QStringLiteral("AREA_PROPRIEDADE"))->setDisplayFormat(QStringLiteral("##,###,##0.000"));
    dataSet.fieldByName(QStringLiteral("CNPJ_PROPRIEDADE"))->setEditMask(MASK_CNPJ);
    aplicaRegraNovo();
    habilitaBloquear();
}

// Each row change sets the block caption and reloads the history for that row's
// ID_PROPRIEDADE_RURAL.
void TF_PropriedadeRural::MainTableAfterScroll(db::DataSet &dataSet)
{
    const bool bloqueada =
        dataSet.fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString() == QLatin1String("B");
    B_Bloquear->setText(bloqueada ? tr("&Desbloquear") : tr("&Bloquear"));
    Q_HistoricoBloqueioPropriedade->close();
    Q_HistoricoBloqueioPropriedade->paramByName(QStringLiteral("id_propriedade_rural"))
        .setValue(dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value());
    Q_HistoricoBloqueioPropriedade->open();
}

void TF_PropriedadeRural::MainTableAfterInsert(db::DataSet &dataSet)
{
    // If the sequence call throws, B_NovoClick cancels the insert.
    dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        ->setAsFloat(host::ProximoSequencial(QLatin1String(property::SequenciaPropriedade)));
    // The rancher is copied only when Q_Entidade is open and has a row.
    if (Q_Entidade->active() && !Q_Entidade->isEmpty()) {
        dataSet.fieldByName(QStringLiteral("Entidade"))
            ->setValue(Q_Entidade->fieldByName(QStringLiteral("id_entidade"))->value());
        // Shown on the record as a saved property shows it; no statement writes it.
        dataSet.fieldByName(QStringLiteral("PECUARISTA"))
            ->setValue(Q_Entidade->fieldByName(QStringLiteral("NOME"))->value());
    }
    // Defaults for a new property. The report query prints these codes as Criação, Intensivo,
    // Manual and Cremação, and each zero flag as Não.
    dataSet.fieldByName(QStringLiteral("HABILITADO_UE"))->setAsFloat(0);
    dataSet.fieldByName(QStringLiteral("TIPO_ESTABELECIMENTO"))->setAsString(QStringLiteral("C"));
    dataSet.fieldByName(QStringLiteral("CRIACAO_ALIMENTACAO"))->setAsString(QStringLiteral("I"));
    dataSet.fieldByName(QStringLiteral("TIPOS_ROCADA"))->setAsString(QStringLiteral("M"));
    dataSet.fieldByName(QStringLiteral("DESTINO_ANIMAL_MORTO"))->setAsString(QStringLiteral("C"));
    for (const QString &flag : property::propertyZeroFlags())
        dataSet.fieldByName(flag)->setAsFloat(0);
}

// Does nothing unless the record form is showing. It switches to TabSheet1 first, so that the
// field given can take the focus.
void TF_PropriedadeRural::mostraCampoDoRegistro(QWidget *field)
{
    TF_PropriedadeRuralDetalhe *detalhe = F_PropriedadeRuralDetalhe;
    if (!detalhe || !detalhe->isVisible())
        return;
    if (detalhe->PageControl1 && detalhe->TabSheet1)
        detalhe->PageControl1->setCurrentWidget(detalhe->TabSheet1);
    if (podeReceberFoco(field))
        field->setFocus(Qt::OtherFocusReason);
}

// Each check shows its message and throws db::Abort, which stops the post and leaves the row in
// edit. The checks run in order, and the first failure wins.
void TF_PropriedadeRural::MainTableBeforePost(db::DataSet &dataSet)
{
    TF_PropriedadeRuralDetalhe *detalhe = F_PropriedadeRuralDetalhe;
    // The address length is read from the visible edit, so it is checked only while the record
    // form shows. For example, 61 characters fail.
    if (detalhe && detalhe->isVisible() && detalhe->DBEdit3 && detalhe->DBEdit3->text().length() > 60) {
        mensagem(QStringLiteral("É necessário informar o Endereço com no máximo 60 caracteres !"), ui::MsgType::Error);
        mostraCampoDoRegistro(detalhe->DBEdit3);
        throw db::Abort();
    }

    const bool inserindo = dataSet.state() == db::DataSetState::Insert;
    const db::Field *inscricao = dataSet.fieldByName(kCampoInscricao);
    if (!Q_ConfigVorna->active())
        Q_ConfigVorna->open();
    // When the configuration row is missing, the company is not treated as Brazilian and both
    // registration checks are skipped.
    const bool brasil = !Q_ConfigVorna->isEmpty()
                        && Q_ConfigVorna->fieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))->asFloat() == kPaisBrasil;
    if (brasil) {
        // The registration is validated against the UF only on insert or when it differs from the
        // stored value; ConsisteIE returning 1 means invalid.
        if (inserindo || inscricao->asString() != inscricao->oldValue().toString()) {
            if (host::ConsisteIE(inscricao->asString(), dataSet.fieldByName(QStringLiteral("UF"))->asString()) == 1) {
                ui::Dialogs::current().messageBox(QStringLiteral("Atenção"),
                                                  QStringLiteral("Inscrição Estadual Inválida!"), ui::MsgType::Error,
                                                  ui::MsgButton::OK);
                mostraCampoDoRegistro(detalhe ? detalhe->DBEdit1 : nullptr);
                throw db::Abort();
            }
        }
        // The digit count is checked on every post, including edits that did not change the
        // registration.
        if (!ValidaTotalDigitosIE(inscricao->asString().trimmed())) {
            mensagem(QStringLiteral("É necessário informar a Inscição Estadual com no máximo 14 números !"),
                     ui::MsgType::Error);
            mostraCampoDoRegistro(detalhe ? detalhe->DBEdit1 : nullptr);
            throw db::Abort();
        }
    }

    const db::Field *cnpj = dataSet.fieldByName(QStringLiteral("CNPJ_PROPRIEDADE"));
    // An empty CNPJ passes. ValidaCNPJ shows its own message before the abort.
    if (!cnpj->asString().isEmpty() && !ValidaCNPJ(cnpj->asString().trimmed()))
        throw db::Abort();

    const db::Field *bairro = dataSet.fieldByName(QStringLiteral("Bairro"));
    // Blank text counts as missing, just as null does.
    if (bairro->isNull() || bairro->asString().trimmed().isEmpty()) {
        mensagem(QStringLiteral("É necessário informar o bairro da propriedade Rural! Caso não tenha, preencha como "
                                "\"Sem Bairro\"!"),
                 ui::MsgType::Error);
        throw db::Abort();
    }

    const db::Field *aliquota = dataSet.fieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"));
    if (aliquota->isNull()) {
        mensagem(QStringLiteral("É necessário informar o campo Alíquota DESCONTO da propriedade rural na aba \"Dados "
                                "Gerais\"!"),
                 ui::MsgType::Error);
        throw db::Abort();
    }
    // Zero and negative rates fail this test.
    if (!(aliquota->asFloat() > 0)) {
        mensagem(QStringLiteral("O campo Alíquota DESCONTO da propriedade rural deve ser maior que 0. Aba \"Dados "
                                "Gerais\"!"),
                 ui::MsgType::Error);
        throw db::Abort();
    }

    // The rancher stored in the row (its ID_ENTIDADE), not the code typed in the field.
    if (inserindo && inscricao->asString().trimmed() != QLatin1String("ISENTO")
        && VerificaIEPecuarista(dataSet.fieldByName(QStringLiteral("Entidade"))->asFloat(), inscricao->asString())) {
        mensagem(QStringLiteral("Não é permitido inserir a Propriedade Rural ")
                     + dataSet.fieldByName(QStringLiteral("Nome"))->asString() + QStringLiteral(" Inscrição Produtor ")
                     + inscricao->asString() + QStringLiteral(" já esta em uso!"),
                 ui::MsgType::Error);
        throw db::Abort();
    }
}

// Removes the characters listed, then counts what is left. For example, "123.456.789/0001-23"
// becomes "123456789000123", which has 15 characters and fails.
bool TF_PropriedadeRural::ValidaTotalDigitosIE(const QString &IE)
{
    QString texto = IE;
    for (const char *separador : {"/", "-", " ", "P", "."})
        texto = host::SubstituiTexto(texto, QLatin1String(separador), QString());
    return texto.length() <= 14;
}

// True when the entity already has at least one property with this registration.
bool TF_PropriedadeRural::VerificaIEPecuarista(double Pecuarista, const QString &IE)
{
    db::Query query(this);
    query.setSql(property::registrationCountSql());
    query.paramByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(Pecuarista);
    // An empty registration is no registration (Oracle reads '' as null): it matches none.
    query.paramByName(QStringLiteral("INSCRICAO_PRODUTOR")).setAsString(IE.trimmed().isEmpty() ? QString() : IE.trimmed());
    query.open();
    return query.fieldByName(QStringLiteral("QTD_IE"))->asFloat() > 0;
}

// With VALIDAR_CNPJ_CPF not set to 1, every CNPJ passes without a query. The literal on the next
// line is refused even when the server accepts it.
bool TF_PropriedadeRural::ValidaCNPJ(const QString &CNPJ)
{
    if (host::ValorConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).toDouble() != 1)
        return true;
    db::Query query(this);
    query.setSql(property::cnpjCheckSql());
    query.paramByName(QStringLiteral("cnpj")).setAsString(CNPJ);
    query.open();
    if (query.fieldByName(QStringLiteral("valido"))->asString() == QLatin1String("N")
        || CNPJ == QLatin1String("99.999.999/9999-99")) {
        mensagem(QStringLiteral("CNPJ inválido! "), ui::MsgType::Information);
        return false;
    }
    return true;
}

// The record form -------------------------------------------------------------------

void TF_PropriedadeRural::B_NovoClick()
{
    // The three tool bar buttons share the overload below and are told apart by the sender.
    B_NovoClick(B_Novo);
}

void TF_PropriedadeRural::B_AlteraClick()
{
    B_NovoClick(B_Altera);
}

void TF_PropriedadeRural::B_ExcluiClick()
{
    B_NovoClick(B_Exclui);
}

// gravacoes is a write counter of the distances tab, read before and after the record form runs.
// Any change reloads the list, whose Distancia KM comes from those distances.
void TF_PropriedadeRural::B_NovoClick(QObject *Sender)
{
    // Only an empty field is refused here; whether a rancher is confirmed is checked through New
    // being enabled.
    if (Edit1->text().isEmpty()) {
        mensagem(QStringLiteral("É necessário selecionar o Pecuarista !"), ui::MsgType::Error);
        return;
    }
    const quint64 distancias = F_PropriedadeRuralDetalhe->Distancias->gravacoes();
    try {
        if (Sender == B_Novo) {
            F_PropriedadeRuralDetalhe->NovoRegistro(*MainTable);
        } else if (Sender == B_Altera || Sender == DBGrid1) {
            // A double click on an empty grid has no property to change.
            if (Sender == DBGrid1 && (!MainTable->active() || MainTable->isEmpty()))
                return;
            F_PropriedadeRuralDetalhe->AlteraRegistro(*MainTable);
        } else if (Sender == B_Exclui) {
            F_PropriedadeRuralDetalhe->ExcluiRegistro(*MainTable, true, ui::MsgButton::No);
        }
        if (F_PropriedadeRuralDetalhe->Distancias->gravacoes() != distancias)
            releLista();
    } catch (...) {
        // A new row whose defaults could not be set (no key) is not kept.
        if (MainTable->state() == db::DataSetState::Insert)
            MainTable->cancel();
        throw;
    }
}

// The current row is kept by its key. A row that has vanished after the refresh leaves the cursor
// wherever refresh left it.
void TF_PropriedadeRural::releLista()
{
    // Only a list at rest: a row in edit or changes not yet written stay as they are.
    if (!MainTable->active() || MainTable->isEditing() || MainTable->updatesPending())
        return;
    const QVariant id = MainTable->isEmpty() ? QVariant()
                                             : MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value();
    MainTable->refresh();
    if (!id.isNull())
        MainTable->locate(QStringLiteral("ID_PROPRIEDADE_RURAL"), id);
}

// The base step runs first; the report form is then brought to the front.
void TF_PropriedadeRural::B_PrintClick()
{
    TF_EntryGrid5::B_PrintClick();
    F_RPropriedadeRural->show();
    F_RPropriedadeRural->raise();
    F_RPropriedadeRural->activateWindow();
}

// Blocking ----------------------------------------------------------------------------

void TF_PropriedadeRural::B_BloquearClick()
{
    if (!MainTable->active() || MainTable->isEmpty())
        return;
    Q_Permissao->close();
    Q_Permissao->open();
    // A missing permission row counts the same as permission 0.
    if (Q_Permissao->isEmpty()
        || Q_Permissao->fieldByName(QStringLiteral("PERMITE_BLOQUEAR_PROPRIEDADE"))->asFloat() == 0) {
        ui::Dialogs::current().messageBox(
            QStringLiteral("Atenção"),
            QStringLiteral("Atenção! Você não tem permissão para Bloquear/Desbloquear Propriedade Rural."),
            ui::MsgType::Warning, ui::MsgButton::OK);
        return;
    }

    QString motivo;
    // Cancelling the reason input leaves the history and the row untouched.
    if (!ui::Dialogs::current().inputQuery(QStringLiteral("Motivo"), QStringLiteral("Motivo: "), motivo))
        return;

    const QVariant propriedade = MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value();
    if (!Q_HistoricoBloqueioPropriedade->active()) {
        Q_HistoricoBloqueioPropriedade->paramByName(QStringLiteral("id_propriedade_rural")).setValue(propriedade);
        Q_HistoricoBloqueioPropriedade->open();
    }
    // The new type follows the caption: Bloquear writes "B", and anything else writes "D".
    const QString novoTipo = B_Bloquear->text() == tr("&Bloquear") ? QStringLiteral("B") : QStringLiteral("D");
    try {
        // Q_HistoricoBloqueioPropriedadeAfterInsert fills the key, the property and the date. The
        // post then applies and commits the row through the after-post handler.
        Q_HistoricoBloqueioPropriedade->insert();
        Q_HistoricoBloqueioPropriedade->fieldByName(QStringLiteral("Tipo"))->setAsString(novoTipo);
        Q_HistoricoBloqueioPropriedade->fieldByName(QStringLiteral("Motivo"))->setAsString(motivo);
        Q_HistoricoBloqueioPropriedade->post();
    } catch (...) {
        if (Q_HistoricoBloqueioPropriedade->isEditing())
            Q_HistoricoBloqueioPropriedade->cancel();
        throw;
    }

    // The caption comes from the latest type the server has, not from the type just written. With
    // no history row, the type is empty, and the caption reverts to Bloquear.
    Q_VerificaBloqueio->close();
    Q_VerificaBloqueio->paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setValue(propriedade);
    Q_VerificaBloqueio->open();
    const QString tipo =
        Q_VerificaBloqueio->isEmpty() ? QString() : Q_VerificaBloqueio->fieldByName(QStringLiteral("TIPO"))->asString();
    B_Bloquear->setText(tipo == QLatin1String("B") ? tr("&Desbloquear") : tr("&Bloquear"));

    // The history as the server wrote it (its user), newest first.
    Q_HistoricoBloqueioPropriedade->close();
    Q_HistoricoBloqueioPropriedade->open();

    // A row already in edit only takes the value, which is written with the user's own post.
    db::Field *situacao = MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"));
    if (MainTable->isEditing()) {
        situacao->setAsString(tipo);
        return;
    }
    // The situation is no column of the property: once posted (and validated), the row
    // is as the database has it, and nothing is left to write.
    const bool pendentes = MainTable->updatesPending();
    MainTable->edit();
    try {
        situacao->setAsString(tipo);
        MainTable->post();
    } catch (...) {
        if (MainTable->isEditing())
            MainTable->cancel();
        throw;
    }
    // The list's cache is committed only when it held no changes before. Changes made earlier stay
    // pending for their own apply.
    if (!pendentes)
        MainTable->commitUpdates();
}

// The history row belongs to the current property of the list and is dated with the local time.
void TF_PropriedadeRural::Q_HistoricoBloqueioPropriedadeAfterInsert(db::DataSet &dataSet)
{
    dataSet.fieldByName(QStringLiteral("SEQUENCIAL_HISTORICO_BLOQUEIO"))
        ->setAsFloat(host::ProximoSequencial(QLatin1String(property::SequenciaHistoricoBloqueio)));
    dataSet.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))
        ->setValue(MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->value());
    dataSet.fieldByName(QStringLiteral("DATA"))->setAsDateTime(QDateTime::currentDateTime());
}

void TF_PropriedadeRural::Q_HistoricoBloqueioPropriedadeAfterPost(db::DataSet &)
{
    try {
        Q_HistoricoBloqueioPropriedade->applyUpdates();
    } catch (...) {
        // The event was not recorded: it does not stay in the history either.
        Q_HistoricoBloqueioPropriedade->cancelUpdates();
        throw;
    }
    Q_HistoricoBloqueioPropriedade->commitUpdates();
}
