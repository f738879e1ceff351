-- What the application role may do: read the host's tables, write the register's own
-- tables and the postal-code tables, draw keys, call the routines. Restrictions,
-- the role's password, pending accounting and the integration log are reached only
-- through their routines; the rows behind the session-private views not at all.

GRANT USAGE ON SCHEMA vorna, vorna_fis, vorna_fin, vorna_pec, vorna_ven, vorna_mat, vorna_rh,
    pkg_vorna, pkg_erro, pkg_inconsistencia_contabil, pkg_propriedade_rural_distanc, pkg_integracao_log
    TO vorna_user;
-- The password check runs before SET ROLE, as the login user.
GRANT USAGE ON SCHEMA vorna TO PUBLIC;
GRANT SELECT ON public.dual TO PUBLIC;

GRANT SELECT ON ALL TABLES IN SCHEMA vorna, vorna_fis, vorna_fin, vorna_pec, vorna_ven, vorna_mat, vorna_rh
    TO vorna_user;
REVOKE ALL ON vorna.papel_senha, vorna.papel_desafio, vorna.restricao_programa, vorna.vorna_session_dados,
    vorna_fis.inconsistencia_contabilizacao_dados FROM vorna_user;

GRANT INSERT, UPDATE, DELETE ON
    vorna.vorna_session,
    vorna.clausula_in,
    vorna_fis.inconsistencia_contabilizacao,
    vorna_fin.cidade,
    vorna_fin.cep,
    vorna_pec.propriedade_rural,
    vorna_pec.historico_bloqueio_propriedade,
    vorna_pec.propriedade_rural_distancia,
    vorna_pec.propriedade_rural_documentos,
    vorna_pec.ordem_compra_monitoramento
    TO vorna_user;

GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA vorna_fin, vorna_pec TO vorna_user;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vorna, vorna_mat,
    pkg_vorna, pkg_erro, pkg_inconsistencia_contabil, pkg_propriedade_rural_distanc, pkg_integracao_log
    TO vorna_user;
REVOKE EXECUTE ON FUNCTION vorna.definir_senha_papel(text), vorna.resumo_senha(text, text, integer),
    vorna.limpa_sessao_anterior() FROM vorna_user;
REVOKE EXECUTE ON FUNCTION vorna_fis.limpa_inconsistencia_anterior() FROM PUBLIC;
REVOKE EXECUTE ON FUNCTION vorna.limpa_sessao_anterior() FROM PUBLIC;

