// The record form saving and deleting while the host has a transaction of its own open on the
// connection it lent (the register shown without waiting): the form's work is all or nothing
// inside that transaction, and only the host ends it.
#include "FormsSupport.h"

#include "db/DataSource.h"
#include "db/UpdateSql.h"
#include "forms/TF_DetailGrid5.h"

#include <stdexcept>

namespace {

using formstest::FormsDb;

class HostTransaction : public FormsDb {
protected:
    // A statement of the host's, on its own connection.
    void host(const char *sql)
    {
        PGresult *result = PQexec(handle, sql);
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << sql << ": " << PQresultErrorMessage(result);
        PQclear(result);
    }
    // The table's rows as "id:nome", as the host sees them inside its transaction.
    std::string hostSees()
    {
        PGresult *result = PQexec(handle, kRows);
        const std::string rows = PQresultStatus(result) == PGRES_TUPLES_OK ? PQgetvalue(result, 0, 0) : "(erro)";
        PQclear(result);
        return rows;
    }
    // The same, committed, as any other connection sees them.
    std::string saved() const { return scalar(kRows); }

    static constexpr const char *kRows =
        "SELECT string_agg(id || ':' || nome, ' ' ORDER BY id) FROM public.registro_teste";
};

TEST_F(HostTransaction, SavingAndDeletingLeaveTheHostsTransactionToTheHost)
{
    enum class Action { Save, Delete };
    const struct {
        const char *name;
        Action action;
        int id;
        const char *nome;     // the value saved
        bool refused;
        const char *hostSees; // inside the host's transaction, after the action
        const char *hostEnds;
        const char *saved;    // committed once the host has ended its transaction
    } cases[] = {
        {"saved, then the host rolls back everything", Action::Save, 1, "NOVO", false,
         "1:NOVO 2:ALFA 3:GAMA 50:DO HOST", "ROLLBACK", "1:BETA 2:ALFA 3:GAMA"},
        {"saved, then the host commits everything", Action::Save, 1, "NOVO", false,
         "1:NOVO 2:ALFA 3:GAMA 50:DO HOST", "COMMIT", "1:NOVO 2:ALFA 3:GAMA 50:DO HOST"},
        {"save refused, the host's work stays", Action::Save, 1, "PROIBIDO", true,
         "1:BETA 2:ALFA 3:GAMA 50:DO HOST", "COMMIT", "1:BETA 2:ALFA 3:GAMA 50:DO HOST"},
        {"deleted, then the host rolls back everything", Action::Delete, 3, nullptr, false,
         "1:BETA 2:ALFA 50:DO HOST", "ROLLBACK", "1:BETA 2:ALFA 3:GAMA"},
        {"delete refused (the row has children), the host's work stays", Action::Delete, 2, nullptr, true,
         "1:BETA 2:ALFA 3:GAMA 50:DO HOST", "COMMIT", "1:BETA 2:ALFA 3:GAMA 50:DO HOST"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testDb->exec("DELETE FROM public.registro_teste WHERE id = 50; "
                     "UPDATE public.registro_teste SET nome = 'BETA' WHERE id = 1");

        db::Query list;
        db::UpdateSql statements;
        list.sql() << QStringLiteral("SELECT id, nome FROM public.registro_teste ORDER BY id");
        statements.modifySql() << QStringLiteral("UPDATE public.registro_teste SET nome = :nome WHERE id = :OLD_id");
        statements.deleteSql() << QStringLiteral("DELETE FROM public.registro_teste WHERE id = :OLD_id");
        list.setCachedUpdates(true);
        list.setUpdateObject(&statements);
        list.open();
        ASSERT_TRUE(list.locate(QStringLiteral("id"), c.id));
        TF_DetailGrid5 form;
        int hooks = 0;
        form.OnCommit = [&](bool) { ++hooks; };

        host("BEGIN");
        host("INSERT INTO public.registro_teste VALUES (50, 'DO HOST', NULL)");
        try {
            if (c.action == Action::Save) {
                form.MainTable = &list;
                form.Altera();
                list.fieldByName(QStringLiteral("nome"))->setAsString(QString::fromLatin1(c.nome));
                form.Grava();
            } else {
                form.ExcluiRegistro(list, false, ui::MsgButton::Yes);
            }
            EXPECT_FALSE(c.refused);
        } catch (const db::DatabaseError &e) {
            EXPECT_TRUE(c.refused) << e.technicalText().toStdString();
        }
        EXPECT_EQ(hooks, c.refused ? 0 : 1);
        // The host's transaction is open and usable, with the host's row and the form's work.
        EXPECT_EQ(PQtransactionStatus(handle), PQTRANS_INTRANS);
        EXPECT_EQ(hostSees(), c.hostSees);
        host(c.hostEnds);
        EXPECT_EQ(saved(), c.saved);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
