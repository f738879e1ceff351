-- The application role's password. PostgreSQL takes no password on SET ROLE, so the
-- client proves the password before it runs SET ROLE vorna_user, by challenge and
-- response, so that the password never travels in a statement or its parameters (which a
-- server logging its statements would write down):
--   1. SELECT * FROM vorna.desafio_papel() hands out a one-time challenge for this server
--      process, with the salt and the iterations of the stored digest;
--   2. the client derives the digest from the password as vorna.resumo_senha does, and
--      answers HMAC-SHA-256(key: the digest's 32 bytes, message: the challenge's text), in
--      hexadecimal, with SELECT vorna.habilitar_papel(answer).
-- Only a salted, iterated SHA-256 digest of the password is kept, in a table that only the
-- kit's owner can read.

CREATE TABLE vorna.papel_senha (
    papel       name NOT NULL,
    sal         text NOT NULL,
    iteracoes   integer NOT NULL,
    resumo      text NOT NULL,
    definida_em timestamp(0) NOT NULL DEFAULT date_trunc('second', clock_timestamp()::timestamp),
    CONSTRAINT pk_papel_senha PRIMARY KEY (papel)
);
REVOKE ALL ON vorna.papel_senha FROM PUBLIC;
COMMENT ON TABLE vorna.papel_senha IS 'Senha do Papel da Aplicação';

CREATE FUNCTION vorna.resumo_senha(p_senha text, p_sal text, p_iteracoes integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    sal bytea := convert_to(p_sal, 'UTF8');
    resumo bytea := sha256(sal || convert_to(p_senha, 'UTF8'));
BEGIN
    FOR i IN 2..p_iteracoes LOOP
        resumo := sha256(resumo || sal);
    END LOOP;
    RETURN encode(resumo, 'hex');
END
$$;
REVOKE EXECUTE ON FUNCTION vorna.resumo_senha(text, text, integer) FROM PUBLIC;

-- Sets (or, with an empty text, removes) the password of vorna_user in this database.
-- Only the kit's owner may call it; the install calls it with VORNA_ROLE_PASSWORD.
CREATE FUNCTION vorna.definir_senha_papel(p_senha text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    sal text;
BEGIN
    DELETE FROM vorna.papel_senha WHERE papel = 'vorna_user';
    IF coalesce(p_senha, '') = '' THEN
        RETURN;
    END IF;
    sal := encode(sha256(convert_to(gen_random_uuid()::text || gen_random_uuid()::text, 'UTF8')), 'hex');
    INSERT INTO vorna.papel_senha (papel, sal, iteracoes, resumo)
    VALUES ('vorna_user', sal, 10000, vorna.resumo_senha(p_senha, sal, 10000));
END
$$;
REVOKE EXECUTE ON FUNCTION vorna.definir_senha_papel(text) FROM PUBLIC;

-- HMAC-SHA-256 (RFC 2104) on the built-in sha256().
CREATE FUNCTION vorna.hmac_sha256(p_chave bytea, p_mensagem bytea) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    chave bytea := p_chave;
    interna bytea;
    externa bytea;
BEGIN
    IF length(chave) > 64 THEN
        chave := sha256(chave);
    END IF;
    chave := chave || decode(repeat('00', 64 - length(chave)), 'hex');
    interna := chave;
    externa := chave;
    FOR i IN 0..63 LOOP
        interna := set_byte(interna, i, get_byte(chave, i) # 54);  -- 0x36
        externa := set_byte(externa, i, get_byte(chave, i) # 92);  -- 0x5c
    END LOOP;
    RETURN sha256(externa || sha256(interna || p_mensagem));
END
$$;

-- The challenges handed out, one per server process. A process is known by its pid and the
-- moment it started, which no other session can take for its own.
CREATE TABLE vorna.papel_desafio (
    pid       integer NOT NULL,
    inicio    timestamptz NOT NULL,
    desafio   text NOT NULL,
    criado_em timestamptz NOT NULL DEFAULT clock_timestamp(),
    CONSTRAINT pk_papel_desafio PRIMARY KEY (pid, inicio)
);
REVOKE ALL ON vorna.papel_desafio FROM PUBLIC;
COMMENT ON TABLE vorna.papel_desafio IS 'Desafio da Senha do Papel';

-- The moment the current server process started.
CREATE FUNCTION vorna.inicio_processo() RETURNS timestamptz
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()
$$;

-- A new challenge for this server process (it replaces any earlier one), valid for one minute
-- and for one right answer, with the salt and the iterations of the stored digest.
CREATE FUNCTION vorna.desafio_papel(OUT desafio text, OUT sal text, OUT iteracoes integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r vorna.papel_senha%ROWTYPE;
    v_inicio timestamptz := vorna.inicio_processo();
BEGIN
    SELECT * INTO r FROM vorna.papel_senha WHERE papel = 'vorna_user';
    IF NOT FOUND THEN
        RAISE EXCEPTION 'O papel VORNA_USER não tem senha definida nesta base de dados. Procure o administrador do sistema.'
            USING ERRCODE = 'invalid_authorization_specification';
    END IF;
    DELETE FROM vorna.papel_desafio d
     WHERE (d.pid = pg_backend_pid() AND d.inicio = v_inicio)
        OR d.criado_em < clock_timestamp() - interval '1 minute';
    desafio := encode(sha256(convert_to(gen_random_uuid()::text || gen_random_uuid()::text, 'UTF8')), 'hex');
    INSERT INTO vorna.papel_desafio (pid, inicio, desafio) VALUES (pg_backend_pid(), v_inicio, desafio);
    sal := r.sal;
    iteracoes := r.iteracoes;
END
$$;
GRANT EXECUTE ON FUNCTION vorna.desafio_papel() TO PUBLIC;

-- Returns when the answer proves the role's password for this process's pending challenge,
-- which a right answer uses up; raises otherwise.
CREATE FUNCTION vorna.habilitar_papel(resposta text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r vorna.papel_senha%ROWTYPE;
    d vorna.papel_desafio%ROWTYPE;
BEGIN
    SELECT * INTO r FROM vorna.papel_senha WHERE papel = 'vorna_user';
    IF NOT FOUND THEN
        RAISE EXCEPTION 'O papel VORNA_USER não tem senha definida nesta base de dados. Procure o administrador do sistema.'
            USING ERRCODE = 'invalid_authorization_specification';
    END IF;
    DELETE FROM vorna.papel_desafio
     WHERE pid = pg_backend_pid() AND inicio = vorna.inicio_processo()
    RETURNING * INTO d;
    IF d.desafio IS NULL OR d.criado_em < clock_timestamp() - interval '1 minute' OR resposta IS NULL
       OR lower(resposta) <> encode(vorna.hmac_sha256(decode(r.resumo, 'hex'), convert_to(d.desafio, 'UTF8')), 'hex')
    THEN
        RAISE EXCEPTION 'Senha do papel VORNA_USER inválida.'
            USING ERRCODE = 'invalid_password';
    END IF;
END
$$;
REVOKE EXECUTE ON FUNCTION vorna.habilitar_papel(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION vorna.habilitar_papel(text) TO PUBLIC;
