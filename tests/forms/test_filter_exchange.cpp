// The list form's exchange with the filter dialog: the dialog starts from the criteria of
// the last accepted filter, a cancelled or failed filter leaves them alone, closing the list
// forgets them, and the dialog is released after every use.
#include "FiltroGlobal2StandIn.h"
#include "FormsSupport.h"

#include "db/MemTable.h"
#include "forms/TF_EntryGrid5.h"
#include "ui/ToolBarStyle.h"

#include <QScopeGuard>

#include <stdexcept>

namespace {

using formstest::FormsDb;
using Criteria = QList<QStringList>;

Criteria rowsOf(db::DataSet &table)
{
    Criteria rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList row;
        for (db::Field *field : table.fields())
            row << field->asString();
        rows << row;
    }
    return rows;
}

void write(db::DataSet &table, const Criteria &rows)
{
    table.close();
    table.open();
    for (const QStringList &row : rows) {
        table.append();
        for (int i = 0; i < row.size(); ++i)
            table.field(i)->setValue(row[i]);
        table.post();
    }
}

class SampleRegister : public TF_EntryGrid5 {
public:
    SampleRegister()
    {
        MainTable->sql() << QStringLiteral("SELECT * FROM (SELECT ID \"Código\", NOME \"Nome\" FROM public.registro_teste) T")
                         << QStringLiteral("/* Clausula WHERE */") << QStringLiteral("/* Clausula ORDER BY */");
    }
};

} // namespace

TEST_F(FormsDb, TheFilterStartsFromTheLastAcceptedCriteria)
{
    auto &script = formstest::filtroScript();
    const auto reset = qScopeGuard([&] { script = {}; });
    const Criteria porNome{{QStringLiteral("E"), QStringLiteral("Nome"), QStringLiteral("="), QStringLiteral("ALFA"),
                            QString()}};
    const Criteria porCodigo{
        {QString(), QStringLiteral("Código"), QStringLiteral("entre"), QStringLiteral("1"), QStringLiteral("2")},
        {QStringLiteral("OU"), QStringLiteral("Nome"), QStringLiteral("<>"), QStringLiteral("GAMA"), QString()}};

    struct Step {
        const char *name;
        Criteria seen;     // what the dialog starts from
        Criteria written;  // what the user leaves in it
        bool ok;
        bool fails;
        bool reshow;       // the list is closed and shown again first
        Criteria remembered;
    };
    const Step steps[] = {
        {"the first filter starts empty and is accepted", {}, porNome, true, false, false, porNome},
        {"a cancelled filter keeps the accepted criteria", porNome, porCodigo, false, false, false, porNome},
        {"so the next one starts from them again; accepted", porNome, porCodigo, true, false, false, porCodigo},
        {"a failing filter keeps them", porCodigo, porNome, true, true, false, porCodigo},
        {"closing the list forgets them", {}, {}, false, false, true, {}},
    };
    SampleRegister form;
    form.show();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.reshow) {
            form.close();
            form.show();
        }
        errors.clear();
        script.created.clear();
        Criteria seen;
        script.filtro = [&](TF_FiltroGlobal2 &dialog, db::Query &mainTable) {
            EXPECT_EQ(&mainTable, form.MainTable);
            EXPECT_EQ(dialog.parent(), &form);
            seen = rowsOf(*dialog.Q_Criterio);
            write(*dialog.Q_Criterio, step.written);
            dialog.OK = step.ok;
            if (step.fails)
                throw std::runtime_error("falha no filtro");
        };
        form.B_Filtro->click();
        EXPECT_EQ(seen, step.seen);
        EXPECT_EQ(rowsOf(*form.Q_Criterio_Filtro2), step.remembered);
        EXPECT_EQ(errors.size(), step.fails ? 1 : 0);
        ASSERT_EQ(script.created.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(script.created[0].isNull()) << "the dialog was not released";
    }
}
