// Saving a property that another session holds: the save ends after the lock timeout, or when
// the clerk presses "Cancelar" in the wait dialog, with a clear message; the row stays in edit
// with what the clerk typed, nothing is written, and the same save goes through once the
// other session lets the row go.
#include "PropertyListFixture.h"

#include "ui/WaitDialog.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace propertylist {
namespace {

using namespace std::chrono_literals;

class LockWaitTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        showList();
        chooseRancher(QStringLiteral("25"));
        gotoProperty(39);
        originalName = scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 39");
        other = testDb->connect();
        ASSERT_TRUE(holds("BEGIN"));
        ASSERT_TRUE(holds("SELECT 1 FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 39 FOR UPDATE"));
    }
    void TearDown() override
    {
        PQfinish(other);
        PropertyListTest::TearDown();
    }

    bool holds(const char *sql)
    {
        PGresult *result = PQexec(other, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        return ok;
    }

    // The wait dialog when it is shown.
    static QDialog *shownWaitDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("F_AguardaBanco") && widget->isVisible())
                return qobject_cast<QDialog *>(widget);
        }
        return nullptr;
    }

    PGconn *other = nullptr;
    std::string originalName;
};

TEST_F(LockWaitTest, ASaveOnAHeldRowEndsClearlyAndKeepsTheRowInEdit)
{
    struct Case {
        const char *name;
        db::StatementLimits limits;
        bool pressCancel;
        QString told;
    } cases[] = {
        {"lock timeout", {400, 30000}, false,
         QStringLiteral("O registro está em uso por outro usuário. Tente novamente em instantes.")},
        {"Cancelar in the wait dialog", {0, 0}, true, QStringLiteral("A operação foi cancelada.")},
    };
    ui::WaitDialog waitDialog;
    waitDialog.setThreshold(200ms);
    ui::WaitDialogInstaller installed(waitDialog);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        database->setStatementLimits(c.limits);
        errors.clear();
        db::Query &row = *form->MainTable;
        row.edit();
        row.fieldByName(QStringLiteral("Nome"))->setAsString(QStringLiteral("FAZENDA EM DISPUTA"));

        // The dialog, found among the windows as the clerk sees it, and its button pressed.
        QString dialogText;
        bool otherWindowsBlocked = false;
        QTimer presser;
        presser.setInterval(20);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            QDialog *dialog = shownWaitDialog();
            if (!dialog || !c.pressCancel)
                return;
            presser.stop();
            dialogText = dialog->findChild<QLabel *>()->text();
            otherWindowsBlocked = QApplication::activeModalWidget() == dialog
                && dialog->windowModality() == Qt::ApplicationModal;
            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("B_Cancelar"));
            ASSERT_TRUE(cancel);
            EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
            cancel->click();
        });
        presser.start();
        EXPECT_FALSE(save());
        presser.stop();
        if (c.pressCancel) {
            EXPECT_EQ(dialogText, QStringLiteral("Aguardando o banco de dados..."));
            EXPECT_TRUE(otherWindowsBlocked);
        }
        EXPECT_FALSE(shownWaitDialog());

        // The message the error form shows, worded by the server.
        ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(database->callProcedure(QStringLiteral("VORNA.PKG_ERRO.MENSAGEM_ERRO"), {errors.front()}).toString(),
                  c.told)
            << errors.front().toStdString();
        EXPECT_EQ(row.state(), db::DataSetState::Edit);
        EXPECT_EQ(row.fieldByName(QStringLiteral("Nome"))->asString(), QStringLiteral("FAZENDA EM DISPUTA"));
        EXPECT_EQ(scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 39"), originalName);
        EXPECT_FALSE(database->inTransaction());
    }

    // Once the other session lets go, the row as the clerk left it is saved.
    ASSERT_TRUE(holds("ROLLBACK"));
    EXPECT_TRUE(save()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 39"),
              "FAZENDA EM DISPUTA");
}

} // namespace
} // namespace propertylist
