#include "search/TF_PesquisaGlobal2.h"

#include "db/Query.h"

#include "search/SearchDialogs.h"
#include "ui/ActionGuard.h"
#include "ui/WindowLayout.h"
#include "ui/data/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : SearchFormBase({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                      QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                      QStringLiteral(">="), QStringLiteral("<>")},
                     parent),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    B_Pesquisa->setDefault(false);
    panelLayout()->insertWidget(3, B_Pesquisa);
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    Localizar1->setText(QStringLiteral("&Localizar"));
    resize(705, 440);

    menuKeys()->setPopupMenu(Panel1, PopupMenu2);

    ui::connectGuarded(B_Pesquisa, &QAbstractButton::clicked, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this] {
        B_PesquisaClick();
        DBGrid1->setFocus();
    });
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2()
{
    if (F_PesquisaGlobal2 == this)
        F_PesquisaGlobal2 = nullptr;
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    setStatement(SQL);
    Query->open();
    if (Style == pgWordSearch) {
        showSearchPanel(true);
        fillFieldList(DefaultField);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        showSearchPanel(false);
    }
    // Centred on the screen, unless the user placed it before.
    ui::placeWindow(this, ui::WindowPlacement::Centred, ui::WindowSize::Sizeable);
    return runModal(ResultField);
}

void TF_PesquisaGlobal2::FormShow()
{
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    applySearch();
}
