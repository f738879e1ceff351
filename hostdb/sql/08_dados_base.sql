-- Reference data every database of the host has, whatever the scale of its demo data.

INSERT INTO vorna.config_vorna
       (id_config_vorna, codigo_pais_empresa, utiliza_webservice_cep, nomenclatura_insc_produtor,
        mascara_cnpj, mascara_cpf, validar_cnpj_cpf)
VALUES (1, 55, 0, NULL, '99.999.999/9999-99;1;_', '999.999.999-99;1;_', 1);

-- Entity types. The rancher is the type of code 5; the keys differ from the codes on
-- purpose, as in the host, where keys come from a sequence.
INSERT INTO vorna_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES
    (101, 1, 'Cliente'),
    (102, 2, 'Fornecedor'),
    (103, 3, 'Transportador'),
    (104, 4, 'Funcionário'),
    (105, 5, 'Pecuarista'),
    (106, 6, 'Representante');

-- Document types and subtypes of the monitoring service. Subtype codes are unique over
-- all types: documents name their subtype by code alone.
INSERT INTO vorna_pec.tipo_doc_propriedade_smgeo (codigo, descricao, ativo) VALUES
    (1, 'Cadastro Ambiental Rural (CAR)', 1),
    (2, 'Certificado de Cadastro de Imóvel Rural (CCIR)', 1),
    (3, 'Matrícula do Imóvel', 1),
    (4, 'Imposto Territorial Rural (ITR)', 1),
    (5, 'Licenciamento Ambiental', 1),
    (6, 'Outros', 1),
    (7, 'Declaração de Aptidão ao Pronaf (DAP)', 0);
INSERT INTO vorna_pec.subtipo_doc_propriedade_smgeo (codigo, codigo_tipo, descricao, ativo) VALUES
    (1, 1, 'Recibo de Inscrição do CAR', 1),
    (2, 1, 'Demonstrativo do CAR', 1),
    (3, 2, 'CCIR do Exercício', 1),
    (4, 3, 'Certidão de Inteiro Teor', 1),
    (5, 3, 'Matrícula Atualizada', 1),
    (6, 4, 'Declaração do ITR (DITR)', 1),
    (7, 4, 'Certidão Negativa de Débitos do ITR', 1),
    (8, 5, 'Licença de Operação', 1),
    (9, 5, 'Outorga de Uso da Água', 1),
    (10, 6, 'Contrato de Arrendamento', 1),
    (11, 6, 'Outros Documentos', 1),
    (12, 7, 'Extrato da DAP', 1);

-- The monitoring service (NicePlanet, "SMGEO") and its resources. The address is a
-- placeholder until a service is configured; the password is set by the operator.
INSERT INTO vorna_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio, id_integracao_api_principal)
VALUES (1, 'SMGEO', 'http://127.0.0.1:0', 'frigorifico', NULL, 'vorna', NULL);
INSERT INTO vorna_mat.integracao_recurso (id_integracao_api, nome_recurso, stored_procedure)
SELECT 1, r.nome, r.caminho
  FROM (VALUES
        ('autenticacao', '/api/v1/autenticacao'),
        ('solicitacao', '/api/v1/solicitacao'),
        ('solicitacao_consulta', '/api/v1/solicitacao/consulta'),
        ('monitoramento', '/api/v1/monitoramento'),
        ('pecuarista', '/api/v1/pecuarista'),
        ('propriedade', '/api/v1/propriedade'),
        ('vinculos', '/api/v1/vinculos'),
        ('pecuarista_novo', '/api/v1/pecuarista/novo'),
        ('propriedade_nova', '/api/v1/propriedade/nova'),
        ('vinculo_novo', '/api/v1/vinculo/novo'),
        ('nfe_nova', '/api/v1/nfe/nova'),
        ('gta_nova', '/api/v1/gta/nova'),
        ('pecuarista_files_novo', '/api/v1/pecuarista/files/novo'),
        ('propriedade_files_novo', '/api/v1/propriedade/files/novo'),
        ('pecuarista_editar', '/api/v1/pecuarista/editar'),
        ('propriedade_editar', '/api/v1/propriedade/editar'),
        ('vinculo_editar', '/api/v1/vinculo/editar'),
        ('nfe_editar', '/api/v1/nfe/editar'),
        ('pecuarista_files_editar', '/api/v1/pecuarista/files/editar'),
        ('propriedade_files_editar', '/api/v1/propriedade/files/editar')
       ) AS r (nome, caminho)
 ORDER BY r.nome;
SELECT setval('vorna_mat.sq_integracao_api', (SELECT max(id_integracao_api) FROM vorna_mat.integracao_api)::bigint);
