-- The host's server routines that the register calls. An Oracle package is a schema
-- here (VORNA.PKG_VORNA.GET_EMPRESA runs as pkg_vorna.get_empresa()); procedures are
-- functions returning void.

-- pkg_vorna: the session's company and the user's restrictions on the current screen ---

-- The company in whose name the session works; a session setting, so each connection
-- keeps its own. A null company goes back to the default, 1.
CREATE FUNCTION pkg_vorna.set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM set_config('vorna.empresa', coalesce(p_empresa::text, ''), false);
END
$$;

CREATE FUNCTION pkg_vorna.get_empresa() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    valor text := current_setting('vorna.empresa', true);
BEGIN
    IF valor IS NULL OR valor = '' THEN
        RETURN 1;
    END IF;
    RETURN valor::numeric;
END
$$;

-- 1 when vorna.restricao_programa forbids the action ('I', 'U' or 'D') to the database
-- user of the session on the screen program the host set in vorna.programa; 0 when no
-- row says so. Runs as the kit's owner: the application role cannot read, let alone
-- change, the restrictions.
CREATE FUNCTION pkg_vorna.restricao(p_acao text) RETURNS numeric
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    programa_sessao text := btrim(current_setting('vorna.programa', true));
    r vorna.restricao_programa%ROWTYPE;
BEGIN
    IF programa_sessao IS NULL OR programa_sessao = '' THEN
        RETURN 0;
    END IF;
    SELECT * INTO r
      FROM vorna.restricao_programa rp
     WHERE lower(rp.usuario) = lower(session_user::text)
       AND rp.programa = programa_sessao;
    IF NOT FOUND THEN
        RETURN 0;
    END IF;
    RETURN CASE p_acao WHEN 'I' THEN r.no_insert WHEN 'U' THEN r.no_update WHEN 'D' THEN r.no_delete END;
END
$$;

CREATE FUNCTION pkg_vorna.get_no_insert() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pkg_vorna.restricao('I');
END
$$;

CREATE FUNCTION pkg_vorna.get_no_update() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pkg_vorna.restricao('U');
END
$$;

CREATE FUNCTION pkg_vorna.get_no_delete() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pkg_vorna.restricao('D');
END
$$;

-- pkg_erro: the server's technical messages in words a clerk understands -----------------

-- The name under which the user knows a table (its comment), found by the bare name the
-- server's message gives.
CREATE FUNCTION pkg_erro.nome_tabela(p_tabela text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    nome text;
BEGIN
    SELECT coalesce(obj_description(c.oid, 'pg_class'), upper(c.relname)) INTO nome
      FROM pg_class c
      JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relname = p_tabela
     ORDER BY n.nspname LIKE 'vorna%' DESC, n.nspname
     LIMIT 1;
    RETURN coalesce(nome, upper(p_tabela));
END
$$;

CREATE FUNCTION pkg_erro.nome_relacao(p_tabela regclass) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN coalesce(obj_description(p_tabela, 'pg_class'),
                    (SELECT upper(c.relname) FROM pg_class c WHERE c.oid = p_tabela), 'tabela desconhecida');
END
$$;

CREATE FUNCTION pkg_erro.nome_coluna(p_tabela regclass, p_coluna text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    nome text;
BEGIN
    IF p_tabela IS NOT NULL THEN
        SELECT col_description(a.attrelid, a.attnum) INTO nome
          FROM pg_attribute a
         WHERE a.attrelid = p_tabela AND a.attname = p_coluna AND NOT a.attisdropped;
    END IF;
    RETURN coalesce(nome, upper(p_coluna));
END
$$;

CREATE FUNCTION pkg_erro.tabela(p_tabela text) RETURNS regclass
LANGUAGE plpgsql STABLE AS $$
DECLARE
    tabela regclass;
BEGIN
    SELECT c.oid INTO tabela
      FROM pg_class c
      JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relname = p_tabela
     ORDER BY n.nspname LIKE 'vorna%' DESC, n.nspname
     LIMIT 1;
    RETURN tabela;
END
$$;

-- The columns of a key as the server's DETAIL line lists them, "a, b", by their names:
-- "Propriedade Rural, Código Empresa".
CREATE FUNCTION pkg_erro.nomes_colunas(p_tabela regclass, p_colunas text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    nomes text[] := ARRAY[]::text[];
    coluna text;
BEGIN
    FOREACH coluna IN ARRAY string_to_array(p_colunas, ', ') LOOP
        nomes := nomes || pkg_erro.nome_coluna(p_tabela, btrim(coluna, ' "'));
    END LOOP;
    RETURN array_to_string(nomes, ', ');
END
$$;

-- A key and its values as the DETAIL line gives them, "Key (a, b)=(1, 2)":
-- "Propriedade Rural, Código Empresa = 1, 2".
CREATE FUNCTION pkg_erro.descreve_chave(p_tabela regclass, p_colunas text, p_valores text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN pkg_erro.nomes_colunas(p_tabela, p_colunas) || ' = ' || p_valores;
END
$$;

CREATE FUNCTION pkg_erro.mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    texto text;
    m text[];
    chave text[];
    tabela regclass;
    regra text;
BEGIN
    IF p_mensagem IS NULL THEN
        RETURN NULL;
    END IF;
    texto := p_mensagem;

    -- The connection is gone (libpq's own texts, or the server ending the session).
    IF texto ~* '(server closed the connection unexpectedly|terminating connection|no connection to the server'
              '|could not receive data from server|could not send data to server|connection not open'
              '|SSL connection has been closed unexpectedly|lost synchronization with server'
              '|connection to server .* failed|could not connect to server)' THEN
        RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente; '
            || 'se o problema continuar, procure o suporte.';
    END IF;

    m := regexp_match(texto, 'duplicate key value violates unique constraint "([^"]+)"');
    IF m IS NOT NULL THEN
        -- The unique index names the table, whether or not a constraint stands behind it.
        SELECT i.indrelid::regclass, obj_description(k.oid, 'pg_constraint') INTO tabela, regra
          FROM pg_index i
          JOIN pg_class c ON c.oid = i.indexrelid
          LEFT JOIN pg_constraint k ON k.conindid = i.indexrelid AND k.conrelid = i.indrelid
         WHERE c.relname = m[1]
         LIMIT 1;
        IF regra IS NOT NULL THEN
            RETURN 'Registro já cadastrado em "' || pkg_erro.nome_relacao(tabela) || '": '
                || lower(substr(regra, 1, 1)) || substr(regra, 2) || '.';
        END IF;
        chave := regexp_match(texto, 'Key \((.*)\)=\((.*)\) already exists');
        IF chave IS NOT NULL THEN
            RETURN 'Registro já cadastrado em "' || pkg_erro.nome_relacao(tabela)
                || '": já existe um registro com ' || pkg_erro.descreve_chave(tabela, chave[1], chave[2]) || '.';
        END IF;
        RETURN 'Registro já cadastrado em "' || pkg_erro.nome_relacao(tabela) || '".';
    END IF;

    -- Deleting (or re-keying) a row that others still name.
    m := regexp_match(texto, 'update or delete on table "([^"]+)" violates foreign key constraint "[^"]+" on table "([^"]+)"');
    IF m IS NOT NULL THEN
        RETURN 'Não é possível excluir ou alterar este registro de "' || pkg_erro.nome_tabela(m[1])
            || '": existem registros ligados a ele em "' || pkg_erro.nome_tabela(m[2]) || '".';
    END IF;

    -- Writing a row that names something that does not exist.
    m := regexp_match(texto, 'insert or update on table "([^"]+)" violates foreign key constraint "[^"]+"');
    IF m IS NOT NULL THEN
        chave := regexp_match(texto, 'Key \((.*)\)=\((.*)\) is not present in table "([^"]+)"');
        IF chave IS NOT NULL THEN
            RETURN 'Não foi possível gravar "' || pkg_erro.nome_tabela(m[1]) || '": o valor informado em '
                || pkg_erro.nomes_colunas(pkg_erro.tabela(m[1]), chave[1]) || ' (' || chave[2]
                || ') não está cadastrado em "' || pkg_erro.nome_tabela(chave[3]) || '".';
        END IF;
        RETURN 'Não foi possível gravar "' || pkg_erro.nome_tabela(m[1])
            || '": um dos códigos informados não está cadastrado.';
    END IF;

    m := regexp_match(texto, 'null value in column "([^"]+)" of relation "([^"]+)" violates not-null constraint');
    IF m IS NOT NULL THEN
        RETURN 'É necessário informar o campo "' || pkg_erro.nome_coluna(pkg_erro.tabela(m[2]), m[1])
            || '" em "' || pkg_erro.nome_tabela(m[2]) || '".';
    END IF;

    m := regexp_match(texto, 'new row for relation "([^"]+)" violates check constraint "([^"]+)"');
    IF m IS NOT NULL THEN
        SELECT obj_description(c.oid, 'pg_constraint') INTO regra
          FROM pg_constraint c WHERE c.conname = m[2] AND c.conrelid = pkg_erro.tabela(m[1]);
        RETURN 'Valor inválido em "' || pkg_erro.nome_tabela(m[1]) || '": '
            || coalesce(lower(substr(regra, 1, 1)) || substr(regra, 2), 'a regra ' || m[2] || ' não foi atendida') || '.';
    END IF;

    m := regexp_match(texto, 'value for domain ([^ ]+) violates check constraint "([^"]+)"');
    IF m IS NOT NULL THEN
        RETURN 'Valor inválido: a regra ' || m[2] || ' não foi atendida.';
    END IF;

    m := regexp_match(texto, 'value too long for type character(?: varying)?\((\d+)\)');
    IF m IS NOT NULL THEN
        RETURN 'O texto informado é maior que o permitido para o campo: no máximo ' || m[1] || ' caracteres.';
    END IF;

    IF texto ~ 'numeric field overflow' THEN
        m := regexp_match(texto, 'precision (\d+), scale (\d+)');
        IF m IS NOT NULL THEN
            RETURN 'O número informado é maior que o permitido para o campo: no máximo '
                || (m[1]::int - m[2]::int) || ' dígitos antes da vírgula'
                || CASE WHEN m[2]::int > 0 THEN ' e ' || m[2] || ' depois dela' ELSE '' END || '.';
        END IF;
        RETURN 'O número informado é maior que o permitido para o campo.';
    END IF;
    IF texto ~ '(smallint|integer|bigint) out of range|is out of range for type' THEN
        RETURN 'O número informado é maior que o permitido para o campo.';
    END IF;

    m := regexp_match(texto, 'permission denied for (table|view|sequence|schema|function|procedure|relation|column|database|materialized view) "?([^" \n]+)"?');
    IF m IS NOT NULL THEN
        RETURN 'Você não tem permissão para acessar "'
            || CASE WHEN m[1] IN ('table', 'view', 'sequence', 'relation', 'materialized view')
                    THEN pkg_erro.nome_tabela(m[2]) ELSE m[2] END
            || '". Procure o administrador do sistema.';
    END IF;
    IF texto ~ '(permission denied|must be owner of)' THEN
        RETURN 'Você não tem permissão para executar esta operação. Procure o administrador do sistema.';
    END IF;

    m := regexp_match(texto, 'invalid input syntax for type ([a-z ]+?)(?: with time zone| without time zone)?: "([^"]*)"');
    IF m IS NOT NULL THEN
        RETURN 'Valor inválido: "' || m[2] || '" não é ' || CASE
            WHEN m[1] IN ('numeric', 'integer', 'bigint', 'smallint', 'real', 'double precision') THEN 'um número válido'
            WHEN m[1] IN ('date', 'timestamp') THEN 'uma data válida'
            WHEN m[1] = 'time' THEN 'uma hora válida'
            ELSE 'um valor válido' END || '.';
    END IF;

    -- A row or table held by another session past the lock timeout (SQLSTATE 55P03), or a
    -- wait that ended in a deadlock.
    IF texto ~ 'canceling statement due to lock timeout|could not obtain lock on' THEN
        RETURN 'O registro está em uso por outro usuário. Tente novamente em instantes.';
    END IF;
    IF texto ~ 'deadlock detected' THEN
        RETURN 'O registro está sendo alterado por outro usuário. Tente novamente em alguns instantes.';
    END IF;
    -- SQLSTATE 57014: the statement timeout, or the user's own "Cancelar".
    IF texto ~ 'canceling statement due to statement timeout' THEN
        RETURN 'O banco de dados demorou demais para responder. Tente novamente; se continuar, procure o suporte.';
    END IF;
    IF texto ~ 'canceling statement due to user request' THEN
        RETURN 'A operação foi cancelada.';
    END IF;

    RETURN p_mensagem;
EXCEPTION WHEN OTHERS THEN
    -- The translation never hides the error it was asked about.
    RETURN p_mensagem;
END
$$;

-- pkg_inconsistencia_contabil: what the failed online accounting left for this session -----

-- Records, for the current session, the pending accounting errors of the session's
-- company (of every company when the session's company is 0 or less), once each.
CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    empresa numeric := pkg_vorna.get_empresa();
BEGIN
    INSERT INTO vorna_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro, id_contabilizacao_pendente)
    SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro, p.id_contabilizacao_pendente
      FROM vorna_fis.contabilizacao_pendente p
     WHERE (empresa <= 0 OR p.codigo_empresa = empresa)
       AND NOT EXISTS (SELECT 1 FROM vorna_fis.inconsistencia_contabilizacao i
                        WHERE i.id_contabilizacao_pendente = p.id_contabilizacao_pendente)
     ORDER BY p.data, p.especie, p.id_contabilizacao_pendente;
END
$$;

-- The errors this session was shown are settled: they leave the pending list and the
-- session's inconsistencies.
CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM vorna_fis.contabilizacao_pendente p
     WHERE p.id_contabilizacao_pendente IN (SELECT i.id_contabilizacao_pendente
                                              FROM vorna_fis.inconsistencia_contabilizacao i);
    DELETE FROM vorna_fis.inconsistencia_contabilizacao;
END
$$;

-- pkg_propriedade_rural_distanc ------------------------------------------------------------

-- Kilometres from a property to a company: 'A' paved road, 'T' dirt road; 0 when the
-- property has no distance to that company.
CREATE FUNCTION pkg_propriedade_rural_distanc.distancia_propriedade_rural(
    p_id_propriedade_rural numeric, p_codigo_empresa numeric, p_tipo text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    distancia numeric;
BEGIN
    IF upper(p_tipo) IS DISTINCT FROM 'A' AND upper(p_tipo) IS DISTINCT FROM 'T' THEN
        RAISE EXCEPTION 'Tipo de distância inválido: %. Use A (asfalto) ou T (terra).', p_tipo
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    SELECT CASE upper(p_tipo) WHEN 'A' THEN d.distancia_asfalto ELSE d.distancia_terra END INTO distancia
      FROM vorna_pec.propriedade_rural_distancia d
     WHERE d.id_propriedade_rural = p_id_propriedade_rural
       AND d.codigo_empresa = p_codigo_empresa;
    RETURN coalesce(distancia, 0);
END
$$;

-- pkg_integracao_log ------------------------------------------------------------------------

-- One exchange with an outside service. Texts longer than their columns are cut rather
-- than refused: the log never makes the exchange fail.
CREATE FUNCTION pkg_integracao_log.inserir_log(
    p_id_integracao_recurso numeric,
    p_identificador text,
    p_chave text,
    p_situacao text,
    p_jsonenvio text,
    p_jsonretorno text,
    p_mensagemretorno text,
    p_resolve_pendencia numeric,
    p_id_quorvixapi_contingencia numeric) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    INSERT INTO vorna_mat.integracao_log
           (id_integracao_recurso, identificador, chave, situacao, json_envio, json_retorno,
            mensagem_retorno, resolve_pendencia, id_quorvixapi_contingencia)
    VALUES (p_id_integracao_recurso, left(p_identificador, 250), left(p_chave, 250), left(p_situacao, 60),
            p_jsonenvio, p_jsonretorno, p_mensagemretorno, p_resolve_pendencia, p_id_quorvixapi_contingencia);
END
$$;

-- vorna_mat.cnpj: 'S' for a valid CNPJ, 'N' otherwise --------------------------------------

-- Fourteen characters once the mask (dots, slash, hyphen, blanks) is taken away: twelve
-- digits or upper-case letters, then two check digits. Each character counts as its
-- ASCII code minus 48 (digits keep their value, 'A' is 17), weighted 5..2, 9..2 for the
-- first check digit and 6..2, 9..2 for the second; modulo 11, a remainder under 2 gives
-- 0, any other r gives 11 - r. A number of one repeated character is not a CNPJ.
CREATE FUNCTION vorna_mat.cnpj(p_cnpj text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    c text := upper(translate(p_cnpj, './- ', ''));
    pesos constant int[] := ARRAY[6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
    soma int;
    resto int;
BEGIN
    IF c IS NULL OR c !~ '^[0-9A-Z]{12}[0-9]{2}$' OR c ~ '^(.)\1*$' THEN
        RETURN 'N';
    END IF;
    FOR digito IN 1..2 LOOP
        soma := 0;
        FOR i IN 1..11 + digito LOOP
            soma := soma + (ascii(substr(c, i, 1)) - 48) * pesos[i + 2 - digito];
        END LOOP;
        resto := soma % 11;
        IF substr(c, 12 + digito, 1)::int <> (CASE WHEN resto < 2 THEN 0 ELSE 11 - resto END) THEN
            RETURN 'N';
        END IF;
    END LOOP;
    RETURN 'S';
END
$$;
