#include "cep/TF_CepCadastroDetalhe.h"

#include "db/DataSource.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBEdit.h"
#include "ui/data/DBText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0, 0, 128);

const QString kCodigoCidade = QStringLiteral("CODIGO_CIDADE");
const QString kCidade = QStringLiteral("CIDADE");

ui::DBEdit *edicao(QWidget *parent, const char *name, db::DataSource &source, const QString &field)
{
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(&source);
    edit->setDataField(field);
    return edit;
}

QLabel *rotulo(QWidget *parent, const char *name, QWidget *buddy)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

TF_CepCadastroDetalhe::TF_CepCadastroDetalhe(db::DataSource &DS_Cep, QWidget *parent)
    : TF_DetailGrid2(parent), m_cep(DS_Cep)
{
    setObjectName(QStringLiteral("F_CepCadastroDetalhe"));

    QWidget *area = clientArea();
    DBEdit1 = edicao(area, "DBEdit1", m_cep, QStringLiteral("CEP"));
    DBEdit2 = edicao(area, "DBEdit2", m_cep, QStringLiteral("LOGRADOURO"));
    DBEdit3 = edicao(area, "DBEdit3", m_cep, kCodigoCidade);
    DBEdit3->onExit = [this](QObject *sender) { DBEdit3Exit(sender); };
    DBEdit3->installEventFilter(this);

    b_cep = new QToolButton(area);
    b_cep->setObjectName(QStringLiteral("b_cep"));
    b_cep->setIcon(ui::glyphIcon(ui::Glyph::Search));
    b_cep->setAutoRaise(true);
    b_cep->setFocusPolicy(Qt::NoFocus);
    b_cep->setFixedSize(25, 23);
    ui::connectGuarded(b_cep, &QToolButton::clicked, this, [this] { b_cepClick(); });

    DBText1 = new ui::DBText(area);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(&m_cep);
    DBText1->setDataField(kCidade);
    QFont negrito = DBText1->font();
    negrito.setBold(true);
    DBText1->setFont(negrito);
    QPalette navy = DBText1->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    DBText1->setPalette(navy);

    Label1 = rotulo(area, "Label1", DBEdit1);
    Label2 = rotulo(area, "Label2", DBEdit2);
    Label3 = rotulo(area, "Label3", DBEdit3);

    DBEdit1->setMaximumWidth(DBEdit1->fontMetrics().horizontalAdvance(QStringLiteral("00000-0000")) + 16);
    DBEdit3->setMaximumWidth(DBEdit3->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 16);

    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(DBEdit1, 1, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(Label2, 2, 0, 1, 3);
    grid->addWidget(DBEdit2, 3, 0, 1, 3);
    grid->addWidget(Label3, 4, 0, 1, 3);
    auto *cidade = new QHBoxLayout;
    cidade->setSpacing(2);
    cidade->addWidget(DBEdit3);
    cidade->addWidget(b_cep);
    grid->addLayout(cidade, 5, 0);
    grid->addWidget(DBText1, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);

    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBEdit3);

    resize(535, 245);
    retranslateUi();
}

TF_CepCadastroDetalhe::~TF_CepCadastroDetalhe() = default;

void TF_CepCadastroDetalhe::retranslateUi()
{
    TF_DetailGrid2::retranslateUi();
    setWindowTitle(tr("Detalhes Cep"));
    Label1->setText(tr("Cep"));
    Label2->setText(tr("Logradouro"));
    Label3->setText(tr("Cidade"));
}

db::Query &TF_CepCadastroDetalhe::registro() const
{
    if (MainTable)
        return *MainTable;
    if (auto *query = qobject_cast<db::Query *>(m_cep.dataSet()))
        return *query;
    throw db::DatabaseError(QStringLiteral("O cadastro de CEP não está ligado a uma lista."));
}

void TF_CepCadastroDetalhe::FormShow(QObject *sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(sender);
}

void TF_CepCadastroDetalhe::b_cepClick()
{
    DBEdit3->setFocus(Qt::OtherFocusReason);
    if (!F_PesquisaGlobal2)
        throw db::DatabaseError(QStringLiteral("A pesquisa de municípios não está disponível."));
    const QVariant escolhido = F_PesquisaGlobal2->Open(
        QStringLiteral("select id_cidade \"Código\", descricao \"Descrição\", uf \"UF\" from vorna_fin.cidade"), 1, 2, 1,
        pgWordSearch);
    if (!escolhido.isValid() || escolhido.isNull())
        return;
    registro().fieldByName(kCodigoCidade)->setAsFloat(escolhido.toDouble());
    DBEdit3Exit(DBEdit3);
}

void TF_CepCadastroDetalhe::DBEdit3Exit(QObject *)
{
    db::Query &row = registro();
    const db::Field *codigo = row.fieldByName(kCodigoCidade);
    // No number names no municipality (the lookup compares the number as text).
    const QVariant nome = codigo->isNull()
        ? QVariant()
        : host::BuscaValor(QStringLiteral("VORNA_FIN.CIDADE"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("ID_CIDADE"), codigo->asString());
    row.fieldByName(kCidade)->setValue(nome.isNull() ? QVariant() : nome);
}

bool TF_CepCadastroDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBEdit3 && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            if (event->type() == QEvent::KeyPress)
                b_cep->click();
            else
                key->accept();
            return true;
        }
    }
    return TF_DetailGrid2::eventFilter(watched, event);
}
