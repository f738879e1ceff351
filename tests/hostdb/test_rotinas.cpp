// The host database kit: the server routines the register calls.
#include "PgSession.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <functional>

using hostdb::Param;
using hostdb::PgSession;
using vorna::test::TestDatabase;

namespace {

std::string translate(const PgSession &s, const std::string &technical)
{
    return s.value("SELECT pkg_erro.mensagem_erro($1)", {technical}).value_or("<null>");
}

} // namespace

TEST(ErrorMessages, ServerErrorsReachTheClerkInPortuguese)
{
    TestDatabase db;
    struct Case {
        const char *name;
        std::vector<std::string> setup;
        std::string failing;
        std::vector<std::string> expected; // empty: passed through unchanged
    } cases[] = {
        {"unique key, named by its columns", {},
         "INSERT INTO vorna_fin.cep (cep, logradouro) VALUES ('79002-000', 'RUA NOVA')",
         {"Registro já cadastrado em \"CEP\"", "CEP = 79002-000"}},
        {"unique key with its own wording", {},
         "INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural, "
         "codigo_empresa) VALUES (999001, 1, 1)",
         {"Registro já cadastrado em \"Distância da Propriedade Rural\"", "a propriedade já tem distância para esta empresa"}},
        {"delete of a row others name", {},
         "DELETE FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 1",
         {"Não é possível excluir ou alterar este registro de \"Propriedade Rural\"",
          "existem registros ligados a ele em \"Distância da Propriedade Rural\""}},
        {"a key that does not exist", {},
         "INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural, "
         "codigo_empresa) VALUES (999001, 999999, 1)",
         {"Não foi possível gravar \"Distância da Propriedade Rural\"",
          "o valor informado em Propriedade Rural (999999) não está cadastrado em \"Propriedade Rural\""}},
        {"not a number", {}, "SELECT 'doze'::numeric", {"Valor inválido: \"doze\" não é um número válido."}},
        {"missing required value", {},
         "INSERT INTO vorna_fin.cidade (id_cidade, uf) VALUES (999001, 'MS')",
         {"É necessário informar o campo \"Nome do Município\" em \"Município\""}},
        {"coded column", {},
         "UPDATE vorna_pec.propriedade_rural SET tipo_estabelecimento = 'X' WHERE id_propriedade_rural = 1",
         {"Valor inválido em \"Propriedade Rural\"", "o tipo de estabelecimento deve ser C (Criação) ou O (Confinamento)"}},
        {"flag column", {},
         "UPDATE vorna_pec.propriedade_rural SET habilitado_ue = 2 WHERE id_propriedade_rural = 1",
         {"Valor inválido em \"Propriedade Rural\"", "habilitada para União Européia deve ser 0 (não) ou 1 (sim)"}},
        {"text too long", {},
         "UPDATE vorna_pec.propriedade_rural SET endereco = repeat('A', 61) WHERE id_propriedade_rural = 1",
         {"maior que o permitido", "no máximo 60 caracteres"}},
        {"number too large", {},
         "UPDATE vorna_pec.propriedade_rural SET aliquota_funrural = 1000 WHERE id_propriedade_rural = 1",
         {"número informado é maior que o permitido", "no máximo 3 dígitos antes da vírgula e 2 depois dela"}},
        {"permission denied", {"SET ROLE vorna_user"},
         "SELECT * FROM vorna.papel_senha",
         {"Você não tem permissão para acessar \"Senha do Papel da Aplicação\"", "administrador"}},
        {"anything else", {}, "SELECT 1 / 0", {}},
        {"the accounting's own message", {},
         "DO $$ BEGIN RAISE EXCEPTION 'CTB_ONLINE: lote 12 sem conta contábil'; END $$", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PgSession session(db);
        for (const auto &statement : c.setup)
            session.ok(statement);
        const std::string technical = session.fails(c.failing).message;
        session.ok("RESET ROLE");
        ASSERT_FALSE(technical.empty());
        const std::string shown = translate(session, technical);
        if (c.expected.empty()) {
            EXPECT_EQ(shown, technical);
            continue;
        }
        for (const auto &part : c.expected)
            EXPECT_NE(shown.find(part), std::string::npos) << "shown: " << shown << "\ntechnical: " << technical;
    }
}

// A wait that ended: another session's lock outlasting the lock timeout, the statement
// timeout, and the user's own cancel. Each is told for what it is.
TEST(ErrorMessages, AnEndedWaitIsToldForWhatItIs)
{
    TestDatabase db;
    PgSession holder(db), clerk(db);
    holder.ok("BEGIN");
    holder.ok("SELECT 1 FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 1 FOR UPDATE");
    const std::string inUse = "O registro está em uso por outro usuário. Tente novamente em instantes.";
    struct Case {
        const char *name;
        const char *setting;
        std::string failing;
        const char *sqlstate;
        std::string expected;
    } cases[] = {
        {"lock timeout", "SET lock_timeout = '50ms'",
         "UPDATE vorna_pec.propriedade_rural SET descricao = descricao WHERE id_propriedade_rural = 1", "55P03", inUse},
        {"a lock not waited for", "RESET lock_timeout",
         "SELECT 1 FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 1 FOR UPDATE NOWAIT", "55P03", inUse},
        {"statement timeout", "SET statement_timeout = '50ms'", "SELECT pg_sleep(5)", "57014",
         "O banco de dados demorou demais para responder. Tente novamente; se continuar, procure o suporte."},
        {"cancelled by the user", "RESET statement_timeout", "SELECT pg_cancel_backend(pg_backend_pid()), pg_sleep(5)",
         "57014", "A operação foi cancelada."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clerk.ok(c.setting);
        const auto failure = clerk.fails(c.failing);
        EXPECT_EQ(failure.sqlstate, c.sqlstate) << failure.message;
        EXPECT_EQ(translate(holder, failure.message), c.expected) << failure.message;
    }
}

TEST(ErrorMessages, ALostConnectionIsToldAsSuch)
{
    TestDatabase db;
    PgSession victim(db), admin(db);
    admin.ok("SELECT pg_terminate_backend($1::integer, 10000)", {std::to_string(PQbackendPID(victim.handle()))});
    const std::string technical = victim.fails("SELECT 1").message;
    EXPECT_NE(translate(admin, technical).find("A conexão com o banco de dados foi perdida"), std::string::npos)
        << technical;
    EXPECT_NE(translate(admin, "server closed the connection unexpectedly\n\tThis probably means the server "
                               "terminated abnormally")
                  .find("foi perdida"),
              std::string::npos);
    EXPECT_FALSE(admin.value("SELECT pkg_erro.mensagem_erro(NULL)").has_value());
}

TEST(Cnpj, ChecksTheCheckDigitsOfNumericAndAlphanumericNumbers)
{
    TestDatabase db;
    PgSession session(db);
    struct Case {
        Param cnpj;
        const char *expected;
    } cases[] = {
        {"11.222.333/0001-81", "S"},
        {"11222333000181", "S"},
        {" 11.222.333/0001-81 ", "S"},
        {"12.ABC.345/01DE-35", "S"}, // alphanumeric, issued from July 2026
        {"12ABC34501DE35", "S"},
        {"12abc34501de35", "S"},
        {"11.222.333/0001-82", "N"}, // second check digit changed
        {"11.222.333/0001-71", "N"}, // first check digit changed
        {"11.222.334/0001-81", "N"}, // a digit of the number changed
        {"12.ABD.345/01DE-35", "N"}, // a letter changed
        {"12.ABC.345/01DE-3A", "N"}, // letters are never check digits
        {"1122233300018", "N"},
        {"112223330001810", "N"},
        {"00.000.000/0000-00", "N"},
        {"11.111.111/1111-11", "N"},
        {"11*222*333/0001-81", "N"},
        {"", "N"},
        {std::nullopt, "N"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cnpj.value_or("(null)"));
        EXPECT_EQ(session.text("SELECT vorna_mat.cnpj($1)", {c.cnpj}), c.expected);
    }
}

TEST(TextRoutines, DigitsAndTaxNumberMasks)
{
    TestDatabase db;
    PgSession session(db);
    struct Case {
        const char *routine;
        const char *input;
        const char *expected;
    } cases[] = {
        {"vorna.so_numero", "12.345-678/90 x", "1234567890"},
        {"vorna.so_numero", "ISENTO", ""},
        {"vorna.formata_cnpj", "11222333000181", "11.222.333/0001-81"},
        {"vorna.formata_cnpj", "222333000181", "00.222.333/0001-81"},
        {"vorna.formata_cnpj", "12abc34501de35", "12.ABC.345/01DE-35"},
        {"vorna.formata_cnpj", "112223330001811", "112223330001811"},
        {"vorna.formata_cpf", "12345678909", "123.456.789-09"},
        {"vorna.formata_cpf", "345678909", "003.456.789-09"},
        {"vorna.formata_cpf", "123456789012", "123456789012"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.routine) + "(" + c.input + ")");
        EXPECT_EQ(session.text(std::string("SELECT ") + c.routine + "($1)", {std::string(c.input)}), c.expected);
    }
}

TEST(Distance, ReadsThePropertysPavedAndDirtRoadKilometresToACompany)
{
    TestDatabase db;
    PgSession session(db);
    session.ok("INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) "
               "VALUES (900001, 100001, 'FAZENDA TESTE')");
    session.ok("INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, "
               "id_propriedade_rural, codigo_empresa, distancia_asfalto, distancia_terra) "
               "VALUES (900001, 900001, 1, 12.5, 3), (900002, 900001, 2, 40, NULL)");
    struct Case {
        const char *empresa;
        const char *tipo;
        const char *expected;
    } cases[] = {
        {"1", "A", "12.5"}, {"1", "T", "3"}, {"1", "t", "3"}, {"2", "A", "40"},
        {"2", "T", "0"}, // no dirt road
        {"3", "A", "0"}, // no distance to that company
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.empresa) + c.tipo);
        EXPECT_EQ(session.text("SELECT pkg_propriedade_rural_distanc.distancia_propriedade_rural(900001, $1::numeric, "
                               "$2)::numeric::float8::text",
                               {std::string(c.empresa), std::string(c.tipo)}),
                  c.expected);
    }
    EXPECT_EQ(session.fails("SELECT pkg_propriedade_rural_distanc.distancia_propriedade_rural(900001, 1, 'X')").sqlstate,
              "22023");
}

TEST(IntegrationLog, KeepsTheNineValuesOfAnExchange)
{
    TestDatabase db;
    PgSession session(db);
    session.ok("SET ROLE vorna_user");
    const std::vector<Param> values = {"7",           "Propriedade - 12",       "PRO 12",   "Falha",
                                       "{\"a\":1}",  "{\"Erro\":\"timeout\"}", "timeout",  "0",
                                       "0"};
    session.ok("SELECT pkg_integracao_log.inserir_log($1::numeric, $2, $3, $4, $5, $6, $7, $8::numeric, $9::numeric)",
               values);
    // The application role logs only through the procedure.
    EXPECT_EQ(session.fails("INSERT INTO vorna_mat.integracao_log (id_integracao_recurso) VALUES (1)").sqlstate, "42501");
    session.ok("RESET ROLE");
    const auto row = session.ok("SELECT id_integracao_recurso, identificador, chave, situacao, json_envio, json_retorno, "
                                "mensagem_retorno, resolve_pendencia, id_quorvixapi_contingencia, usuario = session_user "
                                "FROM vorna_mat.integracao_log ORDER BY id_integracao_log DESC LIMIT 1")
                         .rows.at(0);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(row.at(i), values[i]) << "value " << i + 1;
    EXPECT_EQ(row.at(9), "t");

    // An identifier longer than its column is cut, never refused.
    session.ok("SELECT pkg_integracao_log.inserir_log(1, repeat('x', 300), 'k', 'Executada', NULL, NULL, NULL, 0, 0)");
    EXPECT_EQ(session.text("SELECT length(identificador) FROM vorna_mat.integracao_log ORDER BY id_integracao_log DESC "
                           "LIMIT 1"),
              "250");
}

TEST(AccountingInconsistencies, AreRecordedForTheSessionsCompanyAndClearedForThatSessionOnly)
{
    TestDatabase db;
    PgSession owner(db), first(db), second(db);
    owner.ok("INSERT INTO vorna_fis.contabilizacao_pendente (codigo_empresa, data, chave, especie, documento, "
             "descricao_erro) VALUES "
             "(1, '2025-03-10 10:00', '101', 'NFE', '1234', 'Conta contábil não informada'), "
             "(1, '2025-03-10 11:00', '102', 'NFE', '1235', 'Centro de custo inativo'), "
             "(2, '2025-03-10 12:00', '201', 'CTE', '88', 'Histórico padrão inexistente')");
    const std::string count = "SELECT count(*) FROM vorna_fis.inconsistencia_contabilizacao";

    first.ok("SELECT pkg_vorna.set_empresa(1)");
    first.ok("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    first.ok("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(first.text(count), "2");
    EXPECT_EQ(first.text("SELECT string_agg(documento, ',' ORDER BY data) FROM vorna_fis.inconsistencia_contabilizacao"),
              "1234,1235");
    EXPECT_EQ(second.text(count), "0");

    second.ok("SELECT pkg_vorna.set_empresa(0)"); // every company
    second.ok("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(second.text(count), "3");

    // The register's cleanup block.
    first.ok("SELECT pkg_inconsistencia_contabil.zera_inconsistencia()");
    first.ok("DELETE FROM vorna_fis.inconsistencia_contabilizacao");
    EXPECT_EQ(first.text(count), "0");
    EXPECT_EQ(second.text(count), "3");
    EXPECT_EQ(owner.text("SELECT string_agg(chave, ',') FROM vorna_fis.contabilizacao_pendente"), "201");
}

// The answer a client gives to the role's challenge, as the kit describes it: the stored digest
// derived from the password (SHA-256 of salt and password, then of digest and salt) keys an
// HMAC-SHA-256 of the challenge.
std::string answer(const std::string &password, const std::vector<std::optional<std::string>> &challenge)
{
    const QByteArray salt = QByteArray::fromStdString(challenge.at(1).value());
    QByteArray digest = QCryptographicHash::hash(salt + QByteArray::fromStdString(password), QCryptographicHash::Sha256);
    for (int i = 2; i <= std::stoi(challenge.at(2).value()); ++i)
        digest = QCryptographicHash::hash(digest + salt, QCryptographicHash::Sha256);
    return QMessageAuthenticationCode::hash(QByteArray::fromStdString(challenge.at(0).value()), digest,
                                            QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

TEST(RolePassword, AKeyedDigestAsTheStandardHasIt)
{
    TestDatabase db;
    PgSession session(db);
    // RFC 4231, test cases 2 and 6 (a key longer than a block).
    const struct {
        const char *key;
        const char *data;
        const char *mac;
    } cases[] = {
        {"convert_to('Jefe', 'UTF8')", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"decode(repeat('aa', 131), 'hex')", "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(session.text(std::string("SELECT encode(vorna.hmac_sha256(") + c.key
                               + ", convert_to($1, 'UTF8')), 'hex')",
                               {std::string(c.data)}),
                  c.mac);
    }
}

TEST(RolePassword, OnlyTheInstalledPasswordEnablesTheRole)
{
    TestDatabase db;
    PgSession session(db);
    const std::string password = "K7Q2M9X4ZP1R8T6W3Y5N0B2C4D6FH"; // 29 upper-case letters and digits
    const std::string challenge = "SELECT desafio, sal, iteracoes FROM vorna.desafio_papel()";
    const std::string check = "SELECT vorna.habilitar_papel($1)";
    const auto expectRefused = [](const hostdb::Result &refused) {
        EXPECT_EQ(refused.sqlstate, "28P01");
        EXPECT_NE(refused.message.find("Senha do papel VORNA_USER inválida"), std::string::npos) << refused.message;
    };

    session.ok("SELECT vorna.definir_senha_papel(NULL)"); // whatever the test command installed
    for (const std::string &sql : {challenge, std::string("SELECT vorna.habilitar_papel('x')")}) {
        const auto before = session.fails(sql);
        EXPECT_EQ(before.sqlstate, "28000");
        EXPECT_NE(before.message.find("não tem senha definida"), std::string::npos) << before.message;
    }

    session.ok("SELECT vorna.definir_senha_papel($1)", {password});
    session.ok(check, {answer(password, session.ok(challenge).rows.at(0))});
    const struct {
        const char *what;
        std::function<Param(const std::vector<std::optional<std::string>> &)> reply;
    } wrongs[] = {
        {"the password in lower case", [](const auto &c) { return answer("k7q2m9x4zp1r8t6w3y5n0b2c4d6fh", c); }},
        {"the password and a blank", [&](const auto &c) { return answer(password + " ", c); }},
        {"an empty password", [](const auto &c) { return answer("", c); }},
        {"the password itself", [&](const auto &) { return Param(password); }},
        {"no answer", [](const auto &) { return Param(); }},
    };
    for (const auto &wrong : wrongs) {
        SCOPED_TRACE(wrong.what);
        expectRefused(session.fails(check, {wrong.reply(session.ok(challenge).rows.at(0))}));
    }

    // A right answer serves once, only within its minute, only for the last challenge and only
    // in the process that asked for it.
    const auto row = session.ok(challenge).rows.at(0);
    session.ok(check, {answer(password, row)});
    expectRefused(session.fails(check, {answer(password, row)}));

    const auto first = session.ok(challenge).rows.at(0);
    session.ok(challenge);
    expectRefused(session.fails(check, {answer(password, first)}));

    const auto late = session.ok(challenge).rows.at(0);
    PgSession owner(db);
    owner.ok("UPDATE vorna.papel_desafio SET criado_em = criado_em - interval '61 seconds'");
    expectRefused(session.fails(check, {answer(password, late)}));

    const auto others = session.ok(challenge).rows.at(0);
    expectRefused(owner.fails(check, {answer(password, others)}));
    session.ok(check, {answer(password, others)});

    // Only a salted digest is kept: the same password twice gives two digests.
    const std::string firstDigest = session.text("SELECT resumo FROM vorna.papel_senha");
    session.ok("SELECT vorna.definir_senha_papel($1)", {password});
    const std::string secondDigest = session.text("SELECT resumo FROM vorna.papel_senha");
    EXPECT_NE(firstDigest, secondDigest);
    EXPECT_EQ(session.text("SELECT count(*) FROM vorna.papel_senha WHERE resumo LIKE '%' || $1 || '%' OR sal LIKE "
                           "'%' || $1 || '%'",
                           {password}),
              "0");

    // The check works for any login; changing the password does not.
    session.ok("SET ROLE vorna_user");
    session.ok(check, {answer(password, session.ok(challenge).rows.at(0))});
    EXPECT_EQ(session.fails("SELECT vorna.definir_senha_papel('outra')").sqlstate, "42501");
}
