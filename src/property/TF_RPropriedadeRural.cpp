/*
 * Builds a list of rural properties for a range of rancher codes, printed at one of three detail
 * levels. Each code edit has a search button and a label with the rancher's name; F3 in an edit
 * clicks its button, and leaving an edit looks the code up, refusing an unknown one by setting
 * m_codigoRecusado and aborting. View, print and export check that flag, check the range, and
 * reopen the one shared query, whose before-open hook copies both edits into its parameters.
 * rgImprimir then picks the report, and that report's before-print hook fills in the logo and the
 * current user.
 */
#include "property/TF_RPropriedadeRural.h"

#include "db/Errors.h"
#include "db/Param.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "property/PropertyReportLayout.h"
#include "property/PropertyReportSql.h"
#include "report/Report.h"
#include "report/ReportElements.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBRadioGroup.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown in a name label whenever its code is zero, the value confereCodigo accepts without a
// lookup.
const QString kTodos = QStringLiteral("< Todos >");

// Whole numbers only (no decimals), with a thousands separator, starting at zero so a fresh form
// shows kTodos and needs no lookup.
TNumEdit *edicaoDeCodigo(const QString &nome, QWidget *parent)
{
    auto *edit = new TNumEdit(parent);
    edit->setObjectName(nome);
    edit->setDecimals(0);
    edit->setShowSeparator(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setValue(0);
    edit->setFixedWidth(96);
    return edit;
}

// With NoFocus the button never takes keyboard focus and is not in the tab order;
// pesquisaPecuarista moves focus to the edit itself.
QToolButton *botaoDePesquisa(const QString &nome, QWidget *parent)
{
    auto *botao = new QToolButton(parent);
    botao->setObjectName(nome);
    botao->setIcon(ui::glyphIcon(ui::Glyph::Search));
    botao->setToolTip(QStringLiteral("Pesquisa Pecuaristas"));
    botao->setAutoRaise(true);
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

// Starts as kTodos to match the edit's initial zero.
QLabel *nomeDoPecuarista(const QString &nome, QWidget *parent)
{
    auto *label = new QLabel(kTodos, parent);
    label->setObjectName(nome);
    label->setMinimumWidth(220);
    return label;
}

} // namespace

TF_RPropriedadeRural::TF_RPropriedadeRural(QWidget *parent)
    : TF_Print_Form5(parent)
    , Label1(new QLabel(QStringLiteral("Pecuarista Inicial"), clientArea()))
    , edtPecuaristaInicial(edicaoDeCodigo(QStringLiteral("edtPecuaristaInicial"), clientArea()))
    , b_PecuaristaInicial(botaoDePesquisa(QStringLiteral("b_PecuaristaInicial"), clientArea()))
    , lbpecuaristaInicial(nomeDoPecuarista(QStringLiteral("lbpecuaristaInicial"), clientArea()))
    , Label2(new QLabel(QStringLiteral("Pecuarista Final"), clientArea()))
    , edtPecuaristaFinal(edicaoDeCodigo(QStringLiteral("edtPecuaristaFinal"), clientArea()))
    , b_PecuaristaFinal(botaoDePesquisa(QStringLiteral("b_PecuaristaFinal"), clientArea()))
    , lbpecuaristafinal(nomeDoPecuarista(QStringLiteral("lbpecuaristafinal"), clientArea()))
    , rgImprimir(new ui::DBRadioGroup(QStringLiteral("Imprimir"), clientArea()))
    , q_PropriedadeRural(new db::Query(this))
{
    setObjectName(QStringLiteral("F_RPropriedadeRural"));
    setWindowTitle(QStringLiteral("Relação de Propriedades Rurais"));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    rgImprimir->setObjectName(QStringLiteral("rgImprimir"));
    rgImprimir->setItems({QStringLiteral("Dados Gerais"), QStringLiteral("Dados Gerais e Complementares"),
                          QStringLiteral("Todas as Informações")});
    rgImprimir->setColumns(1);
    rgImprimir->setItemIndex(0);

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(6);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(edtPecuaristaInicial, 0, 1);
    grade->addWidget(b_PecuaristaInicial, 0, 2);
    grade->addWidget(lbpecuaristaInicial, 0, 3);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(edtPecuaristaFinal, 1, 1);
    grade->addWidget(b_PecuaristaFinal, 1, 2);
    grade->addWidget(lbpecuaristafinal, 1, 3);
    grade->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(grade);
    layout->addWidget(rgImprimir);
    layout->addStretch(1);

    q_PropriedadeRural->setObjectName(QStringLiteral("q_PropriedadeRural"));
    q_PropriedadeRural->setDatabaseName(QStringLiteral("Data_Base"));
    // Only the reports read it, each once from the first property to the last.
    q_PropriedadeRural->setUniDirectional(true);
    q_PropriedadeRural->setSql(property::relatorioPropriedadesSql());
    // Both range parameters are typed as integers before any open, so the values set in
    // q_PropriedadeRuralBeforeOpen bind as integers.
    q_PropriedadeRural->paramByName(QString::fromLatin1(property::kPecuaristaInicial)).setDataType(db::FieldType::Integer);
    q_PropriedadeRural->paramByName(QString::fromLatin1(property::kPecuaristaFinal)).setDataType(db::FieldType::Integer);
    // Runs on every open, so each close and reopen in PreparaRelatorio uses the codes currently in
    // the edits.
    q_PropriedadeRural->beforeOpen = [this](db::DataSet &) { q_PropriedadeRuralBeforeOpen(); };

    // All three levels read the same query; rgImprimir's items 0, 1 and 2 map to ppReport1,
    // ppReport2 and ppReport3 in PreparaRelatorio.
    ppReport1 = property::criaRelatorioPropriedades(property::NivelRelatorio::DadosGerais, q_PropriedadeRural);
    ppReport2 = property::criaRelatorioPropriedades(property::NivelRelatorio::DadosComplementares, q_PropriedadeRural);
    ppReport3 = property::criaRelatorioPropriedades(property::NivelRelatorio::TodasInformacoes, q_PropriedadeRural);
    ppReport1->beforePrint = [this](report::Report &) { ppReport1BeforePrint(); };
    ppReport2->beforePrint = [this](report::Report &) { ppreport2BeforePrint(); };
    ppReport3->beforePrint = [this](report::Report &) { ppReport3BeforePrint(); };

    // One handler for both buttons; it tells them apart by the sender.
    EventoImprimeFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    B_Exportar->setVisible(true);
    ui::connectGuarded(B_Exportar, &QAbstractButton::clicked, this, &TF_RPropriedadeRural::B_ExportarClick);

    ui::connectGuarded(b_PecuaristaInicial, &QAbstractButton::clicked, this,
                       &TF_RPropriedadeRural::b_PecuaristaInicialClick);
    ui::connectGuarded(b_PecuaristaFinal, &QAbstractButton::clicked, this,
                       &TF_RPropriedadeRural::b_PecuaristaFinalClick);
    // Leaving an edit checks its code and fills its name label, or refuses the code.
    ui::connectGuarded(edtPecuaristaInicial, &TNumEdit::exited, this, &TF_RPropriedadeRural::edtPecInicial);
    ui::connectGuarded(edtPecuaristaFinal, &TNumEdit::exited, this, &TF_RPropriedadeRural::edtPecuaristaFinalExit);
    // The filter lets F3 reach the key handlers below before the edit sees it.
    edtPecuaristaInicial->installEventFilter(this);
    edtPecuaristaFinal->installEventFilter(this);

    setTabOrder(edtPecuaristaInicial, edtPecuaristaFinal);
    setTabOrder(edtPecuaristaFinal, rgImprimir);
}

TF_RPropriedadeRural::~TF_RPropriedadeRural()
{
    // The reports walk the query; they go before it.
    ppReport1.reset();
    ppReport2.reset();
    ppReport3.reset();
}

// Only key presses on the two code edits are checked; a key a handler takes (F3) is consumed and
// never reaches the edit, and every other event goes to the base filter.
bool TF_RPropriedadeRural::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == edtPecuaristaInicial && edtPecuaristaInicialKeyDown(key))
            return true;
        if (watched == edtPecuaristaFinal && edtPecuaristaFinalKeyDown(key))
            return true;
    }
    return TF_Print_Form5::eventFilter(watched, event);
}

// F3 runs the search exactly as a click on the button does; any other key is left to the edit.
bool TF_RPropriedadeRural::edtPecuaristaInicialKeyDown(int key)
{
    if (key != Qt::Key_F3)
        return false;
    b_PecuaristaInicial->click();
    return true;
}

bool TF_RPropriedadeRural::edtPecuaristaFinalKeyDown(int key)
{
    if (key != Qt::Key_F3)
        return false;
    b_PecuaristaFinal->click();
    return true;
}

void TF_RPropriedadeRural::b_PecuaristaInicialClick()
{
    pesquisaPecuarista(edtPecuaristaInicial, &TF_RPropriedadeRural::edtPecInicial);
}

void TF_RPropriedadeRural::b_PecuaristaFinalClick()
{
    pesquisaPecuarista(edtPecuaristaFinal, &TF_RPropriedadeRural::edtPecuaristaFinalExit);
}

// Focus goes to the edit first. An invalid or null search result leaves the edit as it was;
// otherwise the code is put in the edit and the given exit handler runs, so a picked code is
// looked up and named just as a typed one.
void TF_RPropriedadeRural::pesquisaPecuarista(TNumEdit *edit, void (TF_RPropriedadeRural::*aoSair)())
{
    edit->setFocus();
    const QVariant codigo =
        F_PesquisaGlobal5->Open(property::pesquisaPecuaristaSql(), 1, 2, 3, pgWordSearch, QString());
    if (!codigo.isValid() || codigo.isNull())
        return;
    edit->setValue(codigo.toDouble());
    (this->*aoSair)();
}

void TF_RPropriedadeRural::edtPecInicial()
{
    confereCodigo(edtPecuaristaInicial, lbpecuaristaInicial);
}

void TF_RPropriedadeRural::edtPecuaristaFinalExit()
{
    confereCodigo(edtPecuaristaFinal, lbpecuaristafinal);
}

// The edit's value is cut to a whole number, so 1234.0 is looked up as 1234; zero clears any
// earlier refusal and shows kTodos without a database call.
void TF_RPropriedadeRural::confereCodigo(TNumEdit *edit, QLabel *nome)
{
    const qint64 codigo = qint64(edit->value());
    if (codigo == 0) {
        m_codigoRecusado = false;
        nome->setText(kTodos);
        return;
    }
    QVariant encontrado;
    try {
        encontrado = host::BuscaValor(QStringLiteral("VORNA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                      QStringLiteral("CODIGO_ENTIDADE"), codigo);
    } catch (const std::exception &) {
        // A failed lookup counts as no rancher: the user corrects the code.
        encontrado = QVariant();
    }
    // Not found: warn, mark the code refused, put focus back, and abort whatever handler called
    // this. The flag stays set until a later code is accepted or set to zero.
    if (!encontrado.isValid() || encontrado.isNull()) {
        ui::Dialogs::current().messageBox(QStringLiteral("Registro não encontrado."),
                                          QStringLiteral("Pecuarista não encontrado."), ui::MsgType::Warning,
                                          ui::MsgButton::OK);
        m_codigoRecusado = true;
        edit->setFocus();
        throw db::Abort();
    }
    m_codigoRecusado = false;
    nome->setText(encontrado.toString());
}

report::Report &TF_RPropriedadeRural::PreparaRelatorio()
{
    // A final code below the initial one is refused, for example 5 to 3; since zero also counts
    // here, an initial 5 with a final 0 is refused too.
    if (edtPecuaristaFinal->value() < edtPecuaristaInicial->value()) {
        ui::Dialogs::current().messageBox(QStringLiteral("Intervalo inválido."),
                                          QStringLiteral("O código do pecuarista inicial não pode ser maior que o final."),
                                          ui::MsgType::Warning, ui::MsgButton::OK);
        throw db::Abort();
    }
    // Reopening runs the before-open hook, so the query reflects the edits as they are now.
    q_PropriedadeRural->close();
    q_PropriedadeRural->open();
    // Any index other than 1 or 2, including none selected, falls back to the general-data report.
    switch (rgImprimir->itemIndex()) {
    case 1:
        return *ppReport2;
    case 2:
        return *ppReport3;
    default:
        return *ppReport1;
    }
}

void TF_RPropriedadeRural::B_VisualizaClick(QObject *sender)
{
    TF_Print_Form5::B_VisualizaClick(sender);
    // The click left the edit first; a code refused there ends the click, as the exit would.
    if (m_codigoRecusado)
        throw db::Abort();
    report::Report &relatorio = PreparaRelatorio();
    // The print button sends the report straight to the printer; any other sender goes to the
    // preview.
    if (sender == B_Imprime) {
        relatorio.deviceType = report::DeviceType::Printer;
        relatorio.print();
        return;
    }
    // Only the complementary and full reports are forced to the screen; the general report keeps
    // the device type it already has.
    if (&relatorio != ppReport1.get())
        relatorio.deviceType = report::DeviceType::Screen;
    Preview(sender, relatorio);
}

void TF_RPropriedadeRural::B_ExportarClick()
{
    // As for a view: pending typing is committed first, and a code refused there ends the click.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (m_codigoRecusado)
        throw db::Abort();
    report::Report &relatorio = PreparaRelatorio();
    // Exports the same freshly opened query with the report chosen above.
    exportar_relatorio(*q_PropriedadeRural, relatorio, 0);
}

void TF_RPropriedadeRural::q_PropriedadeRuralBeforeOpen()
{
    // Read at open time and cut to whole numbers, the same values confereCodigo checked.
    q_PropriedadeRural->paramByName(QString::fromLatin1(property::kPecuaristaInicial))
        .setAsInteger(qint64(edtPecuaristaInicial->value()));
    q_PropriedadeRural->paramByName(QString::fromLatin1(property::kPecuaristaFinal))
        .setAsInteger(qint64(edtPecuaristaFinal->value()));
}

void TF_RPropriedadeRural::antesDeImprimir(report::Report &relatorio)
{
    report::Image *logo = property::logoDoRelatorio(relatorio);
    // A tag of 0 means the logo has not been loaded yet; it is set to 1 before loading, so later
    // prints skip the load even when it failed or gave no image.
    if (logo && logo->visible && logo->tag == 0) {
        logo->tag = 1;
        try {
            if (const auto imagem = host::LogotipoEmpresa())
                logo->image = *imagem;
        } catch (const std::exception &) {
            // No logo: the image stays empty.
        }
    }
    // The user label, when the report has one, is set again on every print.
    if (report::Label *usuario = property::usuarioDoRelatorio(relatorio))
        usuario->text = host::UsuarioAtual();
}

void TF_RPropriedadeRural::ppReport1BeforePrint()
{
    // Each of the three hooks passes its own report, so the logo and user lookups act on the
    // report being printed.
    antesDeImprimir(*ppReport1);
}

void TF_RPropriedadeRural::ppreport2BeforePrint()
{
    antesDeImprimir(*ppReport2);
}

void TF_RPropriedadeRural::ppReport3BeforePrint()
{
    antesDeImprimir(*ppReport3);
}
