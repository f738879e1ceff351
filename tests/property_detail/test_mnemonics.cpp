// The Alt keys of every window of the register, in the three languages: no two controls of
// one window claim the same key, so that each key reaches its control.
#include "DetailFixture.h"
#include "Mnemonics.h"

#include "cep/TF_CEP.h"
#include "cep/TF_CepCadastro.h"
#include "cep/TF_CepCadastroDetalhe.h"
#include "monitoring/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "property/TF_PropriedadeRuralDetalheDocumentos.h"
#include "property/TF_RPropriedadeRural.h"
#include "report/TF_Preview.h"
#include "report/TF_RelatorioExportar.h"
#include "search/TF_FiltroGlobal.h"
#include "search/TF_FiltroGlobal2.h"
#include "ui/LanguageDispatcher.h"

#include <memory>

namespace {

using detailtest::DetailTest;

TEST_F(DetailTest, NoTwoControlsOfAWindowShareAnAltKeyInAnyLanguage)
{
    vorna::test::ScriptedDialogs dialogs;
    escolhePecuarista(9);
    auto cepCadastro = std::make_unique<TF_CepCadastro>();
    auto filtro2 = std::make_unique<TF_FiltroGlobal2>(list.get());
    auto filtro = std::make_unique<TF_FiltroGlobal>();
    auto preview = std::make_unique<TF_Preview>();
    auto exportar = std::make_unique<TF_RelatorioExportar>();
    const std::vector<std::pair<const char *, QWidget *>> windows{
        {"property list", list.get()},
        {"property record", form},
        {"document", form->F_PropriedadeRuralDetalheDocumentos},
        {"property report", list->F_RPropriedadeRural},
        {"monitoring priority", form->F_OrdemCompraDetalhePrioridadeMonitoramento},
        {"postal-code search", form->F_CEP},
        {"postal-code register", cepCadastro.get()},
        {"postal-code record", cepCadastro->F_CepCadastroDetalhe},
        {"search", F_PesquisaGlobal},
        {"search 2", F_PesquisaGlobal2},
        {"search 5", F_PesquisaGlobal5},
        {"report search", F_PesquisaGlobal5Report},
        {"filter", filtro2.get()},
        {"older filter", filtro.get()},
        {"report preview", preview.get()},
        {"report export", exportar.get()},
    };
    ui::LanguageDispatcher idioma;
    for (const int language : {ui::LanguageDispatcher::Portuguese, ui::LanguageDispatcher::Spanish,
                               ui::LanguageDispatcher::English}) {
        idioma.setActiveLanguage(language);
        // The block button names what it does to the current property.
        for (const QString &bloqueio : {QStringLiteral("&Bloquear"), QStringLiteral("&Desbloquear")}) {
            list->B_Bloquear->setText(bloqueio);
            for (const auto &[name, window] : windows) {
                SCOPED_TRACE(testing::Message() << name << ", language " << language << ", " << bloqueio.toStdString());
                ASSERT_NE(window, nullptr);
                const QStringList clashes = vorna::test::mnemonicClashes(window);
                EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
    idioma.setActiveLanguage(ui::LanguageDispatcher::Portuguese);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
