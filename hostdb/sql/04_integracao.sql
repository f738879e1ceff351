-- Integration with outside services: the APIs, their resources and the exchange log.

CREATE SEQUENCE vorna_mat.sq_integracao_api;
CREATE SEQUENCE vorna_mat.sq_integracao_recurso;
CREATE SEQUENCE vorna_mat.sq_integracao_log;

CREATE TABLE vorna_mat.integracao_api (
    id_integracao_api           numeric(15) NOT NULL DEFAULT nextval('vorna_mat.sq_integracao_api'),
    nome                        varchar(60) NOT NULL,
    url                         varchar(250),
    usuario                     varchar(100),
    senha                       varchar(100),
    dominio                     varchar(100),
    id_integracao_api_principal numeric(15),
    CONSTRAINT pk_integracao_api PRIMARY KEY (id_integracao_api),
    CONSTRAINT fk_integracao_api_principal FOREIGN KEY (id_integracao_api_principal)
        REFERENCES vorna_mat.integracao_api (id_integracao_api)
);
COMMENT ON TABLE vorna_mat.integracao_api IS 'API de Integração';
COMMENT ON COLUMN vorna_mat.integracao_api.nome IS 'Nome da API';

-- STORED_PROCEDURE holds the resource's path, appended to the API's url.
CREATE TABLE vorna_mat.integracao_recurso (
    id_integracao_recurso numeric(15) NOT NULL DEFAULT nextval('vorna_mat.sq_integracao_recurso'),
    id_integracao_api     numeric(15) NOT NULL,
    nome_recurso          varchar(100) NOT NULL,
    stored_procedure      varchar(250),
    CONSTRAINT pk_integracao_recurso PRIMARY KEY (id_integracao_recurso),
    CONSTRAINT uk_integracao_recurso_nome UNIQUE (id_integracao_api, nome_recurso),
    CONSTRAINT fk_integracao_recurso_api FOREIGN KEY (id_integracao_api)
        REFERENCES vorna_mat.integracao_api (id_integracao_api)
);
COMMENT ON TABLE vorna_mat.integracao_recurso IS 'Recurso de API de Integração';
COMMENT ON COLUMN vorna_mat.integracao_recurso.nome_recurso IS 'Nome do Recurso';

-- One row per exchange with an outside service. The resource is kept as given, without
-- a foreign key: a log write must not fail.
CREATE TABLE vorna_mat.integracao_log (
    id_integracao_log          numeric(15) NOT NULL DEFAULT nextval('vorna_mat.sq_integracao_log'),
    data_hora                  timestamp(0) NOT NULL DEFAULT date_trunc('second', clock_timestamp()::timestamp),
    usuario                    varchar(60) NOT NULL DEFAULT session_user,
    id_integracao_recurso      numeric(15),
    identificador              varchar(250),
    chave                      varchar(250),
    situacao                   varchar(60),
    json_envio                 text,
    json_retorno               text,
    mensagem_retorno           text,
    resolve_pendencia          numeric(1),
    id_quorvixapi_contingencia numeric(15),
    CONSTRAINT pk_integracao_log PRIMARY KEY (id_integracao_log)
);
CREATE INDEX ix_integracao_log_recurso ON vorna_mat.integracao_log (id_integracao_recurso, data_hora);
COMMENT ON TABLE vorna_mat.integracao_log IS 'Log de Integração';
