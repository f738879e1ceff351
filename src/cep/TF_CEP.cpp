#include "cep/TF_CEP.h"

#include "cep/CepServico.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "ui/ActionGuard.h"
#include "ui/Progress.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace {

// An edit that turns what is typed into upper case, keeping the cursor where it was.
QLineEdit *editMaiusculo(QWidget *parent, const QString &nome)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(nome);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            const int cursor = edit->cursorPosition();
            edit->setText(maiusculo);
            edit->setCursorPosition(cursor);
        }
    });
    return edit;
}

// "79002000" → "79002-000": the hyphen before the sixth character.
QString comHifen(QString cep)
{
    if (cep.size() >= 5)
        cep.insert(5, QLatin1Char('-'));
    else
        cep.append(QLatin1Char('-'));
    return cep;
}

} // namespace

TF_CEP::TF_CEP(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_CEP"));
    setWindowTitle(QStringLiteral("Pesquisa CEP"));
    resize(720, 460);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto botao = [this](const QString &nome, const QString &texto) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(nome);
        b->setText(texto);
        ToolBar1->addWidget(b);
        return b;
    };
    btnOK = botao(QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnCancela = botao(QStringLiteral("btnCancela"), QStringLiteral("&Cancela"));
    btnLocalizar = botao(QStringLiteral("btnLocalizar"), QStringLiteral("&Localizar"));
    layout->addWidget(ToolBar1);

    auto *filtros = new QWidget(this);
    filtros->setObjectName(QStringLiteral("pnlFiltro"));
    auto *grade = new QGridLayout(filtros);
    edtUF = editMaiusculo(filtros, QStringLiteral("edtUF"));
    edtUF->setMaximumWidth(60);
    edtMunicipio = editMaiusculo(filtros, QStringLiteral("edtMunicipio"));
    edtEndereco = editMaiusculo(filtros, QStringLiteral("edtEndereco"));
    edtBairro = editMaiusculo(filtros, QStringLiteral("edtBairro"));
    auto rotulo = [filtros](const QString &texto, QWidget *buddy) {
        auto *l = new QLabel(texto, filtros);
        l->setBuddy(buddy);
        return l;
    };
    grade->addWidget(rotulo(QStringLiteral("UF"), edtUF), 0, 0);
    grade->addWidget(edtUF, 1, 0);
    grade->addWidget(rotulo(QStringLiteral("Município"), edtMunicipio), 0, 1);
    grade->addWidget(edtMunicipio, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Endereço"), edtEndereco), 2, 0, 1, 2);
    grade->addWidget(edtEndereco, 3, 0, 1, 2);
    grade->addWidget(rotulo(QStringLiteral("Bairro"), edtBairro), 2, 2);
    grade->addWidget(edtBairro, 3, 2);
    edtLimite = new QSpinBox(filtros);
    edtLimite->setObjectName(QStringLiteral("edtLimite"));
    edtLimite->setRange(INT_MIN, INT_MAX);
    edtLimite->setValue(30);
    auto *limite = new QHBoxLayout;
    limite->addWidget(new QLabel(QStringLiteral("Limitar ao máximo"), filtros));
    limite->addWidget(edtLimite);
    limite->addWidget(new QLabel(QStringLiteral("Resultados"), filtros));
    limite->addStretch();
    grade->addLayout(limite, 4, 0, 1, 3);
    layout->addWidget(filtros);

    CDS = new db::MemTable(this);
    CDS->setObjectName(QStringLiteral("CDS"));
    CDS->addField(QStringLiteral("Cep"), db::FieldType::String, 20);
    CDS->addField(QStringLiteral("Endereco"), db::FieldType::String, 100);
    CDS->addField(QStringLiteral("Bairro"), db::FieldType::String, 100);
    CDS->addField(QStringLiteral("Municipio"), db::FieldType::String, 100);
    CDS->addField(QStringLiteral("Uf"), db::FieldType::String, 20);
    CDS->open();
    DS = new db::DataSource(CDS, this);
    grdResultado = new ui::DBGrid(this);
    grdResultado->setObjectName(QStringLiteral("grdResultado"));
    grdResultado->setDataSource(DS);
    grdResultado->setColumns({
        {.fieldName = QStringLiteral("Cep"), .title = QStringLiteral("CEP"), .width = 80},
        {.fieldName = QStringLiteral("Endereco"), .title = QStringLiteral("Endereco"), .width = 260},
        {.fieldName = QStringLiteral("Bairro"), .title = QStringLiteral("Bairro"), .width = 140},
        {.fieldName = QStringLiteral("Municipio"), .title = QStringLiteral("Municipio"), .width = 140},
        {.fieldName = QStringLiteral("Uf"), .title = QStringLiteral("UF"), .width = 40},
    });
    grdResultado->setReadOnly(true);
    layout->addWidget(grdResultado, 1);

    // The grid's pop-up menu; its keys act in the grid only.
    m_acLocalizar = new QAction(QStringLiteral("&Localizar"), grdResultado);
    m_acLocalizar->setShortcut(Qt::Key_F3);
    m_acOK = new QAction(QStringLiteral("OK"), grdResultado);
    m_acOK->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_acCancela = new QAction(QStringLiteral("Cancela"), grdResultado);
    m_acCancela->setShortcut(Qt::Key_Escape);
    for (QAction *a : {m_acLocalizar, m_acOK, m_acCancela}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        grdResultado->addAction(a);
    }
    grdResultado->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The first filter takes the keys when the dialog first shows.
    edtUF->setFocus(Qt::OtherFocusReason);

    ui::connectGuarded(btnOK, &QAbstractButton::clicked, this, [this] { accept(); });
    ui::connectGuarded(btnCancela, &QAbstractButton::clicked, this, [this] { reject(); });
    ui::connectGuarded(btnLocalizar, &QAbstractButton::clicked, this, [this] { LocalizarClick(); });
    ui::connectGuarded(m_acLocalizar, &QAction::triggered, this, [this] { LocalizarClick(); });
    ui::connectGuarded(m_acOK, &QAction::triggered, this, [this] { accept(); });
    ui::connectGuarded(m_acCancela, &QAction::triggered, this, [this] { reject(); });
    ui::connectGuarded(grdResultado, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
}

TF_CEP::~TF_CEP() = default;

void TF_CEP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_CEP::Inicializa()
{
    Dados = TDadosCEP{};
}

int TF_CEP::Consulta(const QString &pCEP)
{
    QString codigo = pCEP;
    if (codigo.size() == 9 && codigo.at(5) == QLatin1Char('-'))
        codigo.remove(5, 1);
    try {
        Inicializa();
        const cep::ConfiguracaoServico config = cep::ConfiguracaoServico::carrega();
        const cep::DadosSessao sessao = cep::DadosSessao::le();
        const cep::ServicoCep servico(config);
        const QList<cep::CepStruct> linhas =
            servico.ConsultaCep(cep::hashAutenticacao(config, sessao.identificacao), codigo, sessao.info);
        if (linhas.isEmpty())
            return Desconhecido;
        const cep::CepStruct &linha = linhas.first();
        Dados.CodigoMunicipio = linha.cod_munic;
        Dados.CEP = comHifen(linha.cep);
        Dados.Endereco = linha.endereco;
        Dados.UF = linha.uf;
        Dados.Municipio = linha.nome_munic;
        Dados.Bairro = linha.bairro;
        SincronizaTabelas();
        return Resolvido;
    } catch (const ui::Cancelled &) {
        return Cancelado;
    } catch (...) {
        return Falha;
    }
}

void TF_CEP::SincronizaTabelas()
{
    db::Query cidade;
    cidade.setSql(QStringList{
        QStringLiteral("SELECT id_cidade FROM vorna_fin.cidade"),
        QStringLiteral(" WHERE uf = :UF AND descricao = :DESCRICAO"),
    });
    cidade.paramByName(QStringLiteral("UF")).setAsString(Dados.UF);
    cidade.paramByName(QStringLiteral("DESCRICAO")).setAsString(Dados.Municipio);

    db::Transaction transacao(cidade.database());
    cidade.open();
    if (!cidade.isEmpty()) {
        Dados.IDCidade = cidade.fieldByName(QStringLiteral("ID_CIDADE"))->asFloat();
        cidade.close();
    } else {
        cidade.close();
        // A municipality is created only with its national code.
        bool numero = false;
        const qlonglong ibge = Dados.CodigoMunicipio.trimmed().toLongLong(&numero);
        if (!numero)
            throw cep::CepServicoError(
                QStringLiteral("O serviço de CEP não informou o código do município de %1.").arg(Dados.Municipio));
        Dados.IDCidade = host::ProximoSequencial(QStringLiteral("VORNA_FIN.SQ_CIDADE"));
        db::Query insere;
        insere.setSql(QStringList{
            QStringLiteral("INSERT INTO vorna_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)"),
            QStringLiteral("VALUES (:ID_CIDADE, :CODIGO, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)"),
        });
        insere.paramByName(QStringLiteral("ID_CIDADE")).setValue(Dados.IDCidade);
        insere.paramByName(QStringLiteral("CODIGO")).setValue(Dados.IDCidade);
        insere.paramByName(QStringLiteral("DESCRICAO")).setAsString(Dados.Municipio);
        insere.paramByName(QStringLiteral("UF")).setAsString(Dados.UF);
        insere.paramByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).setValue(ibge);
        insere.execSql();
    }

    db::Query existe;
    existe.setSql(QStringLiteral("SELECT cep FROM vorna_fin.cep WHERE cep = :CEP"));
    existe.paramByName(QStringLiteral("CEP")).setAsString(Dados.CEP);
    existe.open();
    const bool jaExiste = !existe.isEmpty();
    existe.close();
    if (!jaExiste) {
        db::Query insere;
        insere.setSql(QStringList{
            QStringLiteral("INSERT INTO vorna_fin.cep (cep, logradouro, codigo_cidade, bairro)"),
            QStringLiteral("VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)"),
        });
        insere.paramByName(QStringLiteral("CEP")).setAsString(Dados.CEP);
        insere.paramByName(QStringLiteral("LOGRADOURO")).setAsString(Dados.Endereco);
        insere.paramByName(QStringLiteral("CODIGO_CIDADE")).setValue(Dados.IDCidade);
        insere.paramByName(QStringLiteral("BAIRRO")).setAsString(Dados.Bairro);
        insere.execSql();
    }
    transacao.commit();
}

void TF_CEP::LocalizarClick()
{
    const cep::ConfiguracaoServico config = cep::ConfiguracaoServico::carrega();
    const cep::DadosSessao sessao = cep::DadosSessao::le();
    const cep::ServicoCep servico(config);
    const QList<cep::CepStruct> linhas =
        servico.ConsultaEndereco(cep::hashAutenticacao(config, sessao.identificacao), edtEndereco->text(),
                                 edtBairro->text(), edtMunicipio->text(), edtUF->text(), edtLimite->value(),
                                 sessao.info);
    CDS->emptyTable();
    for (const cep::CepStruct &linha : linhas) {
        CDS->append();
        CDS->fieldByName(QStringLiteral("Cep"))->setAsString(comHifen(linha.cep));
        CDS->fieldByName(QStringLiteral("Endereco"))->setAsString(linha.endereco);
        CDS->fieldByName(QStringLiteral("Bairro"))->setAsString(linha.bairro);
        CDS->fieldByName(QStringLiteral("Municipio"))->setAsString(linha.nome_munic);
        CDS->fieldByName(QStringLiteral("Uf"))->setAsString(linha.uf);
        CDS->post();
    }
    CDS->first();
    grdResultado->setFocus(Qt::OtherFocusReason);
}

int TF_CEP::Pesquisa()
{
    if (exec() != QDialog::Accepted)
        return Cancelado;
    const QString escolhido = CDS->isEmpty() ? QString() : CDS->fieldByName(QStringLiteral("Cep"))->asString();
    return Consulta(escolhido);
}
