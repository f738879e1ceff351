#include "search/TF_PesquisaGlobal5.h"

#include "db/Field.h"
#include "db/Query.h"
#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

namespace {

bool isRowId(const QString &name)
{
    return name.toUpper() == QLatin1String("ROWID");
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : SearchFormBase({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                      QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                      QStringLiteral(">="), QStringLiteral("<>")},
                     parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    Panel_ToolBar->toolBar()->addDivider(QStringLiteral("ToolButton3"));
    B_Localiza = Panel_ToolBar->toolBar()->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                                     QStringLiteral("Localiza um registro"), ui::Glyph::Find);
    B_Localiza->setEnabled(false);
    resize(540, 438);

    menuKeys()->setPopupMenu(Word_Search, PopupMenu2);

    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this] {
        B_LocalizaClick();
        DBGrid1->setFocus();
    });
    ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    Query->afterOpen = [this](db::DataSet &) { QueryAfterOpen(); };
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    Query->afterOpen = nullptr;
    if (F_PesquisaGlobal5 == this)
        F_PesquisaGlobal5 = nullptr;
}

void TF_PesquisaGlobal5::Word_SearchChange(const QString &text)
{
    B_Localiza->setEnabled(!text.isEmpty());
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // Hidden as a field too, so that the grid leaves it out whenever it rebuilds its columns.
    for (db::Field *field : Query->fields()) {
        if (isRowId(field->fieldName()))
            field->setVisible(false);
    }
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
        ui::GridColumn &column = DBGrid1->column(c);
        if (isRowId(column.fieldName) && column.visible) {
            column.visible = false;
            DBGrid1->columnChanged(c);
        }
    }
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    setStatement(SQL, OrderField);
    Query->open();
    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        showSearchPanel(true);
        fillFieldList(DefaultField);
        int rowId = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (isRowId(ComboBox1->itemText(i)))
                rowId = i;
        }
        if (rowId >= 0) {
            // The default field was counted with ROWID in the list; a ROWID chosen as the
            // default leaves no field chosen.
            const bool chosen = ComboBox1->currentIndex() == rowId;
            ComboBox1->removeItem(rowId);
            if (chosen)
                ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // The list opens whole: a text kept from the last use would stand over rows it did not
        // narrow.
        Word_Search->clear();
        Tag = 1;
    } else {
        B_Localiza->setVisible(false);
        showSearchPanel(false);
        Tag = 0;
    }
    return runModal(ResultField);
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    applySearch();
    // One row alone is the answer; two or more leave the choice to the user, on the first.
    acceptSingleRow();
}
