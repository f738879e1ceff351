-- The rural property register and the cattle-purchase tables around it.

CREATE SEQUENCE vorna_pec.sq_propriedade_rural;
CREATE SEQUENCE vorna_pec.sq_hist_bloqueio_propriedade;
CREATE SEQUENCE vorna_pec.sq_propriedade_rural_doctos;
CREATE SEQUENCE vorna_pec.sq_propriedade_rural_distancia;
CREATE SEQUENCE vorna_pec.sq_ordem_compra_monitoramento;
CREATE SEQUENCE vorna_pec.sq_ordem_compra_gado;

CREATE TABLE vorna_pec.pecuarista (
    id_entidade    numeric(15) NOT NULL,
    possui_cnpj    numeric(1) NOT NULL DEFAULT 0,
    id_integracao  varchar(60),
    cpf_cnpj       varchar(18),
    CONSTRAINT pk_pecuarista PRIMARY KEY (id_entidade),
    CONSTRAINT fk_pecuarista_entidade FOREIGN KEY (id_entidade) REFERENCES vorna_ven.entidade (id_entidade),
    CONSTRAINT ck_pecuarista_possui_cnpj CHECK (possui_cnpj IN (0, 1))
);
COMMENT ON TABLE vorna_pec.pecuarista IS 'Pecuarista';

CREATE TABLE vorna_pec.propriedade_rural (
    id_propriedade_rural      numeric(15) NOT NULL,
    id_entidade               numeric(15) NOT NULL,
    inscricao_produtor        varchar(30),
    descricao                 varchar(100),
    cep                       varchar(9),
    endereco                  varchar(60),
    numero                    varchar(10),
    bairro                    varchar(60),
    telefone                  varchar(20),
    roteiro                   text,
    observacao                text,
    aliquota_funrural         numeric(5, 2),
    habilitado_ue             numeric(1),
    nirf                      varchar(20),
    incra                     varchar(20),
    area_propriedade          numeric(12, 3),
    tipo_estabelecimento      varchar(1),
    latitude                  varchar(30),
    longitude                 varchar(30),
    municipio_proximo         varchar(60),
    acesso_propriedade        varchar(250),
    classificacao_produtor    varchar(30),
    curral_apartacao          numeric(1),
    embarcadouro              numeric(1),
    conchos                   numeric(1),
    insumos                   numeric(1),
    silos                     numeric(1),
    maquinas_equipamento      numeric(1),
    dejetos                   numeric(1),
    suinocultura              numeric(1),
    brete_contentacao         numeric(1),
    instalacao_confinamento   numeric(1),
    balanca                   numeric(1),
    farmacia_veterinaria      numeric(1),
    fabrica_racao             numeric(1),
    escritorio                numeric(1),
    coletores_lixo            numeric(1),
    avicultura                numeric(1),
    pecuaria_cria             numeric(1),
    pecuaria_recria           numeric(1),
    pecuaria_engorda          numeric(1),
    pecuaria_leite            numeric(1),
    criacao_alimentacao       varchar(1),
    pastagem                  varchar(1024),
    tipos_aguada              varchar(1024),
    tipos_rocada              varchar(1),
    destino_animal_morto      varchar(1),
    destino_morto_outros      varchar(500),
    numero_car                varchar(100),
    numero_titulo             varchar(30),
    cnpj_propriedade          varchar(18),
    caepf                     varchar(20),
    numero_adepara            varchar(20),
    numero_inscricao_fundepec varchar(20),
    ccir                      varchar(20),
    numero_matricula          varchar(20),
    codigo_fazenda_integracao varchar(60),
    id_integracao_vinculo     varchar(60),
    CONSTRAINT pk_propriedade_rural PRIMARY KEY (id_propriedade_rural),
    CONSTRAINT fk_propriedade_rural_entidade FOREIGN KEY (id_entidade) REFERENCES vorna_ven.entidade (id_entidade),
    CONSTRAINT ck_propriedade_rural_tipo_estabelecimento CHECK (tipo_estabelecimento IN ('C', 'O')),
    CONSTRAINT ck_propriedade_rural_criacao_alimentacao CHECK (criacao_alimentacao IN ('I', 'S', 'E')),
    CONSTRAINT ck_propriedade_rural_tipos_rocada CHECK (tipos_rocada IN ('M', 'E', 'H', 'O')),
    CONSTRAINT ck_propriedade_rural_destino_animal_morto CHECK (destino_animal_morto IN ('C', 'E', 'O'))
);
CREATE INDEX ix_propriedade_rural_entidade ON vorna_pec.propriedade_rural (id_entidade);
CREATE INDEX ix_propriedade_rural_cep ON vorna_pec.propriedade_rural (cep);
CREATE INDEX ix_propriedade_rural_numero_car ON vorna_pec.propriedade_rural (numero_car);

COMMENT ON TABLE vorna_pec.propriedade_rural IS 'Propriedade Rural';
COMMENT ON CONSTRAINT ck_propriedade_rural_tipo_estabelecimento ON vorna_pec.propriedade_rural
    IS 'O tipo de estabelecimento deve ser C (Criação) ou O (Confinamento)';
COMMENT ON CONSTRAINT ck_propriedade_rural_criacao_alimentacao ON vorna_pec.propriedade_rural
    IS 'O sistema de criação e alimentação deve ser I (Intensivo), S (Semi-intensivo) ou E (Extensivo)';
COMMENT ON CONSTRAINT ck_propriedade_rural_tipos_rocada ON vorna_pec.propriedade_rural
    IS 'O tipo de roçada deve ser M (Manual), E (Mecânica), H (Herbicida) ou O (Outros)';
COMMENT ON CONSTRAINT ck_propriedade_rural_destino_animal_morto ON vorna_pec.propriedade_rural
    IS 'O destino dos animais mortos deve ser C (Cremação), E (Enterramento) ou O (Outros)';

-- Captions of the columns, and the yes/no rule on every flag.
DO $$
DECLARE
    coluna record;
BEGIN
    FOR coluna IN
        SELECT * FROM (VALUES
            ('id_propriedade_rural', 'Código da Propriedade', false),
            ('id_entidade', 'Pecuarista', false),
            ('inscricao_produtor', 'Inscrição Produtor', false),
            ('descricao', 'Nome da Propriedade', false),
            ('cep', 'CEP', false),
            ('endereco', 'Endereço', false),
            ('numero', 'Número', false),
            ('bairro', 'Bairro', false),
            ('telefone', 'Telefone', false),
            ('roteiro', 'Roteiro', false),
            ('observacao', 'Observação', false),
            ('aliquota_funrural', 'Alíquota Desconto', false),
            ('habilitado_ue', 'Habilitada para União Européia', true),
            ('nirf', 'NIRF', false),
            ('incra', 'INCRA', false),
            ('area_propriedade', 'Área da Propriedade (Hectare)', false),
            ('tipo_estabelecimento', 'Tipo Estabelecimento', false),
            ('latitude', 'Latitude', false),
            ('longitude', 'Longitude', false),
            ('municipio_proximo', 'Município mais Próximo', false),
            ('acesso_propriedade', 'Acesso a Propriedade', false),
            ('classificacao_produtor', 'Classificação Produtor', false),
            ('curral_apartacao', 'Curral de Apartação', true),
            ('embarcadouro', 'Embarcadouro', true),
            ('conchos', 'Conchos para Suplementação', true),
            ('insumos', 'Depósito para Insumos', true),
            ('silos', 'Silos', true),
            ('maquinas_equipamento', 'Máquinas e Equipamentos', true),
            ('dejetos', 'Depósito de Dejetos', true),
            ('suinocultura', 'Suinocultura', true),
            ('brete_contentacao', 'Brete de Contentação', true),
            ('instalacao_confinamento', 'Instalação para Confinamento', true),
            ('balanca', 'Balança', true),
            ('farmacia_veterinaria', 'Farmácia Veterinária', true),
            ('fabrica_racao', 'Fábrica de Ração', true),
            ('escritorio', 'Escritório', true),
            ('coletores_lixo', 'Coletores de Lixo', true),
            ('avicultura', 'Avicultura', true),
            ('pecuaria_cria', 'Cria', true),
            ('pecuaria_recria', 'Recria', true),
            ('pecuaria_engorda', 'Engorda', true),
            ('pecuaria_leite', 'Leite', true),
            ('criacao_alimentacao', 'Sistema de Criação e Alimentação', false),
            ('pastagem', 'Pastagem', false),
            ('tipos_aguada', 'Tipos de Aguada', false),
            ('tipos_rocada', 'Tipos de Roçada', false),
            ('destino_animal_morto', 'Destino dos Animais Mortos', false),
            ('destino_morto_outros', 'Outro Destino dos Animais Mortos', false),
            ('numero_car', 'Cadastro Ambiental Rural (CAR)', false),
            ('numero_titulo', 'Número do Título da Propriedade', false),
            ('cnpj_propriedade', 'CNPJ Propriedade', false),
            ('caepf', 'CAEPF', false),
            ('numero_adepara', 'Número ADEPARA', false),
            ('numero_inscricao_fundepec', 'Credenciamento Fundepec', false),
            ('ccir', 'CCIR', false),
            ('numero_matricula', 'Número da Matrícula', false)
        ) AS c (nome, titulo, indicador)
    LOOP
        EXECUTE format('COMMENT ON COLUMN vorna_pec.propriedade_rural.%I IS %L', coluna.nome, coluna.titulo);
        IF coluna.indicador THEN
            EXECUTE format('ALTER TABLE vorna_pec.propriedade_rural ADD CONSTRAINT %I CHECK (%I IN (0, 1))',
                           'ck_propriedade_rural_' || coluna.nome, coluna.nome);
            EXECUTE format('COMMENT ON CONSTRAINT %I ON vorna_pec.propriedade_rural IS %L',
                           'ck_propriedade_rural_' || coluna.nome,
                           coluna.titulo || ' deve ser 0 (não) ou 1 (sim)');
        END IF;
    END LOOP;
END
$$;

CREATE TABLE vorna_pec.historico_bloqueio_propriedade (
    sequencial_historico_bloqueio numeric(15) NOT NULL,
    data                          timestamp(0) NOT NULL,
    motivo                        varchar(500),
    tipo                          varchar(1) NOT NULL,
    id_propriedade_rural          numeric(15) NOT NULL,
    usuario                       varchar(60),
    CONSTRAINT pk_historico_bloqueio_propriedade PRIMARY KEY (sequencial_historico_bloqueio),
    CONSTRAINT fk_historico_bloqueio_propriedade FOREIGN KEY (id_propriedade_rural)
        REFERENCES vorna_pec.propriedade_rural (id_propriedade_rural),
    CONSTRAINT ck_historico_bloqueio_tipo CHECK (tipo IN ('B', 'D'))
);
CREATE INDEX ix_historico_bloqueio_propriedade ON vorna_pec.historico_bloqueio_propriedade (id_propriedade_rural, data);
COMMENT ON TABLE vorna_pec.historico_bloqueio_propriedade IS 'Histórico de Bloqueio da Propriedade';
COMMENT ON COLUMN vorna_pec.historico_bloqueio_propriedade.data IS 'Data';
COMMENT ON COLUMN vorna_pec.historico_bloqueio_propriedade.tipo IS 'Tipo';
COMMENT ON COLUMN vorna_pec.historico_bloqueio_propriedade.id_propriedade_rural IS 'Propriedade Rural';
COMMENT ON CONSTRAINT ck_historico_bloqueio_tipo ON vorna_pec.historico_bloqueio_propriedade
    IS 'O tipo deve ser B (Bloqueio) ou D (Desbloqueio)';

-- Distances of a property to the plant's companies. The company is not a foreign key:
-- the register lists a distance whose company is unknown with an empty name. Nor is it
-- required: a distance without company is kept, one per property (as a unique key with one
-- empty column behaves in the host's database), and counts for no company.
CREATE TABLE vorna_pec.propriedade_rural_distancia (
    id_propriedade_rural_distancia numeric(15) NOT NULL,
    id_propriedade_rural           numeric(15) NOT NULL,
    codigo_empresa                 numeric(5),
    distancia_asfalto              numeric(9, 2),
    distancia_terra                numeric(9, 2),
    CONSTRAINT pk_propriedade_rural_distancia PRIMARY KEY (id_propriedade_rural_distancia),
    CONSTRAINT uk_propriedade_rural_distancia UNIQUE NULLS NOT DISTINCT (id_propriedade_rural, codigo_empresa),
    CONSTRAINT fk_propriedade_rural_distancia_propriedade FOREIGN KEY (id_propriedade_rural)
        REFERENCES vorna_pec.propriedade_rural (id_propriedade_rural),
    CONSTRAINT ck_propriedade_rural_distancia_positiva CHECK (distancia_asfalto >= 0 AND distancia_terra >= 0)
);
COMMENT ON TABLE vorna_pec.propriedade_rural_distancia IS 'Distância da Propriedade Rural';
COMMENT ON COLUMN vorna_pec.propriedade_rural_distancia.id_propriedade_rural IS 'Propriedade Rural';
COMMENT ON COLUMN vorna_pec.propriedade_rural_distancia.codigo_empresa IS 'Código Empresa';
COMMENT ON COLUMN vorna_pec.propriedade_rural_distancia.distancia_asfalto IS 'Distância Asfalto';
COMMENT ON COLUMN vorna_pec.propriedade_rural_distancia.distancia_terra IS 'Distância Terra';
COMMENT ON CONSTRAINT uk_propriedade_rural_distancia ON vorna_pec.propriedade_rural_distancia
    IS 'A propriedade já tem distância para esta empresa';
COMMENT ON CONSTRAINT ck_propriedade_rural_distancia_positiva ON vorna_pec.propriedade_rural_distancia
    IS 'As distâncias não podem ser negativas';

-- Document types and subtypes known to the monitoring service (SMGEO).
CREATE TABLE vorna_pec.tipo_doc_propriedade_smgeo (
    codigo    numeric(5) NOT NULL,
    descricao varchar(100) NOT NULL,
    ativo     numeric(1) NOT NULL DEFAULT 1,
    CONSTRAINT pk_tipo_doc_propriedade_smgeo PRIMARY KEY (codigo)
);
COMMENT ON TABLE vorna_pec.tipo_doc_propriedade_smgeo IS 'Tipo de Documento da Propriedade';

CREATE TABLE vorna_pec.subtipo_doc_propriedade_smgeo (
    codigo      numeric(5) NOT NULL,
    codigo_tipo numeric(5) NOT NULL,
    descricao   varchar(100) NOT NULL,
    ativo       numeric(1) NOT NULL DEFAULT 1,
    CONSTRAINT pk_subtipo_doc_propriedade_smgeo PRIMARY KEY (codigo),
    CONSTRAINT fk_subtipo_doc_propriedade_tipo FOREIGN KEY (codigo_tipo)
        REFERENCES vorna_pec.tipo_doc_propriedade_smgeo (codigo)
);
COMMENT ON TABLE vorna_pec.subtipo_doc_propriedade_smgeo IS 'Subtipo de Documento da Propriedade';

CREATE VIEW vorna_pec.v_tipo_doc_propriedade_smgeo AS
    SELECT codigo, descricao FROM vorna_pec.tipo_doc_propriedade_smgeo WHERE ativo = 1;
CREATE VIEW vorna_pec.v_subtipo_doc_propried_smgeo AS
    SELECT codigo, codigo_tipo, descricao FROM vorna_pec.subtipo_doc_propriedade_smgeo WHERE ativo = 1;

-- Documents of a property. TIPO and SUB_TIPO name rows of the two views above (not
-- foreign keys: a document whose type was withdrawn stays, unlisted).
CREATE TABLE vorna_pec.propriedade_rural_documentos (
    id_propriedade_rural_doctos numeric(15) NOT NULL,
    id_propriedade_rural        numeric(15) NOT NULL,
    descricao                   varchar(250),
    tipo                        numeric(5),
    sub_tipo                    numeric(5),
    numero                      varchar(60),
    data_validade               date,
    url_retorno_niceplanet      varchar(1024),
    id_integracao               numeric(15),
    excluido                    numeric(1) NOT NULL DEFAULT 0,
    arquivo                     bytea,
    nome_arquivo                varchar(250),
    CONSTRAINT pk_propriedade_rural_documentos PRIMARY KEY (id_propriedade_rural_doctos),
    CONSTRAINT fk_propriedade_rural_documentos_propriedade FOREIGN KEY (id_propriedade_rural)
        REFERENCES vorna_pec.propriedade_rural (id_propriedade_rural),
    CONSTRAINT ck_propriedade_rural_documentos_excluido CHECK (excluido IN (0, 1))
);
CREATE INDEX ix_propriedade_rural_documentos_propriedade ON vorna_pec.propriedade_rural_documentos (id_propriedade_rural);
COMMENT ON TABLE vorna_pec.propriedade_rural_documentos IS 'Documento da Propriedade Rural';
COMMENT ON COLUMN vorna_pec.propriedade_rural_documentos.id_propriedade_rural IS 'Propriedade Rural';
COMMENT ON COLUMN vorna_pec.propriedade_rural_documentos.excluido IS 'Excluído';
COMMENT ON CONSTRAINT ck_propriedade_rural_documentos_excluido ON vorna_pec.propriedade_rural_documentos
    IS 'Excluído deve ser 0 (não) ou 1 (sim)';

CREATE TABLE vorna_pec.parametro_ordem_compra_gado (
    codigo_empresa                 numeric(5) NOT NULL,
    categoria_entrada_ct           numeric(5),
    unidade_compra                 varchar(1),
    visualiza_compra_transferencia numeric(1) DEFAULT 0,
    utiliza_liberacao_preco        numeric(1) DEFAULT 0,
    programa_bonus                 numeric(1) DEFAULT 0,
    valida_cadast_ambiental_rural  numeric(1) DEFAULT 0,
    informar_comprador_oc          numeric(1) DEFAULT 0,
    controle_desconto              numeric(1) DEFAULT 0,
    conta_bancaria_favorecido      numeric(1) DEFAULT 0,
    utiliza_fechamento_previsao    numeric(1) DEFAULT 0,
    utiliza_integracao_niceplanet  numeric(1) DEFAULT 0,
    niceplanet_codigo_unidade      varchar(60),
    niceplanet_id_api              numeric(15),
    visualiza_negociacao_peso_vivo numeric(1) DEFAULT 0,
    validar_cota_oc                numeric(1) DEFAULT 0,
    validar_cota_metodo            varchar(1),
    cota_abate_data_digitacao      numeric(1) DEFAULT 0,
    CONSTRAINT pk_parametro_ordem_compra_gado PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametro_ordem_compra_gado_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES vorna_fis.empresa (codigo_empresa),
    CONSTRAINT fk_parametro_ordem_compra_gado_api FOREIGN KEY (niceplanet_id_api)
        REFERENCES vorna_mat.integracao_api (id_integracao_api)
);
COMMENT ON TABLE vorna_pec.parametro_ordem_compra_gado IS 'Parâmetros da Ordem de Compra de Gado';

CREATE TABLE vorna_pec.ordem_compra_gado (
    id_ordem_compra_gado     numeric(15) NOT NULL,
    codigo_empresa           numeric(5) NOT NULL,
    numero_ordem             numeric(15),
    data_emissao             date,
    id_entidade_proprietario numeric(15) NOT NULL,
    id_propriedade_rural     numeric(15),
    quantidade_animais       numeric(6),
    situacao                 varchar(1) NOT NULL DEFAULT 'A',
    CONSTRAINT pk_ordem_compra_gado PRIMARY KEY (id_ordem_compra_gado),
    CONSTRAINT fk_ordem_compra_gado_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES vorna_fis.empresa (codigo_empresa),
    CONSTRAINT fk_ordem_compra_gado_proprietario FOREIGN KEY (id_entidade_proprietario)
        REFERENCES vorna_ven.entidade (id_entidade),
    CONSTRAINT fk_ordem_compra_gado_propriedade FOREIGN KEY (id_propriedade_rural)
        REFERENCES vorna_pec.propriedade_rural (id_propriedade_rural),
    CONSTRAINT ck_ordem_compra_gado_situacao CHECK (situacao IN ('A', 'F', 'C'))
);
CREATE INDEX ix_ordem_compra_gado_propriedade ON vorna_pec.ordem_compra_gado (id_propriedade_rural);
CREATE INDEX ix_ordem_compra_gado_proprietario ON vorna_pec.ordem_compra_gado (id_entidade_proprietario);
COMMENT ON TABLE vorna_pec.ordem_compra_gado IS 'Ordem de Compra de Gado';
COMMENT ON CONSTRAINT ck_ordem_compra_gado_situacao ON vorna_pec.ordem_compra_gado
    IS 'A situação deve ser A (Aberta), F (Fechada) ou C (Cancelada)';

-- Requests to the socio-environmental monitoring service, from purchase orders or from
-- the property register. Identifiers of the service are text.
CREATE TABLE vorna_pec.ordem_compra_monitoramento (
    id_ordem_compra_monitoramento numeric(15) NOT NULL,
    id_ordem_compra_gado          numeric(15),
    id_solicitacao                varchar(60),
    data_solicitacao              timestamp(0),
    data_conclusao                timestamp(0),
    situacao_solicitacao          numeric(2),
    id_monitoramento              varchar(60),
    usuario_solicitacao           varchar(60),
    situacao_monitoramento        numeric(2),
    mensagem                      text,
    bioma                         varchar(250),
    latitude                      varchar(60),
    longitude                     varchar(60),
    coordenadas_alteradas         varchar(60),
    parecer                       text,
    tipo_monitoramento            varchar(100),
    data_monitoramento            timestamp(0),
    anotacoes                     text,
    status                        varchar(250),
    latitude_decimal              varchar(60),
    longitude_decimal             varchar(60),
    id_smba                       varchar(60),
    comercializacao               varchar(60),
    data_cadastro_partida         timestamp(0),
    usuario_alteracao_pertida     varchar(100),
    blockchainhash                varchar(250),
    analise_cartografica_compl    text,
    analise_cartografica_parecer  text,
    link_pdf_resultado            varchar(1024),
    id_propriedade_rural          numeric(15),
    CONSTRAINT pk_ordem_compra_monitoramento PRIMARY KEY (id_ordem_compra_monitoramento),
    CONSTRAINT fk_ordem_compra_monitoramento_ordem FOREIGN KEY (id_ordem_compra_gado)
        REFERENCES vorna_pec.ordem_compra_gado (id_ordem_compra_gado),
    CONSTRAINT fk_ordem_compra_monitoramento_propriedade FOREIGN KEY (id_propriedade_rural)
        REFERENCES vorna_pec.propriedade_rural (id_propriedade_rural)
);
CREATE INDEX ix_ordem_compra_monitoramento_ordem ON vorna_pec.ordem_compra_monitoramento (id_ordem_compra_gado);
CREATE INDEX ix_ordem_compra_monitoramento_propriedade ON vorna_pec.ordem_compra_monitoramento (id_propriedade_rural);
COMMENT ON TABLE vorna_pec.ordem_compra_monitoramento IS 'Solicitação de Monitoramento';
