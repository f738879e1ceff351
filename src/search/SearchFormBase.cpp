#include "search/SearchFormBase.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"
#include "search/DialogLook.h"
#include "ui/ActionGuard.h"
#include "ui/OrderByClause.h"
#include "ui/ToolBarStyle.h"
#include "ui/WaitCursor.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace search {

QAction *addMenuItem(QMenu *menu, const char *objectName, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, menu);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcut(shortcut);
    // Only PopupMenuKeys runs the item from the keyboard.
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    return action;
}

SearchFormBase::SearchFormBase(const QStringList &operators, QWidget *parent)
    : QDialog(parent),
      Query(new db::Query(this)),
      DataSource1(new db::DataSource(Query, this)),
      Panel_ToolBar(new ui::ToolBarPanel(this)),
      B_OK(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(),
                                                ui::Glyph::None)),
      B_Cancela(Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                                    QString(), ui::Glyph::Cancel)),
      Panel1(new QFrame(this)),
      ComboBox1(new QComboBox(Panel1)),
      ComboBox2(new QComboBox(Panel1)),
      Word_Search(new QLineEdit(Panel1)),
      RadioMaiuscula(new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1)),
      RadioMinuscula(new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1)),
      RadioIdentico(new QRadioButton(QStringLiteral("&Idêntico"), Panel1)),
      DBGrid1(new ui::DBGrid(this)),
      PopupMenu1(new QMenu(this)),
      Pesquisar1(addMenuItem(PopupMenu1, "Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3))),
      OK1(nullptr),
      Cancela1(nullptr),
      PopupMenu2(new QMenu(this)),
      Localizar1(addMenuItem(PopupMenu2, "Localizar1", QStringLiteral("Localizar"), QKeySequence(Qt::Key_Enter))),
      m_panelLayout(new QHBoxLayout(Panel1)),
      m_menuKeys(new PopupMenuKeys(this))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    Query->setObjectName(QStringLiteral("Query"));
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setAutoEdit(false);
    B_OK->setIcon(okGlyph());

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addSeparator();
    OK1 = addMenuItem(PopupMenu1, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Enter));
    Cancela1 = addMenuItem(PopupMenu1, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operators);
    ComboBox2->setMinimumWidth(90);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioMaiuscula->setChecked(true);

    m_panelLayout->setContentsMargins(6, 4, 6, 4);
    m_panelLayout->setSpacing(6);
    m_panelLayout->addWidget(ComboBox1);
    m_panelLayout->addWidget(ComboBox2);
    m_panelLayout->addWidget(Word_Search, 1);
    auto *radios = new QVBoxLayout;
    radios->setSpacing(0);
    radios->setContentsMargins(0, 0, 0, 0);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    m_panelLayout->addLayout(radios);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    DBGrid1->setShowGrid(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    m_menuKeys->setPopupMenu(this, PopupMenu1);
    m_menuKeys->setPopupMenu(DBGrid1, PopupMenu1);

    ui::connectGuarded(B_OK, &QAbstractButton::clicked, this, &SearchFormBase::B_OKClick);
    ui::connectGuarded(B_Cancela, &QAbstractButton::clicked, this, &SearchFormBase::B_CancelaClick);
    ui::connectGuarded(OK1, &QAction::triggered, this, &SearchFormBase::B_OKClick);
    ui::connectGuarded(Cancela1, &QAction::triggered, this, &SearchFormBase::B_CancelaClick);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &SearchFormBase::B_OKClick);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this, &SearchFormBase::DBGrid1TitleClick);
}

SearchFormBase::~SearchFormBase()
{
    // The grid lets go of the query before the query goes.
    DBGrid1->setDataSource(nullptr);
}

QString SearchFormBase::Predicado(const QString &operador, const QString &valor) const
{
    return predicado(operador, valor, backslashEscapes(*Query));
}

void SearchFormBase::B_OKClick()
{
    done(QDialog::Accepted);
}

void SearchFormBase::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void SearchFormBase::setStatement(const QString &sql, const QString &orderField)
{
    Query->close();
    // A new statement: no title shows an order until one is clicked.
    DBGrid1->setColumnSort(-1, ui::ColumnSort::None);
    db::SqlLines &lines = Query->sql();
    lines.beginUpdate();
    lines.clear();
    lines.add(QString::fromLatin1(SelectLine));
    lines.add(sql);
    lines.add(QString::fromLatin1(CloseLine));
    lines.add(QString::fromLatin1(ui::WhereMarker));
    lines.add(QString::fromLatin1(ui::OrderByMarker));
    if (!orderField.isEmpty())
        lines.add(QStringLiteral("ORDER BY ") + ui::quotedIdentifier(trimBlanks(orderField)));
    lines.endUpdate();
}

void SearchFormBase::showSearchPanel(bool visible)
{
    Panel1->setVisible(visible);
    Pesquisar1->setEnabled(visible);
}

void SearchFormBase::fillFieldList(int defaultField)
{
    ComboBox1->clear();
    ComboBox1->addItems(Query->fieldNames());
    ComboBox1->setCurrentIndex(defaultField - 1);
}

QVariant SearchFormBase::runModal(int resultField)
{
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
    const bool accepted = exec() == QDialog::Accepted;
    if (!accepted || !Query->active() || Query->isEmpty())
        return QVariant();
    return Query->field(resultField - 1)->value();
}

CaseMode SearchFormBase::caseMode() const
{
    if (RadioMaiuscula->isChecked())
        return CaseMode::Upper;
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    return CaseMode::Identical;
}

void SearchFormBase::applySearch(bool openQuery)
{
    ui::WaitCursor wait;
    const QString whereMarker = QString::fromLatin1(ui::WhereMarker);
    const QString orderMarker = QString::fromLatin1(ui::OrderByMarker);
    db::SqlLines &lines = Query->sql();
    const qsizetype w = std::max<qsizetype>(0, lines.lastIndexContaining(whereMarker));
    const qsizetype o = std::max<qsizetype>(0, lines.lastIndexContaining(orderMarker));

    const CaseMode mode = caseMode();
    const QString fieldName = ComboBox1->currentText();
    const QString operador = ComboBox2->currentText();
    const db::Field *field = Query->findField(fieldName);
    const bool like = isLikeOperator(operador);
    // A date is compared as a date with what the user typed, read as dates are written.
    const QString comparison = isDateField(field) && !like
        ? datePredicado(operador, Word_Search->text(), *field, backslashEscapes(*Query))
        : Predicado(operador, caseValue(Word_Search->text(), mode));
    const QString condition = QStringLiteral("WHERE ") + columnExpression(fieldName, field, mode, like)
        + QLatin1Char(' ') + comparison;

    lines.beginUpdate();
    for (qsizetype i = 0; i < o - w; ++i)
        lines.removeAt(w);
    lines.insert(w, whereMarker);
    lines.insert(w + 1, condition);
    lines.endUpdate();
    if (openQuery)
        Query->open();
}

bool SearchFormBase::acceptSingleRow()
{
    if (Query->isEmpty())
        return false;
    Query->first();
    Query->next();
    const bool single = Query->eof();
    Query->first();
    if (single)
        B_OKClick();
    return single;
}

void SearchFormBase::DBGrid1TitleClick(ui::GridColumn &column)
{
    ui::WaitCursor wait;
    const int indice = DBGrid1->indexOf(column);
    const QString orderMarker = QString::fromLatin1(ui::OrderByMarker);
    db::SqlLines &lines = Query->sql();
    const qsizetype o = std::max<qsizetype>(0, lines.lastIndexContaining(orderMarker));
    lines.beginUpdate();
    lines.removeFrom(o);
    lines.add(orderMarker);
    lines.add(QStringLiteral("ORDER BY ") + ui::quotedIdentifier(column.fieldName));
    lines.endUpdate();
    Query->open();
    // The title shows the order the list now has.
    DBGrid1->setColumnSort(indice, ui::ColumnSort::Ascending);
}

void SearchFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        // At its design position, unless the user placed it before.
        m_placed = true;
        ui::placeWindow(this, ui::WindowPlacement::AsIs, ui::WindowSize::Sizeable);
    }
    ui::guarded([this] { FormShow(); });
}

} // namespace search
