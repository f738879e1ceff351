// The record form by keyboard alone: every button is reached by Tab (Space presses it), every
// tab has its Alt key, and Insert on a tab that keeps its own list acts on that list or does
// nothing, never the form's "&Novo".
#include "DetailFixture.h"
#include "WhileModal.h"

#include "property/PropertyDistancesTab.h"
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"
#include "ui/data/DBGrid.h"

#include <QTabBar>
#include <QToolButton>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

constexpr int kPecuarista = 9;
constexpr double kPropriedade = 31;

// The controls Tab visits from `from` (included) until it comes back or leaves `area`.
QList<QWidget *> ordemTab(QWidget *from, QWidget *area)
{
    QList<QWidget *> visited;
    from->setFocus(Qt::TabFocusReason);
    for (QWidget *w = QApplication::focusWidget(); w && area->isAncestorOf(w) && !visited.contains(w);
         w = QApplication::focusWidget()) {
        visited << w;
        // A grid keeps Tab for its cells; Ctrl+Tab leaves it.
        QTest::keyClick(w, Qt::Key_Tab, qobject_cast<ui::DBGrid *>(w) ? Qt::ControlModifier : Qt::NoModifier);
    }
    return visited;
}

QStringList nomes(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *w : widgets)
        names << w->objectName();
    return names;
}

TEST_F(DetailTest, EveryButtonIsReachedByTabAndEveryTabByItsAltKey)
{
    ScriptedDialogs dialogs;
    escolhePecuarista(kPecuarista);
    naFicha(kPropriedade, [&] {
        struct Page {
            QWidget *page;
            QWidget *first;
            QStringList inOrder;  // visited one after the other
        };
        const Page pages[] = {
            {form->TabSheet1, form->DBEdit6, {"DBEdit6", "SpeedButton8", "sbCadastroCep", "DBEdit3"}},
            {form->tabDocumentos, form->grdDocumentos,
             {"grdDocumentos", "btnInserirDocumento", "btnExcluirDocumento", "btnAlterarDocumentos"}},
            {form->TabSheet9, form->Distancias->DBGrid2, {"DBGrid2", "SpeedButton5", "SpeedButton7"}},
            {form->tabHistoricoMonitoramento, form->cxGridDBBandedTableView1,
             {"cxGridDBBandedTableView1", "btnIntegracaoNicePlanet"}},
        };
        for (const Page &p : pages) {
            SCOPED_TRACE(p.page->objectName().toStdString());
            form->PageControl1->setCurrentWidget(p.page);
            const QStringList visited = nomes(ordemTab(p.first, p.page));
            EXPECT_EQ(visited.mid(0, p.inOrder.size()), p.inOrder) << visited.join(QLatin1Char(' ')).toStdString();
        }

        // Space presses a button reached by Tab: the postal-code search opens.
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        form->SpeedButton8->setFocus(Qt::TabFocusReason);
        vorna::test::whileModal(F_PesquisaGlobal5, [&] { QTest::keyClick(form->SpeedButton8, Qt::Key_Space); },
                                [&] { F_PesquisaGlobal5->B_Cancela->click(); });

        // Each tab of the form is brought forward by its Alt key.
        QApplication::setActiveWindow(form);
        for (QTabWidget *tabs : {form->PageControl1, form->PageControl2}) {
            for (int i = 0; i < tabs->count(); ++i) {
                SCOPED_TRACE(tabs->tabText(i).toStdString());
                const QKeySequence alt = QKeySequence::mnemonic(tabs->tabText(i));
                ASSERT_FALSE(alt.isEmpty());
                if (tabs == form->PageControl2)
                    form->PageControl1->setCurrentWidget(form->TabSheet4);
                tabs->setCurrentIndex(i == 0 ? 1 : 0);
                QTest::keySequence(form, alt);
                EXPECT_EQ(tabs->currentIndex(), i);
            }
        }
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetailTest, InsertOnATabWithItsOwnListActsOnThatList)
{
    ScriptedDialogs dialogs;  // no message: nothing saved, nothing asked
    escolhePecuarista(kPecuarista);
    const std::string antes = scalar("SELECT count(*) FROM vorna_pec.propriedade_rural");
    naFicha(kPropriedade, [&] {
        const auto mesmaPropriedade = [&] {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(list->MainTable->state(), db::DataSetState::Edit);
            EXPECT_EQ(list->MainTable->fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->asFloat(), kPropriedade);
        };
        // Documents: a new document, from the list or from a button of the tab.
        TF_PropriedadeRuralDetalheDocumentos *documento = form->F_PropriedadeRuralDetalheDocumentos;
        form->PageControl1->setCurrentWidget(form->tabDocumentos);
        for (QWidget *foco : {static_cast<QWidget *>(form->grdDocumentos), static_cast<QWidget *>(form->btnExcluirDocumento)}) {
            SCOPED_TRACE(foco->objectName().toStdString());
            foco->setFocus(Qt::TabFocusReason);
            vorna::test::whileModal(documento, [&] { QTest::keyClick(foco, Qt::Key_Insert); }, [&] {
                EXPECT_EQ(form->Q_Documentos->state(), db::DataSetState::Insert);
                documento->reject();
            });
            QApplication::setActiveWindow(form);
            mesmaPropriedade();
        }

        // Distances, from the tab's bar: a new distance row.
        form->PageControl1->setCurrentWidget(form->TabSheet9);
        QTabBar *abas = form->PageControl1->tabBar();
        abas->setFocus(Qt::TabFocusReason);
        QTest::keyClick(abas, Qt::Key_Insert);
        EXPECT_EQ(form->Distancias->Q_Propriedade_Rural_Distancia->state(), db::DataSetState::Insert);
        mesmaPropriedade();
        form->Distancias->Q_Propriedade_Rural_Distancia->cancel();

        // The two histories: nothing.
        for (QWidget *aba : {form->TabSheet2, form->tabHistoricoMonitoramento}) {
            SCOPED_TRACE(aba->objectName().toStdString());
            form->PageControl1->setCurrentWidget(aba);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            mesmaPropriedade();
        }
        form->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural"), antes);
}

} // namespace
