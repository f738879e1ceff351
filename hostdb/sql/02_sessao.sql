-- Oracle built-ins and session facilities the register relies on: DUAL, SYSDATE,
-- SYS_CONTEXT, the session parameter table and the session's NLS conventions.

CREATE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
COMMENT ON VIEW public.dual IS 'Uma linha, como a DUAL do Oracle';

-- Identifies the current connection. Created on first use as a random token kept in a
-- session setting, so it dies with the connection: a new backend that happens to get
-- the pid of a dead one starts with a fresh token and never sees the dead one's rows.
-- A token created inside a transaction that rolls back is rolled back with the rows
-- written under it.
CREATE FUNCTION vorna.sessao_id() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    token text := current_setting('vorna.sessao_id', true);
BEGIN
    IF token IS NULL OR token = '' THEN
        token := pg_backend_pid()::text || ':' || gen_random_uuid()::text;
        PERFORM set_config('vorna.sessao_id', token, false);
    END IF;
    RETURN token;
END
$$;

-- The host's session parameter table: rows written by one connection are seen, changed
-- and deleted only by that connection. The rows live in vorna_session_dados, which the
-- application role cannot reach; the view vorna_session shows the current connection's.
CREATE TABLE vorna.vorna_session_dados (
    sessao  text NOT NULL DEFAULT vorna.sessao_id(),
    pid     integer NOT NULL DEFAULT pg_backend_pid(),
    name    varchar(100),
    c_value varchar(4000),
    n_value numeric
);
CREATE INDEX vorna_session_dados_sessao ON vorna.vorna_session_dados (sessao);
CREATE INDEX vorna_session_dados_pid ON vorna.vorna_session_dados (pid);

CREATE VIEW vorna.vorna_session AS
    SELECT name, c_value, n_value
      FROM vorna.vorna_session_dados
     WHERE sessao = vorna.sessao_id()
    WITH CHECK OPTION;
COMMENT ON VIEW vorna.vorna_session IS 'Parâmetros da sessão';

-- Rows left behind by a dead backend whose pid this connection now has can never be
-- seen again: drop them when this connection first writes.
CREATE FUNCTION vorna.limpa_sessao_anterior() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM vorna.vorna_session_dados
     WHERE pid = pg_backend_pid() AND sessao <> vorna.sessao_id();
    RETURN NULL;
END
$$;
CREATE TRIGGER vorna_session_dados_limpeza AFTER INSERT ON vorna.vorna_session_dados
    FOR EACH STATEMENT EXECUTE FUNCTION vorna.limpa_sessao_anterior();

-- SYSDATE: the server's local time to the second, moved by the session's
-- vorna.clock_offset (an interval text; empty or unset moves nothing), so that a session
-- can play a server whose clock is off.
CREATE FUNCTION vorna.sysdate() RETURNS timestamp(0) without time zone
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    deslocamento text := current_setting('vorna.clock_offset', true);
    agora timestamp without time zone := clock_timestamp()::timestamp without time zone;
BEGIN
    IF deslocamento IS NOT NULL AND btrim(deslocamento) <> '' THEN
        agora := agora + deslocamento::interval;
    END IF;
    RETURN date_trunc('second', agora);
END
$$;

-- SYS_CONTEXT('USERENV', name). Other namespaces have no values here.
CREATE FUNCTION vorna.sys_context(namespace text, parametro text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF upper(namespace) IS DISTINCT FROM 'USERENV' THEN
        RETURN NULL;
    END IF;
    CASE upper(parametro)
        WHEN 'DB_NAME' THEN RETURN current_database();
        WHEN 'INSTANCE_NAME' THEN RETURN coalesce(nullif(current_setting('cluster_name'), ''), current_database());
        WHEN 'SERVER_HOST' THEN RETURN coalesce(host(inet_server_addr()), 'localhost');
        WHEN 'HOST', 'TERMINAL' THEN RETURN coalesce(host(inet_client_addr()), 'localhost');
        WHEN 'IP_ADDRESS' THEN RETURN host(inet_client_addr());
        WHEN 'OS_USER' THEN RETURN coalesce(nullif(current_setting('vorna.os_user', true), ''), session_user::text);
        WHEN 'SESSION_USER' THEN RETURN session_user::text;
        WHEN 'CURRENT_USER' THEN RETURN current_user::text;
        WHEN 'CURRENT_SCHEMA' THEN RETURN current_schema();
        WHEN 'SESSIONID', 'SID' THEN RETURN pg_backend_pid()::text;
        WHEN 'MODULE' THEN RETURN current_setting('application_name');
        ELSE
            RAISE EXCEPTION 'Parâmetro % inválido para o contexto USERENV.', parametro
                USING ERRCODE = 'invalid_parameter_value';
    END CASE;
END
$$;

-- The host's conventions for a session: dates day/month/year (output stays ISO, which
-- the client reads) and, where the server has the Brazilian locale, decimal comma in
-- formatted numbers.
CREATE FUNCTION vorna.set_nls_parameters() RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    localidade text;
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
    FOREACH localidade IN ARRAY ARRAY['pt_BR.UTF-8', 'pt_BR.utf8', 'pt_BR'] LOOP
        BEGIN
            PERFORM set_config('lc_numeric', localidade, false);
            EXIT;
        EXCEPTION WHEN invalid_parameter_value THEN
            NULL;
        END;
    END LOOP;
END
$$;

-- Text helpers.
CREATE FUNCTION vorna.so_numero(texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RETURN regexp_replace(texto, '[^0-9]', '', 'g');
END
$$;

-- Digits (and the letters of an alphanumeric CNPJ) written as a CNPJ, 99.999.999/9999-99,
-- left-padded with zeros. A text with more than 14 of them comes back as it was.
CREATE FUNCTION vorna.formata_cnpj(texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    d text := upper(regexp_replace(texto, '[^0-9A-Za-z]', '', 'g'));
BEGIN
    IF d IS NULL OR d = '' OR length(d) > 14 THEN
        RETURN CASE WHEN d = '' THEN '' ELSE texto END;
    END IF;
    d := lpad(d, 14, '0');
    RETURN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/'
        || substr(d, 9, 4) || '-' || substr(d, 13, 2);
END
$$;

-- Digits written as a CPF, 999.999.999-99, left-padded with zeros. A text with more than
-- 11 digits comes back as it was.
CREATE FUNCTION vorna.formata_cpf(texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    d text := regexp_replace(texto, '[^0-9]', '', 'g');
BEGIN
    IF d IS NULL OR d = '' OR length(d) > 11 THEN
        RETURN CASE WHEN d = '' THEN '' ELSE texto END;
    END IF;
    d := lpad(d, 11, '0');
    RETURN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2);
END
$$;
