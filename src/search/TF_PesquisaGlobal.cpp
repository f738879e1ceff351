#include "search/TF_PesquisaGlobal.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"
#include "search/DialogLook.h"
#include "search/OrdenaPorColuna.h"
#include "search/PopupMenuKeys.h"
#include "search/SearchDialogs.h"
#include "search/SearchFormBase.h"
#include "search/SearchSql.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : QDialog(parent),
      Query(new db::Query(this)),
      DataSource1(new db::DataSource(Query, this)),
      Panel_ToolBar(new ui::ToolBarPanel(this)),
      B_OK(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(),
                                                ui::Glyph::None)),
      B_Cancela(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                                    QString(), ui::Glyph::Cancel)),
      Panel1(new QFrame(this)),
      Label1(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1)),
      RadioButton1(new QRadioButton(QStringLiteral("Conteúdo"), Panel1)),
      RadioButton2(new QRadioButton(QStringLiteral("Iniciado por"), Panel1)),
      RadioButton3(new QRadioButton(QStringLiteral("Finalizado por"), Panel1)),
      Word_Search(new QLineEdit(Panel1)),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1)),
      DBGrid1(new ui::DBGrid(this)),
      PopupMenu1(new QMenu(this)),
      Pesquisar1(search::addMenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Pesquisar"),
                                     QKeySequence(Qt::Key_F3))),
      OK1(nullptr),
      Cancela1(nullptr),
      PopupMenu2(new QMenu(this)),
      Pesquisar2(search::addMenuItem(PopupMenu2, "Pesquisar2", QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_Enter))),
      m_menuKeys(new search::PopupMenuKeys(this))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setAutoEdit(false);
    B_OK->setIcon(search::okGlyph());

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addSeparator();
    OK1 = search::addMenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Enter));
    Cancela1 = search::addMenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont radioFont(QStringLiteral("Times New Roman"));
    radioFont.setItalic(true);
    const struct {
        QRadioButton *button;
        const char *name;
        QString hint;
    } radios[] = {
        {RadioButton1, "RadioButton1", QStringLiteral("Considera o conteúdo do campo para executar a pesquisa")},
        {RadioButton2, "RadioButton2", QStringLiteral("Considera o início do campo para executar a pesquisa")},
        {RadioButton3, "RadioButton3", QStringLiteral("Considera o final do campo para executar a pesquisa")},
    };
    for (const auto &radio : radios) {
        radio.button->setObjectName(QString::fromLatin1(radio.name));
        radio.button->setToolTip(radio.hint);
        radio.button->setFont(radioFont);
    }
    RadioButton1->setChecked(true);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    B_Pesquisa->setDefault(false);

    auto *panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    panelLayout->addWidget(Label1, 0, 0);
    panelLayout->addWidget(RadioButton1, 0, 1);
    panelLayout->addWidget(RadioButton2, 0, 2);
    panelLayout->addWidget(RadioButton3, 0, 3);
    panelLayout->addWidget(Word_Search, 1, 0, 1, 3);
    panelLayout->addWidget(B_Pesquisa, 1, 3);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    resize(426, 336);

    m_menuKeys->setPopupMenu(DBGrid1, PopupMenu1);
    m_menuKeys->setPopupMenu(Panel1, PopupMenu2);

    ui::connectGuarded(B_OK, &QAbstractButton::clicked, this, &TF_PesquisaGlobal::B_OKClick);
    ui::connectGuarded(B_Cancela, &QAbstractButton::clicked, this, &TF_PesquisaGlobal::B_CancelaClick);
    ui::connectGuarded(B_Pesquisa, &QAbstractButton::clicked, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(OK1, &QAction::triggered, this, &TF_PesquisaGlobal::B_OKClick);
    ui::connectGuarded(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal::B_CancelaClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(Pesquisar2, &QAction::triggered, this, [this] {
        B_PesquisaClick();
        DBGrid1->setFocus();
    });
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal::B_OKClick);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this, &TF_PesquisaGlobal::DBGrid1TitleClick);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    DBGrid1->setDataSource(nullptr);
    if (F_PesquisaGlobal == this)
        F_PesquisaGlobal = nullptr;
}

void TF_PesquisaGlobal::B_OKClick()
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal::setSearchParam()
{
    const QString t = search::trimBlanks(Word_Search->text().toUpper());
    QString value;
    if (RadioButton1->isChecked())
        value = QLatin1Char('%') + t + QLatin1Char('%');
    else if (RadioButton2->isChecked())
        value = t + QLatin1Char('%');
    else
        value = QLatin1Char('%') + t;
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(value);
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    setSearchParam();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::GridColumn &column)
{
    OrdenaPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::guarded([this] { FormShow(); });
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->setVisible(true);
        Word_Search->setFocus();
        setSearchParam();
    } else {
        Panel1->setVisible(false);
    }
    Query->close();
    Query->open();
}

QVariant TF_PesquisaGlobal::Open()
{
    // Centred on the screen, unless the user placed it before.
    ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Sizeable);
    struct CloseQuery {
        db::Query *query;
        ~CloseQuery()
        {
            try {
                query->close();
            } catch (...) {
            }
        }
    } closeQuery{Query};
    if (exec() != QDialog::Accepted)
        return QVariant();
    const bool hasRow = Query->active() && !Query->isEmpty();
    Results.resize(Query->fieldCount());
    for (int i = 0; i < Query->fieldCount(); ++i)
        Results[i] = hasRow ? Query->field(i)->value() : QVariant();
    return hasRow ? Query->field(ResultField - 1)->value() : QVariant();
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > Results.size())
        throw std::out_of_range("GetResults: índice fora dos resultados da pesquisa.");
    return Results[index - 1];
}
