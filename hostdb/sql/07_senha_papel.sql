-- The application role's password. PostgreSQL takes no password on SET ROLE, so the
-- client proves the password with vorna.habilitar_papel before it runs
-- SET ROLE vorna_user. Only a salted, iterated SHA-256 digest is kept, in a table that
-- only the kit's owner can read.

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

-- Returns when the text is the role's password; raises otherwise.
CREATE FUNCTION vorna.habilitar_papel(senha text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    r vorna.papel_senha%ROWTYPE;
BEGIN
    SELECT * INTO r FROM vorna.papel_senha WHERE papel = 'vorna_user';
    IF NOT FOUND THEN
        RAISE EXCEPTION 'O papel VORNA_USER não tem senha definida nesta base de dados. Procure o administrador do sistema.'
            USING ERRCODE = 'invalid_authorization_specification';
    END IF;
    IF senha IS NULL OR vorna.resumo_senha(senha, r.sal, r.iteracoes) <> r.resumo THEN
        RAISE EXCEPTION 'Senha do papel VORNA_USER inválida.'
            USING ERRCODE = 'invalid_password';
    END IF;
END
$$;
REVOKE EXECUTE ON FUNCTION vorna.habilitar_papel(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION vorna.habilitar_papel(text) TO PUBLIC;
