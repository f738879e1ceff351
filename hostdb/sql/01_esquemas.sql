-- The host's schemas, and one schema per Oracle package whose routines the register calls
-- (VORNA.PKG_VORNA.GET_EMPRESA runs here as pkg_vorna.get_empresa()).
CREATE SCHEMA vorna;
CREATE SCHEMA vorna_fis;
CREATE SCHEMA vorna_fin;
CREATE SCHEMA vorna_pec;
CREATE SCHEMA vorna_ven;
CREATE SCHEMA vorna_mat;
CREATE SCHEMA vorna_rh;

CREATE SCHEMA pkg_vorna;
CREATE SCHEMA pkg_erro;
CREATE SCHEMA pkg_inconsistencia_contabil;
CREATE SCHEMA pkg_propriedade_rural_distanc;
CREATE SCHEMA pkg_integracao_log;

COMMENT ON SCHEMA vorna IS 'Sistema: configuração, sessão e rotinas gerais';
COMMENT ON SCHEMA vorna_fis IS 'Fiscal: empresas e contabilização';
COMMENT ON SCHEMA vorna_fin IS 'Financeiro: municípios e CEP';
COMMENT ON SCHEMA vorna_pec IS 'Pecuária: pecuaristas, propriedades rurais, compra de gado';
COMMENT ON SCHEMA vorna_ven IS 'Vendas: entidades';
COMMENT ON SCHEMA vorna_mat IS 'Materiais: integrações com serviços externos';
COMMENT ON SCHEMA vorna_rh IS 'Recursos humanos: funcionários';
