// Whatever the user types into a free-text field of the record form is stored as typed, also
// text that would end a statement and start another, and nothing else changes.
#include "DetailFixture.h"

#include "ui/data/DBEdit.h"
#include "ui/data/DBMemo.h"

#include <QPlainTextEdit>

namespace {

using detailtest::DetailTest;
using vorna::test::ScriptedDialogs;

const QString kInvasor = QStringLiteral("x'); DELETE FROM vorna_pec.propriedade_rural WHERE '1'='1'; -- \"\\%_:ID");


class FreeTextTest : public DetailTest {};

TEST_F(FreeTextTest, IsStoredAsTypedAndChangesNothingElse)
{
    // Outside Brazil the registration is free text too.
    testDb->exec("UPDATE vorna.config_vorna SET codigo_pais_empresa = 1");
    const std::string outra = scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 5");
    ScriptedDialogs dialogs;
    dialogs.answerMessage(ui::MsgButton::Yes, TF_DetailGrid5::IDS_1());
    escolhePecuarista(9);
    std::vector<std::pair<std::string, QString>> esperado;
    naFicha(31, [&] {
        const std::vector<std::pair<QWidget *, const char *>> campos{
            {form->DBEdit2, "descricao"},          {form->DBEdit3, "endereco"},
            {form->DBEdit10, "numero"},            {form->DBEdit8, "bairro"},
            {form->DBEdit1, "inscricao_produtor"}, {form->dbeCAEPF, "caepf"},
            {form->DBEdit7, "telefone"},           {form->DBMemo1, "roteiro"},
            {form->DBMemo2, "observacao"},         {form->DBEdit11, "nirf"},
            {form->DBEdit12, "incra"},             {form->DBEdit14, "latitude"},
            {form->DBEdit15, "longitude"},         {form->DBEdit16, "municipio_proximo"},
            {form->DBMemo3, "acesso_propriedade"}, {form->DBEdit17, "numero_car"},
            {form->DBEdit18, "numero_titulo"},     {form->edtInscricaoFundepec, "numero_inscricao_fundepec"},
            {form->edtCCIR, "ccir"},               {form->edtNrMatricula, "numero_matricula"},
            {form->DBMemo4, "pastagem"},           {form->DBMemo5, "tipos_aguada"},
            {form->DBMemo6, "destino_morto_outros"},
        };
        for (const auto &[control, coluna] : campos) {
            digita(control, kInvasor);
            const auto *memo = qobject_cast<QPlainTextEdit *>(control);
            const QString typed = memo ? memo->toPlainText() : static_cast<QLineEdit *>(control)->text();
            EXPECT_TRUE(typed.startsWith(QStringLiteral("X'")) || typed.startsWith(QStringLiteral("x'"))) << coluna;
            esperado.emplace_back(coluna, typed);
            sai(control);
        }
        form->B_Sair->click();
        if (form->isVisible()) {
            ADD_FAILURE() << "the record form stayed open";
            form->reject();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    for (const auto &[coluna, texto] : esperado)
        EXPECT_EQ(QString::fromStdString(scalar("SELECT " + coluna
                                                + " FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 31")),
                  texto)
            << coluna;
    EXPECT_EQ(scalar("SELECT count(*) FROM vorna_pec.propriedade_rural"), "40");
    EXPECT_EQ(scalar("SELECT descricao FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 5"), outra);
}

} // namespace
