-- Host tables that the register reads: configuration, companies, municipalities and
-- postal codes, entities, employees. Table and column comments are the names under
-- which pkg_erro.mensagem_erro speaks of them to the user.

-- vorna ------------------------------------------------------------------------------

CREATE TABLE vorna.config_vorna (
    id_config_vorna            numeric(1) NOT NULL DEFAULT 1,
    codigo_pais_empresa        numeric(5) NOT NULL DEFAULT 55,
    utiliza_webservice_cep     numeric(1) NOT NULL DEFAULT 0,
    nomenclatura_insc_produtor varchar(60),
    mascara_cnpj               varchar(60),
    mascara_cpf                varchar(60),
    validar_cnpj_cpf           numeric(1) NOT NULL DEFAULT 1,
    CONSTRAINT pk_config_vorna PRIMARY KEY (id_config_vorna),
    CONSTRAINT ck_config_vorna_uma_linha CHECK (id_config_vorna = 1),
    CONSTRAINT ck_config_vorna_webservice_cep CHECK (utiliza_webservice_cep IN (0, 1)),
    CONSTRAINT ck_config_vorna_validar_cnpj_cpf CHECK (validar_cnpj_cpf IN (0, 1))
);
COMMENT ON TABLE vorna.config_vorna IS 'Configuração do Sistema';
COMMENT ON CONSTRAINT ck_config_vorna_uma_linha ON vorna.config_vorna IS 'A configuração do sistema tem uma única linha';

-- Lists of numbers kept under a key (key 26: properties offered for monitoring).
CREATE TABLE vorna.clausula_in (
    chave  numeric(5) NOT NULL,
    numero numeric(15) NOT NULL,
    CONSTRAINT pk_clausula_in PRIMARY KEY (chave, numero)
);
COMMENT ON TABLE vorna.clausula_in IS 'Lista de Números por Chave';

-- What a database user may not do on a screen program. No row: no restriction.
CREATE TABLE vorna.restricao_programa (
    usuario   varchar(60) NOT NULL,
    programa  varchar(20) NOT NULL,
    no_insert numeric(1) NOT NULL DEFAULT 0,
    no_update numeric(1) NOT NULL DEFAULT 0,
    no_delete numeric(1) NOT NULL DEFAULT 0,
    CONSTRAINT pk_restricao_programa PRIMARY KEY (usuario, programa),
    CONSTRAINT ck_restricao_programa_no_insert CHECK (no_insert IN (0, 1)),
    CONSTRAINT ck_restricao_programa_no_update CHECK (no_update IN (0, 1)),
    CONSTRAINT ck_restricao_programa_no_delete CHECK (no_delete IN (0, 1))
);
COMMENT ON TABLE vorna.restricao_programa IS 'Restrições de Usuário por Programa';
COMMENT ON COLUMN vorna.restricao_programa.usuario IS 'Usuário';
COMMENT ON COLUMN vorna.restricao_programa.programa IS 'Programa';

-- vorna_fis --------------------------------------------------------------------------

CREATE TABLE vorna_fis.empresa (
    codigo_empresa     numeric(5) NOT NULL,
    razao_social       varchar(100) NOT NULL,
    nome_fantasia      varchar(60),
    cgc                varchar(18),
    inscricao_estadual varchar(20),
    endereco           varchar(60),
    id_cidade          numeric(15),
    logotipo           bytea,
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);
COMMENT ON TABLE vorna_fis.empresa IS 'Empresa';
COMMENT ON COLUMN vorna_fis.empresa.codigo_empresa IS 'Código da Empresa';
COMMENT ON COLUMN vorna_fis.empresa.razao_social IS 'Razão Social';
COMMENT ON COLUMN vorna_fis.empresa.cgc IS 'CNPJ';

CREATE SEQUENCE vorna_fis.sq_contabilizacao_pendente;

-- Errors met by the online accounting that it could not post; grava_inconsistencia
-- shows them to the session that hit the failure.
CREATE TABLE vorna_fis.contabilizacao_pendente (
    id_contabilizacao_pendente numeric(15) NOT NULL DEFAULT nextval('vorna_fis.sq_contabilizacao_pendente'),
    codigo_empresa             numeric(5) NOT NULL,
    data                       timestamp(0) NOT NULL,
    chave                      varchar(60),
    especie                    varchar(30),
    documento                  varchar(60),
    descricao_erro             text,
    CONSTRAINT pk_contabilizacao_pendente PRIMARY KEY (id_contabilizacao_pendente)
);
CREATE INDEX ix_contabilizacao_pendente_empresa ON vorna_fis.contabilizacao_pendente (codigo_empresa);
COMMENT ON TABLE vorna_fis.contabilizacao_pendente IS 'Pendências de Contabilização';

-- The inconsistencies recorded for the current session (a session-private table, as the
-- session parameters are): what one clerk's failed accounting recorded, another clerk's
-- cleanup never removes.
CREATE TABLE vorna_fis.inconsistencia_contabilizacao_dados (
    sessao                     text NOT NULL DEFAULT vorna.sessao_id(),
    pid                        integer NOT NULL DEFAULT pg_backend_pid(),
    id_contabilizacao_pendente numeric(15),
    codigo_empresa             numeric(5),
    data                       timestamp(0),
    chave                      varchar(60),
    especie                    varchar(30),
    documento                  varchar(60),
    descricao_erro             text
);
CREATE INDEX ix_inconsistencia_contabilizacao_sessao ON vorna_fis.inconsistencia_contabilizacao_dados (sessao);
CREATE INDEX ix_inconsistencia_contabilizacao_pid ON vorna_fis.inconsistencia_contabilizacao_dados (pid);

CREATE VIEW vorna_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro, id_contabilizacao_pendente
      FROM vorna_fis.inconsistencia_contabilizacao_dados
     WHERE sessao = vorna.sessao_id()
    WITH CHECK OPTION;
COMMENT ON VIEW vorna_fis.inconsistencia_contabilizacao IS 'Inconsistências da Contabilização';

CREATE FUNCTION vorna_fis.limpa_inconsistencia_anterior() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM vorna_fis.inconsistencia_contabilizacao_dados
     WHERE pid = pg_backend_pid() AND sessao <> vorna.sessao_id();
    RETURN NULL;
END
$$;
CREATE TRIGGER inconsistencia_contabilizacao_limpeza AFTER INSERT ON vorna_fis.inconsistencia_contabilizacao_dados
    FOR EACH STATEMENT EXECUTE FUNCTION vorna_fis.limpa_inconsistencia_anterior();

-- vorna_fin --------------------------------------------------------------------------

CREATE SEQUENCE vorna_fin.sq_cidade;

CREATE TABLE vorna_fin.cidade (
    id_cidade             numeric(15) NOT NULL,
    codigo                numeric(15),
    descricao             varchar(60) NOT NULL,
    uf                    varchar(2) NOT NULL,
    codigo_municipio_ibge numeric(7),
    CONSTRAINT pk_cidade PRIMARY KEY (id_cidade)
);
CREATE INDEX ix_cidade_uf_descricao ON vorna_fin.cidade (uf, descricao);
CREATE INDEX ix_cidade_codigo ON vorna_fin.cidade (codigo);
COMMENT ON TABLE vorna_fin.cidade IS 'Município';
COMMENT ON COLUMN vorna_fin.cidade.id_cidade IS 'Código do Município';
COMMENT ON COLUMN vorna_fin.cidade.descricao IS 'Nome do Município';
COMMENT ON COLUMN vorna_fin.cidade.uf IS 'UF';
COMMENT ON COLUMN vorna_fin.cidade.codigo_municipio_ibge IS 'Código IBGE';

-- Postal codes. CODIGO_CIDADE is not a foreign key: the host keeps codes whose
-- municipality was removed, and lists them without one.
CREATE TABLE vorna_fin.cep (
    cep           varchar(9) NOT NULL,
    logradouro    varchar(100),
    codigo_cidade numeric(15),
    bairro        varchar(60),
    CONSTRAINT pk_cep PRIMARY KEY (cep)
);
CREATE INDEX ix_cep_codigo_cidade ON vorna_fin.cep (codigo_cidade);
COMMENT ON TABLE vorna_fin.cep IS 'CEP';
COMMENT ON COLUMN vorna_fin.cep.cep IS 'CEP';
COMMENT ON COLUMN vorna_fin.cep.logradouro IS 'Logradouro';
COMMENT ON COLUMN vorna_fin.cep.codigo_cidade IS 'Município';

-- vorna_ven --------------------------------------------------------------------------

CREATE TABLE vorna_ven.tipo_entidade (
    id_tipo_entidade     numeric(15) NOT NULL,
    codigo_tipo_entidade numeric(5) NOT NULL,
    descricao            varchar(60) NOT NULL,
    CONSTRAINT pk_tipo_entidade PRIMARY KEY (id_tipo_entidade),
    CONSTRAINT uk_tipo_entidade_codigo UNIQUE (codigo_tipo_entidade)
);
COMMENT ON TABLE vorna_ven.tipo_entidade IS 'Tipo de Entidade';

CREATE SEQUENCE vorna_ven.sq_entidade;

CREATE TABLE vorna_ven.entidade (
    id_entidade     numeric(15) NOT NULL,
    codigo_entidade numeric(15) NOT NULL,
    nome            varchar(100) NOT NULL,
    nome_fantasia   varchar(100),
    tipo_entidade   varchar(1) NOT NULL DEFAULT 'F',
    cpf_cnpj        varchar(18),
    ativa           numeric(1) NOT NULL DEFAULT 1,
    data_cadastro   date,
    CONSTRAINT pk_entidade PRIMARY KEY (id_entidade),
    CONSTRAINT uk_entidade_codigo UNIQUE (codigo_entidade),
    CONSTRAINT ck_entidade_tipo CHECK (tipo_entidade IN ('F', 'J')),
    CONSTRAINT ck_entidade_ativa CHECK (ativa IN (0, 1))
);
CREATE INDEX ix_entidade_nome ON vorna_ven.entidade (nome);
CREATE INDEX ix_entidade_cpf_cnpj ON vorna_ven.entidade (cpf_cnpj);
COMMENT ON TABLE vorna_ven.entidade IS 'Entidade';
COMMENT ON COLUMN vorna_ven.entidade.codigo_entidade IS 'Código da Entidade';
COMMENT ON COLUMN vorna_ven.entidade.nome IS 'Nome';
COMMENT ON COLUMN vorna_ven.entidade.tipo_entidade IS 'Tipo de Pessoa';
COMMENT ON CONSTRAINT ck_entidade_tipo ON vorna_ven.entidade IS 'O tipo de pessoa deve ser F (física) ou J (jurídica)';
COMMENT ON CONSTRAINT ck_entidade_ativa ON vorna_ven.entidade IS 'Ativa deve ser 0 (não) ou 1 (sim)';

CREATE TABLE vorna_ven.relacionamento_entidade (
    id_entidade      numeric(15) NOT NULL,
    id_tipo_entidade numeric(15) NOT NULL,
    CONSTRAINT pk_relacionamento_entidade PRIMARY KEY (id_entidade, id_tipo_entidade),
    CONSTRAINT fk_relacionamento_entidade_entidade FOREIGN KEY (id_entidade)
        REFERENCES vorna_ven.entidade (id_entidade),
    CONSTRAINT fk_relacionamento_entidade_tipo FOREIGN KEY (id_tipo_entidade)
        REFERENCES vorna_ven.tipo_entidade (id_tipo_entidade)
);
CREATE INDEX ix_relacionamento_entidade_tipo ON vorna_ven.relacionamento_entidade (id_tipo_entidade);
COMMENT ON TABLE vorna_ven.relacionamento_entidade IS 'Tipos da Entidade';

CREATE VIEW vorna_ven.v_entidade AS
    SELECT id_entidade, codigo_entidade, nome, nome_fantasia, tipo_entidade, cpf_cnpj, ativa
      FROM vorna_ven.entidade;
COMMENT ON VIEW vorna_ven.v_entidade IS 'Entidades';

-- vorna_rh ---------------------------------------------------------------------------

CREATE TABLE vorna_rh.funcionario (
    id_funcionario               numeric(15) NOT NULL,
    nome                         varchar(100) NOT NULL,
    username                     varchar(60),
    permite_bloquear_propriedade numeric(1) NOT NULL DEFAULT 0,
    ativo                        numeric(1) NOT NULL DEFAULT 1,
    CONSTRAINT pk_funcionario PRIMARY KEY (id_funcionario),
    CONSTRAINT uk_funcionario_username UNIQUE (username),
    CONSTRAINT ck_funcionario_permite_bloquear CHECK (permite_bloquear_propriedade IN (0, 1))
);
COMMENT ON TABLE vorna_rh.funcionario IS 'Funcionário';
COMMENT ON COLUMN vorna_rh.funcionario.username IS 'Usuário do Banco de Dados';
