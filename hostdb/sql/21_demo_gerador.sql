-- The demo-data generator. vorna_demo.gerar(escala) fills an empty kit:
--   small  a few dozen rows per table, for the tests
--   demo   about a thousand properties
--   bench  1,000,000 entities, 100,000 properties, 200,000 postal codes
-- Every row follows from its row number through vorna_demo.h, so the data are the same
-- on every install of a scale.

-- Small files stored in the demo rows: the plant's logo and a one-page PDF document.
CREATE FUNCTION vorna_demo.logotipo() RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$
    SELECT '\x89504e470d0a1a0a0000000d49484452000000600000003008020000006174e8980000006c4944415478daeddaa10d00200c45c14e82664cc6632b9015240814816bde04e79afc8868da8600102040800065bdd4e300010204081020408000010204e86da0f1d901020408102040800001020408d00d409e554080000102040810204080000132e2b47205040810202d4ddc31601e0085e3150000000049454e44ae426082'::bytea
$$;

CREATE FUNCTION vorna_demo.documento_pdf() RETURNS bytea
LANGUAGE sql IMMUTABLE AS $$
    SELECT '\x255044462d312e340a312030206f626a3c3c2f547970652f436174616c6f672f50616765732032203020523e3e656e646f626a0a322030206f626a3c3c2f547970652f50616765732f4b6964735b33203020525d2f436f756e7420313e3e656e646f626a0a332030206f626a3c3c2f547970652f506167652f506172656e742032203020522f4d65646961426f785b30203020353935203834325d2f436f6e74656e74732034203020522f5265736f75726365733c3c2f466f6e743c3c2f46312035203020523e3e3e3e3e3e656e646f626a0a342030206f626a3c3c2f4c656e6774682035353e3e73747265616d0a4254202f4631203138205466203732203736302054642028446f63756d656e746f2064612070726f70726965646164652920546a2045540a656e6473747265616d20656e646f626a0a352030206f626a3c3c2f547970652f466f6e742f537562747970652f54797065312f42617365466f6e742f48656c7665746963613e3e656e646f626a0a787265660a3020360a303030303030303030302036353533352066200a30303030303030303039203030303030206e200a30303030303030303532203030303030206e200a30303030303030313031203030303030206e200a30303030303030323131203030303030206e200a30303030303030333132203030303030206e200a747261696c65723c3c2f53697a6520362f526f6f742031203020523e3e0a7374617274787265660a3337330a2525454f460a'::bytea
$$;

-- The postal code number j of a municipality whose codes start at p_base (five digits):
-- j = 0 is the municipality's general code, xxxxx-000.
CREATE FUNCTION vorna_demo.cep(p_base integer, p_j bigint) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT lpad((p_base + p_j / 1000)::text, 5, '0') || '-' || lpad((p_j % 1000 * 37 % 1000)::text, 3, '0')
$$;

-- Road kilometres between two points: the great-circle distance and a third more for the
-- bends of the road.
CREATE FUNCTION vorna_demo.km_estrada(lat1 numeric, lon1 numeric, lat2 numeric, lon2 numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
    SELECT round((1.3 * 6371 * 2 * asin(sqrt(
               power(sin(radians((lat2 - lat1)::float8) / 2), 2)
             + cos(radians(lat1::float8)) * cos(radians(lat2::float8)) * power(sin(radians((lon2 - lon1)::float8) / 2), 2)
           )))::numeric + 5, 1)
$$;

CREATE FUNCTION vorna_demo.gerar(p_escala text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    n_entidades bigint;
    passo integer;            -- every passo-th entity is a rancher
    n_pecuaristas bigint;
    n_propriedades bigint;
    n_grande bigint := 0;     -- the last properties all belong to the first rancher
    n_ceps bigint;
    n_municipios integer;
    ceps_por_propriedade integer;
    escolha integer[];        -- municipality of each weight slot, for placing farms
    nomes text[] := vorna_demo.itens('nome');
    nomes_meio text[] := vorna_demo.itens('nome_meio');
    nomes_meio_feminino text[] := vorna_demo.itens('nome_meio_feminino');
    sobrenomes text[] := vorna_demo.itens('sobrenome');
    empresas text[] := vorna_demo.itens('empresa');
    fazendas text[] := vorna_demo.itens('fazenda');
    prefixos text[] := vorna_demo.itens('prefixo_fazenda');
    ruas text[] := vorna_demo.itens('rua');
    bairros text[] := vorna_demo.itens('bairro');
    pastagens text[] := vorna_demo.itens('pastagem');
    aguadas text[] := vorna_demo.itens('aguada');
    classificacoes text[] := vorna_demo.itens('classificacao');
    acessos text[] := vorna_demo.itens('acesso');
    motivos_bloqueio text[] := vorna_demo.itens('motivo_bloqueio');
    motivos_desbloqueio text[] := vorna_demo.itens('motivo_desbloqueio');
    usuarios text[] := vorna_demo.itens('usuario');
    biomas text[] := vorna_demo.itens('bioma');
    indices text[];
    chaves_estrangeiras text[];
    comando text;
BEGIN
    CASE p_escala
    WHEN 'small' THEN
        n_entidades := 60; passo := 2; n_propriedades := 40; n_ceps := 204;
    WHEN 'demo' THEN
        n_entidades := 3000; passo := 3; n_propriedades := 1000; n_ceps := 5100;
    WHEN 'bench' THEN
        n_entidades := 1000000; passo := 25; n_propriedades := 100000; n_ceps := 200000;
        n_grande := 200;
    ELSE
        RAISE EXCEPTION 'Escala desconhecida: % (use small, demo ou bench)', p_escala;
    END CASE;
    n_pecuaristas := (n_entidades + passo - 1) / passo;
    SELECT count(*) INTO n_municipios FROM vorna_demo.municipio;
    ceps_por_propriedade := least(10, n_ceps / n_municipios);
    escolha := ARRAY(SELECT m.n FROM vorna_demo.municipio m, generate_series(1, m.peso) ORDER BY m.n);

    -- A million rows load faster without the secondary indexes and the foreign keys of
    -- the tables they go into: those are dropped here and made again, checking every
    -- row, once the rows are in.
    indices := ARRAY(
        SELECT pg_get_indexdef(i.indexrelid)
          FROM pg_index i
          JOIN pg_class c ON c.oid = i.indexrelid
          JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname IN ('vorna_fin', 'vorna_ven', 'vorna_pec') AND NOT i.indisprimary AND NOT i.indisunique
         ORDER BY 1);
    chaves_estrangeiras := ARRAY(
        SELECT format('ALTER TABLE %s ADD CONSTRAINT %I %s', k.conrelid::regclass, k.conname, pg_get_constraintdef(k.oid))
          FROM pg_constraint k
          JOIN pg_namespace n ON n.oid = k.connamespace
         WHERE n.nspname IN ('vorna_fin', 'vorna_ven', 'vorna_pec') AND k.contype = 'f'
         ORDER BY 1);
    FOR comando IN
        SELECT format('ALTER TABLE %s DROP CONSTRAINT %I', k.conrelid::regclass, k.conname)
          FROM pg_constraint k
          JOIN pg_namespace n ON n.oid = k.connamespace
         WHERE n.nspname IN ('vorna_fin', 'vorna_ven', 'vorna_pec') AND k.contype = 'f'
        UNION ALL
        SELECT format('DROP INDEX %s', i.indexrelid::regclass)
          FROM pg_index i
          JOIN pg_class c ON c.oid = i.indexrelid
          JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname IN ('vorna_fin', 'vorna_ven', 'vorna_pec') AND NOT i.indisprimary AND NOT i.indisunique
    LOOP
        EXECUTE comando;
    END LOOP;

    -- Municipalities (ID_CIDADE and CODIGO equal, as the host creates them) and postal
    -- codes, spread evenly over them.
    INSERT INTO vorna_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)
    SELECT m.n + 1, m.n + 1, m.nome, m.uf, m.ibge FROM vorna_demo.municipio m ORDER BY m.n;
    PERFORM setval('vorna_fin.sq_cidade', n_municipios);

    INSERT INTO vorna_fin.cep (cep, logradouro, codigo_cidade, bairro)
    SELECT vorna_demo.cep(m.cep_base, g.n / n_municipios),
           CASE WHEN g.n / n_municipios > 0 THEN ruas[1 + vorna_demo.h(g.n, 1) % array_length(ruas, 1)] END,
           m.n + 1,
           CASE WHEN g.n / n_municipios > 0 THEN bairros[1 + vorna_demo.h(g.n, 2) % array_length(bairros, 1)] END
      FROM generate_series(0, n_ceps - 1) AS g (n)
      JOIN vorna_demo.municipio m ON m.n = g.n % n_municipios;

    -- The plant's companies, their cattle-purchase parameters and the employees.
    INSERT INTO vorna_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, endereco, id_cidade, logotipo)
    VALUES (1, 'FRIGORÍFICO BOI PANTANEIRO LTDA', 'BOI PANTANEIRO', vorna_demo.cnpj(9001),
            vorna_demo.inscricao_estadual('MS', 9001), 'RODOVIA BR-163, KM 480', 1, vorna_demo.logotipo()),
           (2, 'FRIGORÍFICO VALE DO ARAGUAIA S/A', 'VALE DO ARAGUAIA', vorna_demo.cnpj(9002),
            vorna_demo.inscricao_estadual('MT', 9002), 'RODOVIA BR-070, KM 12', 17, NULL),
           (3, 'FRIGORÍFICO CERRADO GOIANO LTDA', 'CERRADO GOIANO', vorna_demo.cnpj(9003),
            vorna_demo.inscricao_estadual('GO', 9003), 'RODOVIA BR-060, KM 388', 26, NULL);

    INSERT INTO vorna_pec.parametro_ordem_compra_gado
           (codigo_empresa, categoria_entrada_ct, unidade_compra, visualiza_compra_transferencia, utiliza_liberacao_preco,
            programa_bonus, valida_cadast_ambiental_rural, informar_comprador_oc, controle_desconto,
            conta_bancaria_favorecido, utiliza_fechamento_previsao, utiliza_integracao_niceplanet,
            niceplanet_codigo_unidade, niceplanet_id_api, visualiza_negociacao_peso_vivo, validar_cota_oc,
            validar_cota_metodo, cota_abate_data_digitacao)
    VALUES (1, 1, 'A', 1, 1, 0, 1, 1, 1, 1, 0, 1, 'CGR-001', 1, 1, 0, NULL, 0),
           (2, 1, 'K', 0, 1, 0, 1, 1, 0, 1, 0, 1, 'BGA-002', 1, 0, 1, 'D', 1),
           (3, 1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 1, 0, 0, NULL, 0);

    INSERT INTO vorna_rh.funcionario (id_funcionario, nome, username, permite_bloquear_propriedade)
    VALUES (1, 'ADMINISTRADOR DO SISTEMA', session_user, 1);
    INSERT INTO vorna_rh.funcionario (id_funcionario, nome, username, permite_bloquear_propriedade)
    VALUES (2, 'MARIA SOUZA', 'maria.souza', 1),
           (3, 'JOÃO PEREIRA', 'joao.pereira', 0)
    ON CONFLICT (username) DO NOTHING;

    -- A clerk who may not delete properties, and a read-only one.
    INSERT INTO vorna.restricao_programa (usuario, programa, no_insert, no_update, no_delete)
    VALUES ('joao.pereira', '3397', 0, 0, 1),
           ('consulta', '3397', 1, 1, 1),
           ('consulta', '3398', 1, 1, 1);

    -- Entities: persons mostly, one in ten a company; every passo-th one a rancher (the
    -- rancher number i counts them). Ranchers i = 7, 22, 37, ... are inactive, and so are
    -- a few other entities.
    INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome, nome_fantasia, tipo_entidade, cpf_cnpj, ativa, data_cadastro)
    SELECT 100000 + e.n, e.n,
           CASE WHEN e.juridica
                THEN replace(empresas[1 + vorna_demo.h(e.n, 3) % array_length(empresas, 1)], '%',
                             sobrenomes[1 + vorna_demo.h(e.n, 4) % array_length(sobrenomes, 1)])
                WHEN e.feminino
                THEN nomes[31 + vorna_demo.h(e.n, 1) % 30] || ' '
                     || nomes_meio_feminino[1 + vorna_demo.h(e.n, 2) % array_length(nomes_meio_feminino, 1)]
                     || sobrenomes[1 + vorna_demo.h(e.n, 4) % array_length(sobrenomes, 1)] || ' '
                     || sobrenomes[1 + vorna_demo.h(e.n, 5) % array_length(sobrenomes, 1)]
                ELSE nomes[1 + vorna_demo.h(e.n, 1) % 30] || ' '
                     || nomes_meio[1 + vorna_demo.h(e.n, 2) % array_length(nomes_meio, 1)]
                     || sobrenomes[1 + vorna_demo.h(e.n, 4) % array_length(sobrenomes, 1)] || ' '
                     || sobrenomes[1 + vorna_demo.h(e.n, 5) % array_length(sobrenomes, 1)]
           END,
           CASE WHEN e.juridica THEN sobrenomes[1 + vorna_demo.h(e.n, 4) % array_length(sobrenomes, 1)] END,
           CASE WHEN e.juridica THEN 'J' ELSE 'F' END,
           CASE WHEN e.juridica THEN vorna_demo.cnpj(e.n) ELSE vorna_demo.cpf(e.n) END,
           CASE WHEN e.pecuarista AND e.i % 15 = 7 THEN 0
                WHEN NOT e.pecuarista AND e.n % 23 = 0 THEN 0
                ELSE 1 END,
           date '2012-01-02' + (vorna_demo.h(e.n, 6) % 4000)::integer
      FROM (SELECT g.n, (g.n - 1) % passo = 0 AS pecuarista, (g.n - 1) / passo + 1 AS i,
                   vorna_demo.h(g.n, 0) % 10 = 0 AS juridica, vorna_demo.h(g.n, 8) % 3 = 0 AS feminino
              FROM generate_series(1, n_entidades) AS g (n)) e;
    PERFORM setval('vorna_ven.sq_entidade', 100000 + n_entidades);

    INSERT INTO vorna_ven.relacionamento_entidade (id_entidade, id_tipo_entidade)
    SELECT 100000 + g.n, CASE WHEN (g.n - 1) % passo = 0 THEN 105 ELSE 101 + vorna_demo.h(g.n, 7) % 4 END
      FROM generate_series(1, n_entidades) AS g (n);
    -- Some ranchers also supply the plant.
    INSERT INTO vorna_ven.relacionamento_entidade (id_entidade, id_tipo_entidade)
    SELECT 100000 + g.n, 102
      FROM generate_series(1, n_entidades, passo) AS g (n)
     WHERE ((g.n - 1) / passo + 1) % 4 = 0;

    -- Rancher data; ranchers i = 10, 20, 30, ... have none (they are listed by the
    -- register but not offered by its searches).
    INSERT INTO vorna_pec.pecuarista (id_entidade, possui_cnpj, id_integracao, cpf_cnpj)
    SELECT e.id_entidade,
           CASE WHEN e.tipo_entidade = 'J' OR x.i % 7 = 0 THEN 1 ELSE 0 END,
           CASE WHEN x.i % 3 = 0 THEN (500000 + x.i)::text END,
           CASE WHEN e.tipo_entidade = 'F' AND x.i % 7 = 0
                THEN vorna_demo.cnpj(5000000 + x.i) ELSE e.cpf_cnpj END
      FROM vorna_ven.entidade e
     CROSS JOIN LATERAL (SELECT (e.codigo_entidade::bigint - 1) / passo + 1 AS i) x
     WHERE (e.codigo_entidade::bigint - 1) % passo = 0
       AND x.i % 10 <> 0;

    -- Properties: each of the first nine tenths of the ranchers gets one, the rest go to
    -- ranchers at random (on the bench scale the last 200 go to the first rancher, a large
    -- rancher's list); farms are placed in municipalities by weight, at one of the
    -- municipality's first postal codes.
    INSERT INTO vorna_pec.propriedade_rural (
        id_propriedade_rural, id_entidade, inscricao_produtor, descricao, cep, endereco, numero, bairro, telefone,
        roteiro, observacao, aliquota_funrural, habilitado_ue, nirf, incra, area_propriedade, tipo_estabelecimento,
        latitude, longitude, municipio_proximo, acesso_propriedade, classificacao_produtor,
        curral_apartacao, embarcadouro, conchos, insumos, silos, maquinas_equipamento, dejetos, suinocultura,
        brete_contentacao, instalacao_confinamento, balanca, farmacia_veterinaria, fabrica_racao, escritorio,
        coletores_lixo, avicultura, pecuaria_cria, pecuaria_recria, pecuaria_engorda, pecuaria_leite,
        criacao_alimentacao, pastagem, tipos_aguada, tipos_rocada, destino_animal_morto, destino_morto_outros,
        numero_car, numero_titulo, cnpj_propriedade, caepf, numero_adepara, numero_inscricao_fundepec, ccir,
        numero_matricula, codigo_fazenda_integracao, id_integracao_vinculo)
    SELECT b.p,
           100000 + (b.i - 1) * passo + 1,
           CASE WHEN b.p % 25 = 5 THEN 'ISENTO' ELSE vorna_demo.inscricao_estadual(m.uf, b.p) END,
           prefixos[1 + vorna_demo.h(b.p, 23) % array_length(prefixos, 1)]
               || fazendas[1 + vorna_demo.h(b.p, 24) % array_length(fazendas, 1)]
               || CASE WHEN vorna_demo.h(b.p, 25) % 7 = 0 THEN ' II' ELSE '' END,
           vorna_demo.cep(m.cep_base, vorna_demo.h(b.p, 22) % ceps_por_propriedade),
           CASE vorna_demo.h(b.p, 26) % 3
               WHEN 0 THEN 'RODOVIA ' || m.uf || '-' || lpad((10 + vorna_demo.h(b.p, 27) % 480)::text, 3, '0')
                           || ', KM ' || (1 + vorna_demo.h(b.p, 28) % 150)
               WHEN 1 THEN 'ESTRADA VICINAL ' || m.nome || ', KM ' || (1 + vorna_demo.h(b.p, 28) % 80)
               ELSE 'ESTRADA BOIADEIRA, KM ' || (1 + vorna_demo.h(b.p, 28) % 60)
           END,
           'S/N',
           CASE WHEN b.p % 9 = 0 THEN 'SEM BAIRRO' ELSE 'ZONA RURAL' END,
           '(' || m.ddd || ') 9' || lpad((vorna_demo.h(b.p, 29) % 10000)::text, 4, '0') || '-'
               || lpad((vorna_demo.h(b.p, 30) % 10000)::text, 4, '0'),
           'SAINDO DE ' || m.nome || ', SEGUIR ' || (5 + vorna_demo.h(b.p, 31) % 90) || ' KM E ENTRAR À '
               || CASE WHEN vorna_demo.h(b.p, 32) % 2 = 0 THEN 'DIREITA' ELSE 'ESQUERDA' END || ' APÓS A PONTE.',
           CASE WHEN b.p % 6 = 0 THEN 'EMBARQUE SOMENTE COM AGENDAMENTO.' END,
           (ARRAY[1.50, 1.50, 1.50, 1.63, 2.05, 0.20])[1 + vorna_demo.h(b.p, 33) % 6],
           CASE WHEN vorna_demo.h(b.p, 34) % 5 = 0 THEN 1 ELSE 0 END,
           lpad((vorna_demo.h(b.p, 35) % 100000000)::text, 8, '0'),
           lpad((vorna_demo.h(b.p, 36)::bigint * 1000 + b.p % 1000)::text, 13, '0'),
           50 + vorna_demo.h(b.p, 37) % 20000 + (vorna_demo.h(b.p, 38) % 1000) / 1000.0,
           CASE WHEN vorna_demo.h(b.p, 39) % 10 = 0 THEN 'O' ELSE 'C' END,
           to_char(m.latitude + ((vorna_demo.h(b.p, 40) % 6001) - 3000) / 10000.0, 'FM990.000000'),
           to_char(m.longitude + ((vorna_demo.h(b.p, 41) % 6001) - 3000) / 10000.0, 'FM990.000000'),
           m.nome,
           acessos[1 + vorna_demo.h(b.p, 42) % array_length(acessos, 1)],
           classificacoes[1 + vorna_demo.h(b.p, 43) % array_length(classificacoes, 1)],
           b.bits & 1, b.bits >> 1 & 1, b.bits >> 2 & 1, b.bits >> 3 & 1, b.bits >> 4 & 1, b.bits >> 5 & 1,
           b.bits >> 6 & 1, b.bits >> 7 & 1, b.bits >> 8 & 1, b.bits >> 9 & 1, b.bits >> 10 & 1, b.bits >> 11 & 1,
           b.bits >> 12 & 1, b.bits >> 13 & 1, b.bits >> 14 & 1, b.bits >> 15 & 1,
           CASE WHEN b.bits >> 16 & 3 = 0 THEN 1 ELSE b.bits >> 16 & 1 END, b.bits >> 17 & 1, b.bits >> 18 & 1,
           CASE WHEN b.bits >> 19 & 7 = 0 THEN 1 ELSE 0 END,
           (ARRAY['I', 'S', 'E', 'E'])[1 + vorna_demo.h(b.p, 44) % 4],
           pastagens[1 + vorna_demo.h(b.p, 45) % array_length(pastagens, 1)],
           aguadas[1 + vorna_demo.h(b.p, 46) % array_length(aguadas, 1)],
           (ARRAY['M', 'E', 'H', 'O'])[1 + vorna_demo.h(b.p, 47) % 4],
           b.destino,
           CASE WHEN b.destino = 'O' THEN 'COMPOSTAGEM EM ÁREA ISOLADA, LONGE DE CURSOS D''ÁGUA' END,
           m.uf || '-' || m.ibge || '-' || upper(md5('car' || b.p)),
           CASE WHEN b.p % 4 = 0 THEN 'T-' || lpad((vorna_demo.h(b.p, 48) % 1000000)::text, 6, '0') END,
           CASE WHEN b.p % 11 = 0 THEN vorna_demo.cnpj(2000000 + b.p) END,
           CASE WHEN b.p % 13 = 0 THEN lpad((vorna_demo.h(b.p, 49)::bigint * 1000 + b.p % 1000)::text, 14, '0') END,
           CASE WHEN m.uf = 'PA' THEN (100000 + b.p)::text END,
           CASE WHEN m.uf = 'GO' THEN 'FDP-' || lpad(b.p::text, 6, '0') END,
           lpad((vorna_demo.h(b.p, 50)::bigint * 100 + b.p % 100)::text, 13, '0'),
           (1000 + vorna_demo.h(b.p, 51) % 90000)::text,
           CASE WHEN b.p % 8 = 0 OR b.p % 12 = 0 THEN (700000 + b.p)::text END,
           CASE WHEN b.p % 8 = 0 OR b.p % 12 = 0 THEN (800000 + b.p)::text END
      FROM (SELECT g.p,
                   CASE WHEN g.p > n_propriedades - n_grande THEN 1
                        WHEN g.p <= n_pecuaristas * 9 / 10 THEN g.p
                        ELSE 1 + vorna_demo.h(g.p, 20) % n_pecuaristas END AS i,
                   escolha[1 + vorna_demo.h(g.p, 21) % array_length(escolha, 1)] AS municipio,
                   vorna_demo.h(g.p, 52) AS bits,
                   (ARRAY['C', 'E', 'E', 'O'])[1 + vorna_demo.h(g.p, 53) % 4] AS destino
              FROM generate_series(1, n_propriedades) AS g (p)) b
      JOIN vorna_demo.municipio m ON m.n = b.municipio
     ORDER BY b.p;
    PERFORM setval('vorna_pec.sq_propriedade_rural', n_propriedades);

    -- Distances: every property to company 1, every third to company 2, every seventh to
    -- company 3, by road from the farm to the plant's town, the last stretch unpaved.
    INSERT INTO vorna_pec.propriedade_rural_distancia
           (id_propriedade_rural_distancia, id_propriedade_rural, codigo_empresa, distancia_asfalto, distancia_terra)
    SELECT row_number() OVER (ORDER BY d.p, d.empresa), d.p, d.empresa,
           greatest(d.km - d.terra, 0), least(d.terra, d.km)
      FROM (SELECT p.id_propriedade_rural AS p, e.codigo_empresa AS empresa,
                   vorna_demo.km_estrada(p.latitude::numeric, p.longitude::numeric, m.latitude, m.longitude) AS km,
                   (3 + vorna_demo.h(p.id_propriedade_rural::bigint * 10 + e.codigo_empresa::bigint, 54) % 60)::numeric AS terra
              FROM vorna_pec.propriedade_rural p
              JOIN vorna_fis.empresa e
                ON e.codigo_empresa = 1
                OR (e.codigo_empresa = 2 AND p.id_propriedade_rural::bigint % 3 = 0)
                OR (e.codigo_empresa = 3 AND p.id_propriedade_rural::bigint % 7 = 0)
              JOIN vorna_demo.municipio m ON m.n + 1 = e.id_cidade) d;
    PERFORM setval('vorna_pec.sq_propriedade_rural_distancia',
                   (SELECT max(id_propriedade_rural_distancia) FROM vorna_pec.propriedade_rural_distancia)::bigint);

    -- Block history of every tenth property: blocked, unblocked, blocked again. Property
    -- 13 (and 113, 213, ...) has its last two events at the same moment, so that the one
    -- with the greater number decides.
    INSERT INTO vorna_pec.historico_bloqueio_propriedade
           (sequencial_historico_bloqueio, data, motivo, tipo, id_propriedade_rural, usuario)
    SELECT row_number() OVER (ORDER BY ev.p, ev.e),
           timestamp '2023-01-02 08:00:00' + make_interval(days => ((ev.p % 400) + (ev.momento - 1) * 23)::integer,
                                                           mins => (vorna_demo.h(ev.p * 10 + ev.momento, 61) % 600)::integer),
           CASE WHEN ev.e % 2 = 1 THEN motivos_bloqueio[1 + vorna_demo.h(ev.p * 10 + ev.e, 62) % array_length(motivos_bloqueio, 1)]
                ELSE motivos_desbloqueio[1 + vorna_demo.h(ev.p * 10 + ev.e, 62) % array_length(motivos_desbloqueio, 1)] END,
           CASE WHEN ev.e % 2 = 1 THEN 'B' ELSE 'D' END,
           ev.p,
           usuarios[1 + vorna_demo.h(ev.p * 10 + ev.e, 63) % array_length(usuarios, 1)]
      FROM (SELECT g.p, e.e, CASE WHEN g.p % 100 = 13 AND e.e = 3 THEN 2 ELSE e.e END AS momento
              FROM generate_series(3, n_propriedades, 10) AS g (p)
             CROSS JOIN LATERAL generate_series(1, CASE WHEN g.p % 100 = 13 THEN 3 ELSE 1 + vorna_demo.h(g.p, 60) % 3 END) AS e (e)) ev;
    PERFORM setval('vorna_pec.sq_hist_bloqueio_propriedade',
                   (SELECT max(sequencial_historico_bloqueio) FROM vorna_pec.historico_bloqueio_propriedade)::bigint);

    -- Documents: the CAR receipt of every fifth property (sent to the monitoring service
    -- for every twentieth), the registry certificate of every tenth (deleted by the user,
    -- but known to the service, for every fortieth), one without subtype for every
    -- thirtieth and one of a withdrawn type for every forty-fifth.
    INSERT INTO vorna_pec.propriedade_rural_documentos
           (id_propriedade_rural_doctos, id_propriedade_rural, descricao, tipo, sub_tipo, numero, data_validade,
            url_retorno_niceplanet, id_integracao, excluido, arquivo, nome_arquivo)
    SELECT row_number() OVER (ORDER BY d.p, d.k), d.p, d.descricao, d.tipo, d.sub_tipo, d.numero, d.validade,
           CASE WHEN d.id_integracao > 0 THEN 'http://127.0.0.1:0/arquivos/' || d.id_integracao || '.pdf' END,
           d.id_integracao, d.excluido, vorna_demo.documento_pdf(), d.arquivo
      FROM (SELECT p.id_propriedade_rural AS p, 1 AS k, 'RECIBO DE INSCRIÇÃO NO CAR' AS descricao, 1 AS tipo,
                   1 + p.id_propriedade_rural::bigint / 5 % 2 AS sub_tipo, p.numero_car AS numero, NULL::date AS validade,
                   CASE WHEN p.id_propriedade_rural::bigint % 20 = 0 THEN 600000 + p.id_propriedade_rural
                        WHEN p.id_propriedade_rural::bigint % 3 = 0 THEN 0 END AS id_integracao,
                   0 AS excluido, 'recibo_car_' || p.id_propriedade_rural || '.pdf' AS arquivo
              FROM vorna_pec.propriedade_rural p WHERE p.id_propriedade_rural::bigint % 5 = 0
            UNION ALL
            SELECT p.id_propriedade_rural::bigint, 2, 'CERTIDÃO DE INTEIRO TEOR DA MATRÍCULA', 3, 4,
                   'MAT-' || p.numero_matricula, date '2026-06-30' + (p.id_propriedade_rural::bigint % 200)::integer,
                   CASE WHEN p.id_propriedade_rural::bigint % 40 = 0 THEN 610000 + p.id_propriedade_rural END,
                   CASE WHEN p.id_propriedade_rural::bigint % 40 = 0 THEN 1 ELSE 0 END,
                   'certidao_' || p.id_propriedade_rural || '.pdf'
              FROM vorna_pec.propriedade_rural p WHERE p.id_propriedade_rural::bigint % 10 = 0
            UNION ALL
            SELECT p.id_propriedade_rural::bigint, 3, 'CCIR 2024', 2, NULL, p.ccir, date '2025-12-31', NULL, 0,
                   'ccir_' || p.id_propriedade_rural || '.pdf'
              FROM vorna_pec.propriedade_rural p WHERE p.id_propriedade_rural::bigint % 30 = 0
            UNION ALL
            SELECT p.id_propriedade_rural::bigint, 4, 'EXTRATO DA DAP', 7, 12, NULL, NULL, NULL, 0,
                   'dap_' || p.id_propriedade_rural || '.pdf'
              FROM vorna_pec.propriedade_rural p WHERE p.id_propriedade_rural::bigint % 45 = 0) d;
    PERFORM setval('vorna_pec.sq_propriedade_rural_doctos',
                   greatest(1, coalesce((SELECT max(id_propriedade_rural_doctos) FROM vorna_pec.propriedade_rural_documentos), 1))::bigint);

    -- Cattle purchase orders from every eighth property.
    INSERT INTO vorna_pec.ordem_compra_gado
           (id_ordem_compra_gado, codigo_empresa, numero_ordem, data_emissao, id_entidade_proprietario,
            id_propriedade_rural, quantidade_animais, situacao)
    SELECT p.id_propriedade_rural::bigint / 8, 1 + p.id_propriedade_rural::bigint / 8 % 2, 2024000 + p.id_propriedade_rural::bigint / 8,
           date '2024-02-01' + (p.id_propriedade_rural::bigint % 300)::integer, p.id_entidade, p.id_propriedade_rural::bigint,
           20 + vorna_demo.h(p.id_propriedade_rural::bigint, 70) % 200,
           CASE WHEN p.id_propriedade_rural::bigint % 3 = 0 THEN 'A' ELSE 'F' END
      FROM vorna_pec.propriedade_rural p
     WHERE p.id_propriedade_rural::bigint % 8 = 0;
    PERFORM setval('vorna_pec.sq_ordem_compra_gado',
                   greatest(1, coalesce((SELECT max(id_ordem_compra_gado) FROM vorna_pec.ordem_compra_gado), 1))::bigint);

    -- Monitoring requests: for every other purchase order, and from the register for
    -- every twelfth property, in every request situation; answered ones carry the verdict.
    INSERT INTO vorna_pec.ordem_compra_monitoramento (
        id_ordem_compra_monitoramento, id_ordem_compra_gado, id_solicitacao, data_solicitacao, data_conclusao,
        situacao_solicitacao, id_monitoramento, usuario_solicitacao, situacao_monitoramento, mensagem, bioma,
        latitude, longitude, coordenadas_alteradas, parecer, tipo_monitoramento, data_monitoramento, anotacoes,
        status, latitude_decimal, longitude_decimal, id_smba, comercializacao, data_cadastro_partida,
        usuario_alteracao_pertida, blockchainhash, analise_cartografica_compl, analise_cartografica_parecer,
        link_pdf_resultado, id_propriedade_rural)
    SELECT s.id, s.ordem, (900000 + s.id)::text, s.solicitada,
           CASE WHEN s.situacao >= 2 THEN s.solicitada + interval '2 days 3 hours' END,
           s.situacao,
           CASE WHEN s.situacao = 2 THEN (950000 + s.id)::text END,
           usuarios[1 + vorna_demo.h(s.id, 71) % array_length(usuarios, 1)],
           CASE WHEN s.situacao = 2 THEN s.veredito END,
           CASE s.situacao WHEN 0 THEN 'Solicitação registrada.' WHEN 1 THEN 'Solicitação em análise.'
                           WHEN 2 THEN 'Monitoramento concluído.'
                           ELSE 'Dados insuficientes: CAR não localizado na base do SICAR.' END,
           CASE WHEN s.situacao = 2 THEN biomas[1 + vorna_demo.h(s.id, 72) % array_length(biomas, 1)] END,
           CASE WHEN s.situacao = 2 THEN s.latitude END,
           CASE WHEN s.situacao = 2 THEN s.longitude END,
           CASE WHEN s.situacao = 2 THEN 'N' END,
           CASE WHEN s.situacao = 2 THEN CASE s.veredito
                WHEN 1 THEN 'Sem sobreposição com áreas embargadas, terras indígenas ou unidades de conservação.'
                WHEN 2 THEN 'Supressão de vegetação nativa detectada após 2008 em 3,2 ha; verificar autorização.'
                WHEN 3 THEN 'Área embargada pelo IBAMA sobreposta ao imóvel.'
                ELSE 'Em análise pela equipe técnica.' END END,
           CASE WHEN s.situacao = 2 THEN 'COMPLETO' END,
           CASE WHEN s.situacao = 2 THEN s.solicitada + interval '2 days' END,
           CASE WHEN s.situacao = 2 THEN 'Análise com imagens Sentinel-2 do último trimestre.' END,
           CASE WHEN s.situacao = 2 THEN 'CONCLUIDO' END,
           CASE WHEN s.situacao = 2 THEN s.latitude END,
           CASE WHEN s.situacao = 2 THEN s.longitude END,
           CASE WHEN s.situacao = 2 THEN (970000 + s.id)::text END,
           CASE WHEN s.situacao = 2 THEN 'N' END,
           CASE WHEN s.situacao = 2 THEN s.solicitada + interval '1 day' END,
           CASE WHEN s.situacao = 2 THEN 'analista.smgeo' END,
           CASE WHEN s.situacao = 2 THEN md5('monitoramento' || s.id) END,
           CASE WHEN s.situacao = 2 THEN 'Polígono do CAR conferido com a matrícula; divergência de área inferior a 5%.' END,
           CASE WHEN s.situacao = 2 THEN 'Conforme' END,
           CASE WHEN s.situacao = 2 THEN 'http://127.0.0.1:0/resultados/' || (950000 + s.id) || '.pdf' END,
           s.p
      FROM (SELECT row_number() OVER (ORDER BY r.p, r.ordem NULLS LAST) AS id, r.*,
                   (vorna_demo.h(r.p::bigint * 10 + coalesce(r.ordem, 0)::bigint % 10, 73) % 4)::numeric AS situacao,
                   (ARRAY[1, 1, 1, 2, 3, 0])[1 + vorna_demo.h(r.p::bigint, 74) % 6]::numeric AS veredito
              FROM (SELECT o.id_propriedade_rural AS p, o.id_ordem_compra_gado AS ordem, pr.latitude, pr.longitude,
                           timestamp '2024-03-01 09:00:00' + make_interval(days => (o.id_propriedade_rural::bigint % 300)::integer)
                               AS solicitada
                      FROM vorna_pec.ordem_compra_gado o
                      JOIN vorna_pec.propriedade_rural pr ON pr.id_propriedade_rural = o.id_propriedade_rural
                     WHERE o.id_ordem_compra_gado % 2 = 0
                    UNION ALL
                    SELECT pr.id_propriedade_rural::bigint, NULL, pr.latitude, pr.longitude,
                           timestamp '2024-05-01 14:30:00' + make_interval(days => (pr.id_propriedade_rural::bigint % 300)::integer)
                      FROM vorna_pec.propriedade_rural pr
                     WHERE pr.id_propriedade_rural::bigint % 12 = 0) r) s;
    PERFORM setval('vorna_pec.sq_ordem_compra_monitoramento',
                   greatest(1, coalesce((SELECT max(id_ordem_compra_monitoramento) FROM vorna_pec.ordem_compra_monitoramento), 1))::bigint);

    -- The properties the monitoring-priority dialog offers.
    INSERT INTO vorna.clausula_in (chave, numero)
    SELECT 26, p.id_propriedade_rural FROM vorna_pec.propriedade_rural p WHERE p.id_propriedade_rural <= 3;

    PERFORM set_config('maintenance_work_mem', '256MB', true);
    PERFORM set_config('work_mem', '64MB', true);
    FOREACH comando IN ARRAY indices || chaves_estrangeiras LOOP
        EXECUTE comando;
    END LOOP;
END
$$;
