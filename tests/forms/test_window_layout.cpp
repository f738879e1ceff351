// The user's window layout kept from one session to the next: a list's place, size and
// column widths, and a fixed dialog's place.
#include "FormsSupport.h"

#include "forms/TF_EntryGrid5.h"
#include "forms/TF_Global_Form5.h"
#include "ui/data/DBGrid.h"

#include <QDialog>
#include <QHeaderView>
#include <QVBoxLayout>

#include <memory>

namespace {

using formstest::FormsDb;

class ListaDeTeste : public TF_EntryGrid5 {
public:
    ListaDeTeste()
    {
        setObjectName(QStringLiteral("F_ListaDeTeste"));
        MainTable->sql() << QStringLiteral("SELECT ID \"Código\", NOME \"Nome\" FROM public.registro_teste")
                         << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("/* Clausula ORDER BY */");
        DBGrid1 = new ui::DBGrid(clientArea());
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setDataSource(DS_MainTable);
        DBGrid1->setColumns({{.fieldName = QStringLiteral("Código"), .title = QStringLiteral("Código"), .width = 70},
                             {.fieldName = QStringLiteral("Nome"), .title = QStringLiteral("Nome"), .width = 150}});
        (new QVBoxLayout(clientArea()))->addWidget(DBGrid1);
        resize(500, 300);
        // A window the list owns, with a grid of the same name: its layout is its own.
        auto *owned = new QDialog(this);
        auto *other = new ui::DBGrid(owned);
        other->setObjectName(QStringLiteral("DBGrid1"));
        other->setColumns({{.fieldName = QStringLiteral("Outro"), .width = 80}});
    }
    ui::DBGrid *DBGrid1;
};

class DialogoDeTeste : public TF_Global_Form5 {
public:
    DialogoDeTeste()
    {
        setObjectName(QStringLiteral("F_DialogoDeTeste"));
        resize(320, 200);
    }
};

// A session: the window is created, shown, used and closed.
template <typename Window>
std::unique_ptr<Window> shown()
{
    auto window = std::make_unique<Window>();
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

TEST_F(FormsDb, TheListComesBackWhereAndAsTheUserLeftIt)
{
    {
        auto lista = shown<ListaDeTeste>();
        lista->setGeometry(40, 30, 620, 380);
        // The user drags the first column's edge.
        lista->DBGrid1->horizontalHeader()->resizeSection(0, 95);
        lista->close();
    }
    auto lista = shown<ListaDeTeste>();
    EXPECT_EQ(lista->geometry(), QRect(40, 30, 620, 380));
    EXPECT_EQ(lista->DBGrid1->column(0).width, 95);
    EXPECT_EQ(lista->DBGrid1->horizontalHeader()->sectionSize(0), 95);
    // The other column keeps the form's width; as the last one it reaches the grid's edge.
    EXPECT_EQ(lista->DBGrid1->column(1).width, 150);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST(WindowLayout, AFixedDialogComesBackWhereTheUserLeftIt)
{
    QSize designed;
    {
        auto dialogo = shown<DialogoDeTeste>();
        designed = dialogo->size();
        dialogo->move(25, 35);
        dialogo->close();
    }
    auto dialogo = shown<DialogoDeTeste>();
    EXPECT_EQ(dialogo->pos(), QPoint(25, 35));
    EXPECT_EQ(dialogo->size(), designed);
}

} // namespace
