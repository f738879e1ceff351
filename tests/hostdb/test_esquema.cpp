// The host database kit: keys the host's schema enforces, what the application role may
// do, the demo data the tests and the demo run on, and the install itself.
#include "PgSession.h"

#include <insce32.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char **environ;

using hostdb::PgSession;
using vorna::test::TestDatabase;

namespace {

const char *const newProperty = "INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao) "
                                "VALUES (900001, 100001, 'FAZENDA TESTE')";

bool validCpf(const std::string &text)
{
    std::string d;
    for (char c : text)
        if (c >= '0' && c <= '9')
            d += c;
    if (d.size() != 11)
        return false;
    for (int check = 0; check < 2; ++check) {
        int sum = 0;
        for (int i = 0; i < 9 + check; ++i)
            sum += (d[i] - '0') * (10 + check - i);
        if (sum * 10 % 11 % 10 != d[9 + check] - '0')
            return false;
    }
    return true;
}

// The IBGE municipality code's last digit: the six before it weighted 1,2,1,2,1,2, the
// digits of each product summed, up to the next ten.
bool validIbge(const std::string &code)
{
    if (code.size() != 7)
        return false;
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        const int product = (code[i] - '0') * (i % 2 ? 2 : 1);
        sum += product / 10 + product % 10;
    }
    return (10 - sum % 10) % 10 == code[6] - '0';
}

int runInstall(const std::string &conninfo)
{
    std::string program = VORNA_HOSTDB_INSTALL;
    std::string scaleOption = "--scale", scale = "small";
    std::string connArg = conninfo;
    char *argv[] = {program.data(), connArg.data(), scaleOption.data(), scale.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Constraints, APropertyThatOthersNameCannotBeDeleted)
{
    TestDatabase db;
    struct Dependant {
        const char *name;
        const char *insert;
        const char *remove;
    } dependants[] = {
        {"distance",
         "INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural, "
         "codigo_empresa, distancia_asfalto, distancia_terra) VALUES (900001, 900001, 1, 10, 2)",
         "DELETE FROM vorna_pec.propriedade_rural_distancia WHERE id_propriedade_rural = 900001"},
        {"document",
         "INSERT INTO vorna_pec.propriedade_rural_documentos (id_propriedade_rural_doctos, id_propriedade_rural, tipo) "
         "VALUES (900001, 900001, 1)",
         "DELETE FROM vorna_pec.propriedade_rural_documentos WHERE id_propriedade_rural = 900001"},
        {"block history",
         "INSERT INTO vorna_pec.historico_bloqueio_propriedade (sequencial_historico_bloqueio, data, tipo, "
         "id_propriedade_rural, usuario) VALUES (900001, '2025-01-02 10:00', 'B', 900001, TRIM(USER))",
         "DELETE FROM vorna_pec.historico_bloqueio_propriedade WHERE id_propriedade_rural = 900001"},
        {"monitoring request",
         "INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_propriedade_rural) "
         "VALUES (900001, 900001)",
         "DELETE FROM vorna_pec.ordem_compra_monitoramento WHERE id_propriedade_rural = 900001"},
        {"purchase order",
         "INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, "
         "id_propriedade_rural) VALUES (900001, 1, 100001, 900001)",
         "DELETE FROM vorna_pec.ordem_compra_gado WHERE id_propriedade_rural = 900001"},
    };
    const std::string deleteProperty = "DELETE FROM vorna_pec.propriedade_rural WHERE id_propriedade_rural = 900001";
    for (const auto &d : dependants) {
        SCOPED_TRACE(d.name);
        PgSession session(db);
        session.ok(newProperty);
        session.ok(d.insert);
        EXPECT_EQ(session.fails(deleteProperty).sqlstate, "23503");
        session.ok(d.remove);
        EXPECT_EQ(session.ok(deleteProperty).affected, "1");
    }
}

TEST(Constraints, RowsNameOnlyExistingRows)
{
    TestDatabase db;
    PgSession session(db);
    for (const char *orphan : {
             "INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural, "
             "codigo_empresa) VALUES (900001, 999999, 1)",
             "INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade) VALUES (900001, 999999)",
             "INSERT INTO vorna_pec.pecuarista (id_entidade) VALUES (999999)",
             "INSERT INTO vorna_ven.relacionamento_entidade (id_entidade, id_tipo_entidade) VALUES (100001, 5)",
             "INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado) "
             "VALUES (900001, 999999)",
         }) {
        SCOPED_TRACE(orphan);
        EXPECT_EQ(session.fails(orphan).sqlstate, "23503");
    }
    // A distance per property and company.
    session.ok(newProperty);
    session.ok("INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural, "
               "codigo_empresa) VALUES (900001, 900001, 1)");
    EXPECT_EQ(session.fails("INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, "
                            "id_propriedade_rural, codigo_empresa) VALUES (900002, 900001, 1)")
                  .sqlstate,
              "23505");
}

// A distance without company is kept, once per property, and counts for no company: the
// distance function and the list's sum see only the company's own row.
TEST(Constraints, ADistanceWithoutCompanyIsKeptOncePerProperty)
{
    TestDatabase db;
    PgSession session(db);
    session.ok(newProperty);
    const std::string insert = "INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, "
                               "id_propriedade_rural, codigo_empresa, distancia_asfalto, distancia_terra) VALUES ";
    struct Case {
        const char *values;
        const char *sqlstate; // "" when accepted
    } cases[] = {
        {"(900001, 900001, NULL, 7, 3)", ""},
        {"(900002, 900001, NULL, 1, 1)", "23505"},
        {"(900003, 900001, 1, 10, 2)", ""},
        {"(900004, 900001, 1, 4, 4)", "23505"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        const auto result = session.run(insert + c.values);
        EXPECT_EQ(result.sqlstate, c.sqlstate) << result.message;
    }
    // The list's sum for a company: paved plus dirt road.
    const auto sum = [&](const std::string &empresa) {
        const std::string f = "pkg_propriedade_rural_distanc.distancia_propriedade_rural(900001, " + empresa;
        return session.text("SELECT " + f + ", 'A') + " + f + ", 'T')");
    };
    EXPECT_EQ(sum("1"), "12.00");
    EXPECT_EQ(sum("2"), "0");
    EXPECT_EQ(sum("NULL"), "0");
}

TEST(ApplicationRole, ReadsTheHostWritesTheRegisterAndNothingMore)
{
    TestDatabase db;
    PgSession session(db);
    struct Case {
        const char *statement;
        bool allowed;
    } cases[] = {
        {"SELECT count(*) FROM vorna_ven.v_entidade e JOIN vorna_pec.pecuarista p ON p.id_entidade = e.id_entidade", true},
        {"SELECT permite_bloquear_propriedade FROM vorna_rh.funcionario WHERE username = USER", true},
        {"SELECT mascara_cnpj FROM vorna.config_vorna", true},
        {"SELECT url, usuario, senha FROM vorna_mat.integracao_api WHERE nome = 'SMGEO'", true},
        {"INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)", true},
        {"SELECT nextval('vorna_pec.sq_propriedade_rural'), nextval('vorna_fin.sq_cidade')", true},
        {newProperty, true},
        {"UPDATE vorna_pec.propriedade_rural SET bairro = 'SEM BAIRRO' WHERE id_propriedade_rural = 1", true},
        {"INSERT INTO vorna_fin.cidade (id_cidade, codigo, descricao, uf) VALUES (900001, 900001, 'NOVA', 'MS')", true},
        {"INSERT INTO vorna_fin.cep (cep, codigo_cidade) VALUES ('79999-999', 1)", true},
        {"INSERT INTO vorna_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_propriedade_rural) "
         "VALUES (900001, 1)",
         true},
        {"SELECT pkg_vorna.get_no_insert(), pkg_vorna.get_empresa(), vorna.sysdate(), vorna_mat.cnpj('1')", true},
        {"SELECT pkg_propriedade_rural_distanc.distancia_propriedade_rural(1, pkg_vorna.get_empresa(), 'A')", true},
        {"SELECT pkg_erro.mensagem_erro('x'), vorna.so_numero('1a'), vorna.formata_cpf('1'), vorna.formata_cnpj('1')", true},
        {"SELECT pkg_inconsistencia_contabil.grava_inconsistencia(), pkg_inconsistencia_contabil.zera_inconsistencia()",
         true},
        {"DELETE FROM vorna_fis.inconsistencia_contabilizacao", true},
        {"SELECT vorna.set_nls_parameters(), pkg_vorna.set_empresa(2)", true},
        {"SELECT * FROM vorna.papel_senha", false},
        {"SELECT * FROM vorna.papel_desafio", false},
        {"SELECT * FROM vorna.vorna_session_dados", false},
        {"SELECT * FROM vorna.restricao_programa", false},
        {"UPDATE vorna_rh.funcionario SET permite_bloquear_propriedade = 1", false},
        {"UPDATE vorna_ven.entidade SET ativa = 1", false},
        {"DELETE FROM vorna_pec.pecuarista", false},
        {"UPDATE vorna.config_vorna SET validar_cnpj_cpf = 0", false},
        {"DELETE FROM vorna_mat.integracao_log", false},
        {"DELETE FROM vorna_fis.contabilizacao_pendente", false},
        {"SELECT vorna.definir_senha_papel('x')", false},
        {"CREATE TABLE vorna.nova (x int)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        session.ok("BEGIN");
        session.ok("SET LOCAL ROLE vorna_user");
        const auto result = session.run(c.statement);
        session.ok("ROLLBACK");
        if (c.allowed)
            EXPECT_TRUE(result.ok) << result.message;
        else
            EXPECT_EQ(result.sqlstate, "42501") << result.message;
    }
}

TEST(DemoData, HoldsWhatTheRegisterAndItsTestsRelyOn)
{
    TestDatabase db;
    PgSession session(db);
    struct Check {
        const char *what;
        const char *countSql;
        bool someExpected; // true: at least one row; false: none
    } checks[] = {
        {"properties of an entity that is not a rancher (type code 5)",
         "SELECT count(*) FROM vorna_pec.propriedade_rural p WHERE NOT EXISTS (SELECT 1 FROM "
         "vorna_ven.relacionamento_entidade r JOIN vorna_ven.tipo_entidade t ON t.id_tipo_entidade = r.id_tipo_entidade "
         "WHERE r.id_entidade = p.id_entidade AND t.codigo_tipo_entidade = 5)",
         false},
        {"properties whose postal code has no municipality",
         "SELECT count(*) FROM vorna_pec.propriedade_rural p LEFT JOIN vorna_fin.cep c ON c.cep = p.cep "
         "LEFT JOIN vorna_fin.cidade m ON m.id_cidade = c.codigo_cidade WHERE m.uf IS NULL",
         false},
        {"properties without a distance to company 1",
         "SELECT count(*) FROM vorna_pec.propriedade_rural p WHERE NOT EXISTS (SELECT 1 FROM "
         "vorna_pec.propriedade_rural_distancia d WHERE d.id_propriedade_rural = p.id_propriedade_rural AND "
         "d.codigo_empresa = 1)",
         false},
        {"municipalities whose CODIGO is not their ID_CIDADE",
         "SELECT count(*) FROM vorna_fin.cidade WHERE codigo <> id_cidade", false},
        {"inactive ranchers with properties",
         "SELECT count(*) FROM vorna_ven.entidade e WHERE e.ativa = 0 AND EXISTS (SELECT 1 FROM "
         "vorna_pec.propriedade_rural p WHERE p.id_entidade = e.id_entidade)",
         true},
        {"ranchers without PECUARISTA row but with properties",
         "SELECT count(*) FROM vorna_ven.entidade e WHERE NOT EXISTS (SELECT 1 FROM vorna_pec.pecuarista c WHERE "
         "c.id_entidade = e.id_entidade) AND EXISTS (SELECT 1 FROM vorna_pec.propriedade_rural p WHERE p.id_entidade = "
         "e.id_entidade)",
         true},
        {"active ranchers with a PECUARISTA row",
         "SELECT count(*) FROM vorna_pec.pecuarista c JOIN vorna_ven.entidade e USING (id_entidade) WHERE e.ativa = 1",
         true},
        {"ranchers with a CNPJ", "SELECT count(*) FROM vorna_pec.pecuarista WHERE possui_cnpj = 1", true},
        {"exempt registrations", "SELECT count(*) FROM vorna_pec.propriedade_rural WHERE inscricao_produtor = 'ISENTO'",
         true},
        {"blocked properties",
         "SELECT count(*) FROM (SELECT DISTINCT ON (id_propriedade_rural) tipo FROM "
         "vorna_pec.historico_bloqueio_propriedade ORDER BY id_propriedade_rural, data DESC, "
         "sequencial_historico_bloqueio DESC) s WHERE tipo = 'B'",
         true},
        {"two block events at the same moment",
         "SELECT count(*) FROM (SELECT 1 FROM vorna_pec.historico_bloqueio_propriedade GROUP BY id_propriedade_rural, "
         "data HAVING count(*) > 1) s",
         true},
        {"listed documents",
         "SELECT count(*) FROM vorna_pec.propriedade_rural_documentos d JOIN vorna_pec.v_tipo_doc_propriedade_smgeo v "
         "ON v.codigo = d.tipo JOIN vorna_pec.v_subtipo_doc_propried_smgeo vs ON vs.codigo = d.sub_tipo WHERE "
         "d.excluido = 0",
         true},
        {"monitoring requests from the register",
         "SELECT count(*) FROM vorna_pec.ordem_compra_monitoramento WHERE id_ordem_compra_gado IS NULL", true},
        {"monitoring requests of purchase orders",
         "SELECT count(*) FROM vorna_pec.ordem_compra_monitoramento WHERE id_ordem_compra_gado IS NOT NULL", true},
        {"properties offered for monitoring priority", "SELECT count(*) FROM vorna.clausula_in WHERE chave = 26", true},
        {"subtypes of no type",
         "SELECT count(*) FROM vorna_pec.v_subtipo_doc_propried_smgeo s WHERE NOT EXISTS (SELECT 1 FROM "
         "vorna_pec.tipo_doc_propriedade_smgeo t WHERE t.codigo = s.codigo_tipo)",
         false},
        {"companies with an invalid CNPJ", "SELECT count(*) FROM vorna_fis.empresa WHERE vorna_mat.cnpj(cgc) = 'N'", false},
        {"company 1's logo", "SELECT count(*) FROM vorna_fis.empresa WHERE codigo_empresa = 1 AND logotipo IS NOT NULL",
         true},
        {"entities with an invalid CNPJ",
         "SELECT count(*) FROM vorna_ven.entidade WHERE tipo_entidade = 'J' AND vorna_mat.cnpj(cpf_cnpj) = 'N'", false},
        {"companies without purchase parameters",
         "SELECT count(*) FROM vorna_fis.empresa e WHERE NOT EXISTS (SELECT 1 FROM vorna_pec.parametro_ordem_compra_gado "
         "p WHERE p.codigo_empresa = e.codigo_empresa AND p.niceplanet_id_api = (SELECT id_integracao_api FROM "
         "vorna_mat.integracao_api WHERE nome = 'SMGEO'))",
         false},
        {"monitoring resources",
         "SELECT count(*) FROM vorna_mat.integracao_recurso r JOIN vorna_mat.integracao_api a USING (id_integracao_api) "
         "WHERE a.nome = 'SMGEO' AND r.nome_recurso IN ('autenticacao', 'solicitacao', 'solicitacao_consulta', "
         "'monitoramento') HAVING count(*) = 4",
         true},
        {"the installing user may block properties",
         "SELECT count(*) FROM vorna_rh.funcionario WHERE username = session_user AND permite_bloquear_propriedade = 1",
         true},
        {"the configuration row (Brazil, CNPJ checked on the server)",
         "SELECT count(*) FROM vorna.config_vorna WHERE codigo_pais_empresa = 55 AND validar_cnpj_cpf = 1 AND "
         "utiliza_webservice_cep = 0 HAVING count(*) = 1",
         true},
        {"the rancher type", "SELECT count(*) FROM vorna_ven.tipo_entidade WHERE codigo_tipo_entidade = 5", true},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.what);
        const std::string count = session.value(c.countSql).value_or("0");
        if (c.someExpected)
            EXPECT_NE(count, "0");
        else
            EXPECT_EQ(count, "0");
    }

    // New keys drawn from the sequences never collide with the demo rows.
    struct Sequence {
        const char *sequence, *table, *key;
    } sequences[] = {
        {"vorna_pec.sq_propriedade_rural", "vorna_pec.propriedade_rural", "id_propriedade_rural"},
        {"vorna_pec.sq_hist_bloqueio_propriedade", "vorna_pec.historico_bloqueio_propriedade",
         "sequencial_historico_bloqueio"},
        {"vorna_pec.sq_propriedade_rural_doctos", "vorna_pec.propriedade_rural_documentos", "id_propriedade_rural_doctos"},
        {"vorna_pec.sq_propriedade_rural_distancia", "vorna_pec.propriedade_rural_distancia",
         "id_propriedade_rural_distancia"},
        {"vorna_pec.sq_ordem_compra_monitoramento", "vorna_pec.ordem_compra_monitoramento", "id_ordem_compra_monitoramento"},
        {"vorna_fin.sq_cidade", "vorna_fin.cidade", "id_cidade"},
    };
    for (const auto &s : sequences) {
        SCOPED_TRACE(s.sequence);
        EXPECT_EQ(session.text(std::string("SELECT nextval('") + s.sequence + "') > (SELECT coalesce(max(" + s.key +
                               "), 0) FROM " + s.table + ")"),
                  "t");
    }

    // Documents as the real ones: registrations valid for the property's state by the
    // checker the register uses, CPFs and IBGE codes with their check digits.
    const auto registrations = session.ok("SELECT p.inscricao_produtor, m.uf FROM vorna_pec.propriedade_rural p "
                                          "JOIN vorna_fin.cep c ON c.cep = p.cep JOIN vorna_fin.cidade m ON m.id_cidade = "
                                          "c.codigo_cidade WHERE p.inscricao_produtor <> 'ISENTO'");
    EXPECT_FALSE(registrations.rows.empty());
    for (const auto &row : registrations.rows) {
        std::string number = row[0].value_or("");
        std::erase(number, '.');
        EXPECT_EQ(ConsisteInscricaoEstadual(number.c_str(), row[1].value_or("").c_str()), 0)
            << row[0].value_or("") << " " << row[1].value_or("");
    }
    for (const auto &row : session.ok("SELECT cpf_cnpj FROM vorna_ven.entidade WHERE tipo_entidade = 'F'").rows)
        EXPECT_TRUE(validCpf(row[0].value_or(""))) << row[0].value_or("");
    for (const auto &row : session.ok("SELECT codigo_municipio_ibge, descricao FROM vorna_fin.cidade").rows)
        EXPECT_TRUE(validIbge(row[0].value_or(""))) << row[1].value_or("");
}

TEST(Install, BuildsTheSameDatabaseAgainInAnotherDatabaseOfTheCluster)
{
    TestDatabase reference; // the test command's install, cloned
    const std::string name = "t_" + std::to_string(getpid()) + "_kit";
    PgSession admin(PQconnectdb(TestDatabase::clusterConninfo().c_str()));
    ASSERT_EQ(PQstatus(admin.handle()), CONNECTION_OK);
    admin.ok("DROP DATABASE IF EXISTS " + name);
    admin.ok("CREATE DATABASE " + name);

    // The role exists already: the kit must take it as it is.
    EXPECT_EQ(runInstall(TestDatabase::clusterConninfo(name)), 0);
    // A database that has the kit is refused.
    EXPECT_NE(runInstall(TestDatabase::clusterConninfo(name)), 0);
    {
        PgSession installed(PQconnectdb(TestDatabase::clusterConninfo(name).c_str()));
        PgSession cloned(reference);
        for (const char *table :
             {"vorna_ven.entidade", "vorna_pec.pecuarista", "vorna_fin.cep", "vorna_pec.propriedade_rural",
              "vorna_pec.propriedade_rural_distancia", "vorna_pec.historico_bloqueio_propriedade",
              "vorna_pec.propriedade_rural_documentos", "vorna_pec.ordem_compra_monitoramento"}) {
            SCOPED_TRACE(table);
            const std::string fingerprint =
                std::string("SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM ") + table + " t";
            EXPECT_EQ(installed.text(fingerprint), cloned.text(fingerprint));
        }
    }
    admin.ok("DROP DATABASE " + name + " WITH (FORCE)");
}
