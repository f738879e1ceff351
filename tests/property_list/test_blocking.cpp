// Blocking and unblocking a property: the permission, the reason, the history row with the
// user the server records, the button's caption and the red row; events of the same moment.
#include "PropertyListFixture.h"

#include <QColor>

namespace propertylist {
namespace {

class BlockingTest : public PropertyListTest {
protected:
    void SetUp() override
    {
        PropertyListTest::SetUp();
        showList();
        // Rancher 5: property 3 (unblocked after a block) and property 40 (no history).
        chooseRancher(QStringLiteral("5"));
        ASSERT_EQ(keys().size(), 2u);
    }

    // The text colour of the grid's row of the current property.
    QColor rowColour()
    {
        const QModelIndex index =
            form->DBGrid1->model()->index(form->MainTable->currentRow(), form->DBGrid1->columnOfField(QStringLiteral("Nome")));
        return form->DBGrid1->model()->data(index, Qt::ForegroundRole).value<QColor>();
    }

    int historyRows(int property)
    {
        return count("SELECT count(*) FROM vorna_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = "
                     + std::to_string(property));
    }

    // Blocks or unblocks the current property with the reason.
    void press(const QString &reason)
    {
        dialogs.answerInput(reason, QStringLiteral("Motivo: "));
        form->B_Bloquear->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(BlockingTest, WithoutPermissionNothingIsRecorded)
{
    for (const char *setUp : {"UPDATE vorna_rh.funcionario SET permite_bloquear_propriedade = 0 WHERE username = "
                              "'postgres'",
                              "DELETE FROM vorna_rh.funcionario WHERE username = 'postgres'"}) {
        SCOPED_TRACE(setUp);
        testDb->exec(setUp);
        gotoProperty(40);
        const std::size_t calls = dialogs.calls().size();
        dialogs.answerMessage(ui::MsgButton::OK,
                              QStringLiteral("Atenção! Você não tem permissão para Bloquear/Desbloquear Propriedade Rural."));
        form->B_Bloquear->click();
        ASSERT_EQ(dialogs.calls().size(), calls + 1);
        EXPECT_EQ(dialogs.calls().back().type, ui::MsgType::Warning);
        EXPECT_EQ(dialogs.calls().back().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(historyRows(40), 0);
        EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Bloquear"));
    }
}

TEST_F(BlockingTest, CancellingTheReasonRecordsNothing)
{
    gotoProperty(40);
    dialogs.cancelInput(QStringLiteral("Motivo: "));
    form->B_Bloquear->click();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls().at(0).caption, QStringLiteral("Motivo"));
    EXPECT_EQ(historyRows(40), 0);
    EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Bloquear"));
}

TEST_F(BlockingTest, BlockAndUnblock)
{
    gotoProperty(40);
    EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Bloquear"));
    EXPECT_EQ(rowColour(), QColor(Qt::black));

    press(QStringLiteral("CERCA D'ÁGUA ROMPIDA"));
    EXPECT_EQ(scalar("SELECT concat_ws('|', tipo, motivo, usuario) FROM vorna_pec.historico_bloqueio_propriedade "
                     "WHERE id_propriedade_rural = 40"),
              "B|CERCA D'ÁGUA ROMPIDA|postgres");
    EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Desbloquear"));
    EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString(), QStringLiteral("B"));
    EXPECT_EQ(rowColour(), QColor(Qt::red));
    // The situation is no column: nothing is left to write, and the list is not in edit.
    EXPECT_EQ(form->MainTable->state(), db::DataSetState::Browse);
    EXPECT_FALSE(form->MainTable->updatesPending());
    // The history shows the row as the server wrote it.
    ASSERT_EQ(form->Q_HistoricoBloqueioPropriedade->recordCount(), 1);
    EXPECT_EQ(form->Q_HistoricoBloqueioPropriedade->fieldByName(QStringLiteral("USUARIO"))->asString(),
              QStringLiteral("postgres"));
    EXPECT_EQ(form->Q_HistoricoBloqueioPropriedade->fieldByName(QStringLiteral("Descricao_Tipo"))->asString(),
              QStringLiteral("Bloqueada"));

    // An empty reason is accepted.
    press(QString());
    EXPECT_EQ(historyRows(40), 2);
    EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Bloquear"));
    EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString(), QStringLiteral("D"));
    EXPECT_EQ(rowColour(), QColor(Qt::black));
    EXPECT_EQ(form->Q_HistoricoBloqueioPropriedade->fieldByName(QStringLiteral("TIPO"))->asString(), QStringLiteral("D"));

    // Listed again, the situation comes from the server.
    form->B_LocalizaClick();
    gotoProperty(40);
    EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString(), QStringLiteral("D"));
}

// Events of the same moment: the greater sequence number is the later one, for the list's
// situation, the latest type and the history's order alike.
TEST_F(BlockingTest, SameMomentEventsFollowTheSequenceNumber)
{
    // Property 40: a block and then an unblock in the same second; property 3 keeps its
    // history, and property 13 (rancher 25) has an unblock and then a block of one moment.
    testDb->exec("INSERT INTO vorna_pec.historico_bloqueio_propriedade "
                 "(sequencial_historico_bloqueio, data, motivo, tipo, id_propriedade_rural, usuario) VALUES "
                 "(1001, '2025-03-01 10:00:00', 'A', 'B', 40, 'x'), (1002, '2025-03-01 10:00:00', 'B', 'D', 40, 'x')");
    form->B_LocalizaClick();
    gotoProperty(40);
    EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString(), QStringLiteral("D"));
    EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Bloquear"));

    form->Edit1->setFocus(Qt::MouseFocusReason);
    chooseRancher(QStringLiteral("25"));
    gotoProperty(13);
    EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString(), QStringLiteral("B"));
    EXPECT_EQ(form->B_Bloquear->text(), QStringLiteral("&Desbloquear"));
    EXPECT_EQ(rowColour(), QColor(Qt::red));

    std::vector<int> order;
    db::Query &history = *form->Q_HistoricoBloqueioPropriedade;
    for (history.first(); !history.eof(); history.next())
        order.push_back(history.fieldByName(QStringLiteral("SEQUENCIAL_HISTORICO_BLOQUEIO"))->asInteger());
    EXPECT_EQ(order, (std::vector<int>{5, 4, 3}));

    // The latest type, as the block button reads it.
    for (const auto &[property, type] : {std::pair{13, "B"}, std::pair{40, "D"}}) {
        db::Query &latest = *form->Q_VerificaBloqueio;
        latest.close();
        latest.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).setAsFloat(property);
        latest.open();
        EXPECT_EQ(latest.fieldByName(QStringLiteral("TIPO"))->asString(), QString::fromLatin1(type)) << property;
    }

    // Unblocking the blocked one.
    press(QStringLiteral("REGULARIZADA"));
    EXPECT_EQ(form->MainTable->fieldByName(QStringLiteral("Situacao_Bloqueio"))->asString(), QStringLiteral("D"));
    EXPECT_EQ(history.fieldByName(QStringLiteral("MOTIVO"))->asString(), QStringLiteral("REGULARIZADA"));
}

TEST_F(BlockingTest, EmptyListHasNothingToBlock)
{
    chooseRancher(QStringLiteral("59"));  // a rancher without properties
    ASSERT_TRUE(form->MainTable->isEmpty());
    EXPECT_FALSE(form->B_Bloquear->isEnabled());
}

} // namespace
} // namespace propertylist
