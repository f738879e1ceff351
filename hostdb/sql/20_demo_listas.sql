-- The demo-data generator: fixed lists of real municipalities and of Brazilian names,
-- and the check-digit rules the generated documents follow. Everything it produces
-- follows from the row numbers alone, so every install of a scale gives the same rows.

CREATE SCHEMA vorna_demo;
COMMENT ON SCHEMA vorna_demo IS 'Gerador dos dados de demonstração';

-- A 31-bit hash of a row number under a salt: PostgreSQL's seeded 64-bit hash of
-- integers, the one hash partitioning relies on, so it stays the same across versions.
CREATE FUNCTION vorna_demo.h(n bigint, salt bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT hashint8extended(n, salt) & 2147483647
$$;

-- Municipalities where the plant buys cattle (and a few others), with their IBGE code,
-- the first five digits of their postal codes, telephone area code, approximate
-- coordinates, and the weight with which farms are placed in them.
CREATE TABLE vorna_demo.municipio (
    n         integer PRIMARY KEY,
    nome      text NOT NULL,
    uf        text NOT NULL,
    ibge      integer NOT NULL,
    cep_base  integer NOT NULL,
    ddd       text NOT NULL,
    latitude  numeric NOT NULL,
    longitude numeric NOT NULL,
    peso      integer NOT NULL
);
INSERT INTO vorna_demo.municipio (n, nome, uf, ibge, cep_base, ddd, latitude, longitude, peso) VALUES
    (0, 'CAMPO GRANDE', 'MS', 5002704, 79002, '67', -20.47, -54.62, 4),
    (1, 'DOURADOS', 'MS', 5003702, 79800, '67', -22.22, -54.81, 4),
    (2, 'TRÊS LAGOAS', 'MS', 5008305, 79600, '67', -20.79, -51.70, 4),
    (3, 'CORUMBÁ', 'MS', 5003207, 79300, '67', -19.01, -57.65, 4),
    (4, 'PONTA PORÃ', 'MS', 5006606, 79900, '67', -22.53, -55.73, 4),
    (5, 'AQUIDAUANA', 'MS', 5001102, 79200, '67', -20.47, -55.79, 4),
    (6, 'NAVIRAÍ', 'MS', 5005707, 79950, '67', -23.06, -54.19, 4),
    (7, 'NOVA ANDRADINA', 'MS', 5006200, 79750, '67', -22.23, -53.34, 4),
    (8, 'COXIM', 'MS', 5003306, 79400, '67', -18.51, -54.76, 4),
    (9, 'PARANAÍBA', 'MS', 5006309, 79500, '67', -19.68, -51.19, 4),
    (10, 'BONITO', 'MS', 5002209, 79290, '67', -21.13, -56.48, 4),
    (11, 'RIO BRILHANTE', 'MS', 5007208, 79130, '67', -21.80, -54.55, 4),
    (12, 'RIBAS DO RIO PARDO', 'MS', 5007109, 79180, '67', -20.44, -53.76, 4),
    (13, 'CAMAPUÃ', 'MS', 5002605, 79420, '67', -19.53, -54.04, 4),
    (14, 'CUIABÁ', 'MT', 5103403, 78005, '65', -15.60, -56.10, 2),
    (15, 'RONDONÓPOLIS', 'MT', 5107602, 78700, '66', -16.47, -54.64, 4),
    (16, 'BARRA DO GARÇAS', 'MT', 5101803, 78600, '66', -15.89, -52.26, 4),
    (17, 'CÁCERES', 'MT', 5102504, 78200, '65', -16.07, -57.68, 4),
    (18, 'SINOP', 'MT', 5107909, 78550, '66', -11.86, -55.50, 4),
    (19, 'TANGARÁ DA SERRA', 'MT', 5107958, 78300, '65', -14.62, -57.49, 4),
    (20, 'ALTA FLORESTA', 'MT', 5100250, 78580, '66', -9.88, -56.09, 4),
    (21, 'JUÍNA', 'MT', 5105150, 78320, '66', -11.38, -58.74, 4),
    (22, 'ÁGUA BOA', 'MT', 5100201, 78635, '66', -14.05, -52.16, 4),
    (23, 'PONTES E LACERDA', 'MT', 5106752, 78250, '65', -15.23, -59.34, 4),
    (24, 'GOIÂNIA', 'GO', 5208707, 74000, '62', -16.69, -49.26, 1),
    (25, 'RIO VERDE', 'GO', 5218805, 75900, '64', -17.80, -50.93, 3),
    (26, 'JATAÍ', 'GO', 5211909, 75800, '64', -17.88, -51.72, 3),
    (27, 'MINEIROS', 'GO', 5213103, 75830, '64', -17.57, -52.55, 3),
    (28, 'ANÁPOLIS', 'GO', 5201108, 75000, '62', -16.33, -48.95, 2),
    (29, 'PORANGATU', 'GO', 5218300, 76550, '62', -13.44, -49.15, 3),
    (30, 'SÃO PAULO', 'SP', 3550308, 1001, '11', -23.55, -46.63, 0),
    (31, 'PRESIDENTE PRUDENTE', 'SP', 3541406, 19010, '18', -22.12, -51.39, 2),
    (32, 'ARAÇATUBA', 'SP', 3502804, 16010, '18', -21.21, -50.43, 2),
    (33, 'SÃO JOSÉ DO RIO PRETO', 'SP', 3549805, 15010, '17', -20.82, -49.38, 1),
    (34, 'BARRETOS', 'SP', 3505500, 14780, '17', -20.56, -48.57, 2),
    (35, 'ANDRADINA', 'SP', 3502101, 16900, '18', -20.90, -51.38, 2),
    (36, 'BELÉM', 'PA', 1501402, 66010, '91', -1.46, -48.50, 0),
    (37, 'MARABÁ', 'PA', 1504208, 68500, '94', -5.37, -49.12, 3),
    (38, 'REDENÇÃO', 'PA', 1506138, 68550, '94', -8.03, -50.03, 3),
    (39, 'PARAGOMINAS', 'PA', 1505502, 68625, '91', -3.00, -47.35, 2),
    (40, 'SÃO FÉLIX DO XINGU', 'PA', 1507300, 68380, '94', -6.64, -51.99, 3),
    (41, 'XINGUARA', 'PA', 1508126, 68555, '94', -7.10, -49.94, 2),
    (42, 'UBERABA', 'MG', 3170107, 38010, '34', -19.75, -47.93, 2),
    (43, 'UBERLÂNDIA', 'MG', 3170206, 38400, '34', -18.92, -48.28, 2),
    (44, 'MONTES CLAROS', 'MG', 3143302, 39400, '38', -16.73, -43.86, 2),
    (45, 'GOVERNADOR VALADARES', 'MG', 3127701, 35010, '33', -18.85, -41.95, 2),
    (46, 'TEÓFILO OTONI', 'MG', 3168606, 39800, '33', -17.86, -41.51, 2),
    (47, 'PALMAS', 'TO', 1721000, 77000, '63', -10.18, -48.33, 1),
    (48, 'ARAGUAÍNA', 'TO', 1702109, 77800, '63', -7.19, -48.21, 3),
    (49, 'GURUPI', 'TO', 1709500, 77400, '63', -11.73, -49.07, 3),
    (50, 'PARAÍSO DO TOCANTINS', 'TO', 1716109, 77600, '63', -10.17, -48.88, 2);

CREATE TABLE vorna_demo.lista (
    tipo text NOT NULL,
    n    integer NOT NULL,
    texto text NOT NULL,
    PRIMARY KEY (tipo, n)
);

CREATE FUNCTION vorna_demo.carrega_lista(p_tipo text, p_itens text[]) RETURNS void
LANGUAGE sql AS $$
    INSERT INTO vorna_demo.lista (tipo, n, texto)
    SELECT p_tipo, i.ordem - 1, i.texto FROM unnest(p_itens) WITH ORDINALITY AS i (texto, ordem)
$$;

CREATE FUNCTION vorna_demo.itens(p_tipo text) RETURNS text[]
LANGUAGE sql STABLE AS $$
    SELECT array_agg(texto ORDER BY n) FROM vorna_demo.lista WHERE tipo = p_tipo
$$;

-- First names: thirty men's, then thirty women's.
SELECT vorna_demo.carrega_lista('nome', ARRAY[
    'JOSÉ', 'JOÃO', 'ANTÔNIO', 'FRANCISCO', 'CARLOS', 'PAULO', 'PEDRO', 'LUCAS', 'LUIZ', 'MARCOS',
    'GABRIEL', 'RAFAEL', 'DANIEL', 'MARCELO', 'BRUNO', 'EDUARDO', 'FELIPE', 'RAIMUNDO', 'RODRIGO', 'MANOEL',
    'NELSON', 'ROBERTO', 'SEBASTIÃO', 'SÉRGIO', 'ADEMIR', 'VALDIR', 'OSVALDO', 'GERALDO', 'AIRTON', 'ODAIR',
    'MARIA', 'ANA', 'FRANCISCA', 'ANTÔNIA', 'ADRIANA', 'JULIANA', 'MÁRCIA', 'FERNANDA', 'PATRÍCIA', 'ALINE',
    'SANDRA', 'CAMILA', 'AMANDA', 'BRUNA', 'JÉSSICA', 'LETÍCIA', 'JÚLIA', 'LUCIANA', 'VANESSA', 'MARIANA',
    'ROSÂNGELA', 'CLEUSA', 'TEREZINHA', 'APARECIDA', 'IVONE', 'NEUSA', 'ZÉLIA', 'DIRCE', 'LOURDES', 'ELIANE']);
SELECT vorna_demo.carrega_lista('nome_meio', ARRAY[
    '', '', '', 'CARLOS ', 'HENRIQUE ', 'AUGUSTO ', 'EDUARDO ', 'APARECIDO ', 'ROBERTO ', 'LUIZ ',
    'ANTÔNIO ', 'CÉSAR ', 'FERNANDO ', 'DE ', 'DA ', 'DOS SANTOS ']);
SELECT vorna_demo.carrega_lista('nome_meio_feminino', ARRAY[
    '', '', '', 'APARECIDA ', 'CRISTINA ', 'HELENA ', 'LÚCIA ', 'DE FÁTIMA ', 'LUIZA ', 'BEATRIZ ',
    'CAROLINA ', 'REGINA ', 'IZABEL ', 'DE ', 'DA ', 'DOS SANTOS ']);
SELECT vorna_demo.carrega_lista('sobrenome', ARRAY[
    'SILVA', 'SANTOS', 'OLIVEIRA', 'SOUZA', 'RODRIGUES', 'FERREIRA', 'ALVES', 'PEREIRA', 'LIMA', 'GOMES',
    'COSTA', 'RIBEIRO', 'MARTINS', 'CARVALHO', 'ALMEIDA', 'LOPES', 'SOARES', 'FERNANDES', 'VIEIRA', 'BARBOSA',
    'ROCHA', 'DIAS', 'NASCIMENTO', 'ANDRADE', 'MOREIRA', 'NUNES', 'MARQUES', 'MACHADO', 'MENDES', 'FREITAS',
    'CARDOSO', 'RAMOS', 'GONÇALVES', 'SANTANA', 'TEIXEIRA', 'ARAÚJO', 'PINTO', 'CAMPOS', 'CORRÊA', 'BORGES',
    'REZENDE', 'QUEIROZ', 'FONSECA', 'MEDEIROS', 'JUNQUEIRA', 'MORAES', 'BRANDÃO', 'PRADO', 'GUIMARÃES', 'VILELA',
    'AZEVEDO', 'BARROS', 'FIGUEIREDO', 'CUNHA', 'TAVARES', 'SALES', 'MOURA', 'PAIVA', 'BUENO', 'ARRUDA']);
SELECT vorna_demo.carrega_lista('empresa', ARRAY[
    'AGROPECUÁRIA % LTDA', 'FAZENDAS REUNIDAS % S/A', 'AGRO % EIRELI', 'PECUÁRIA % LTDA',
    'AGROPASTORIL % LTDA', '% AGRONEGÓCIOS LTDA', 'CONDOMÍNIO RURAL %', 'NELORE % LTDA']);
SELECT vorna_demo.carrega_lista('fazenda', ARRAY[
    'SANTA RITA', 'BOA VISTA', 'SÃO JOSÉ', 'SANTA FÉ', 'BOA ESPERANÇA', 'SÃO JOÃO', 'SANTA MARIA', 'TRÊS IRMÃOS',
    'SÃO FRANCISCO', 'PRIMAVERA', 'SANTA HELENA', 'NOVA ESPERANÇA', 'SANTO ANTÔNIO', 'RIO BONITO', 'SANTA LUZIA',
    'BELA VISTA', 'ÁGUA BOA', 'SÃO SEBASTIÃO', 'ESTRELA DO SUL', 'SANTA CLARA', 'SÃO BENTO', 'PARAÍSO',
    'POUSO ALEGRE', 'RECANTO', 'SANTA TEREZINHA', 'CAPÃO BONITO', 'CÓRREGO FUNDO', 'SERRA AZUL', 'BURITI',
    'ARAGUAIA', 'PANTANAL', 'TRIUNFO', 'SÃO PEDRO', 'SANTA IZABEL', 'MORRO ALTO', 'VALE VERDE', 'LAGOA DOURADA',
    'SANTA CRUZ', 'ITAMARATI', 'SÃO LUIZ', 'JACARANDÁ', 'IPÊ AMARELO', 'ESPLANADA', 'SÃO MIGUEL',
    'NOSSA SENHORA APARECIDA', 'PORTEIRA VELHA', 'CAMPO ALEGRE', 'SUCURI', 'PIRAPUTANGA', 'REUNIDAS']);
SELECT vorna_demo.carrega_lista('prefixo_fazenda', ARRAY[
    'FAZENDA ', 'FAZENDA ', 'FAZENDA ', 'FAZENDA ', 'FAZENDA ', 'FAZENDA ', 'FAZENDA ', 'SÍTIO ', 'ESTÂNCIA ', 'CHÁCARA ']);
SELECT vorna_demo.carrega_lista('rua', ARRAY[
    'RUA SETE DE SETEMBRO', 'AVENIDA AFONSO PENA', 'RUA DOM AQUINO', 'RUA XV DE NOVEMBRO', 'AVENIDA BRASIL',
    'RUA BARÃO DO RIO BRANCO', 'RUA MARECHAL DEODORO', 'AVENIDA GETÚLIO VARGAS', 'RUA TIRADENTES', 'RUA RUI BARBOSA',
    'RUA SANTOS DUMONT', 'AVENIDA JUSCELINO KUBITSCHEK', 'RUA DOM PEDRO II', 'RUA DUQUE DE CAXIAS', 'RUA BAHIA',
    'RUA GOIÁS', 'RUA PARANÁ', 'RUA MATO GROSSO', 'RUA CEARÁ', 'AVENIDA DOS IPÊS', 'RUA DAS FLORES',
    'RUA JOSÉ BONIFÁCIO', 'AVENIDA PRESIDENTE VARGAS', 'RUA CASTRO ALVES', 'RUA CAMPOS SALES', 'RUA FLORIANO PEIXOTO',
    'AVENIDA MATO GROSSO', 'RUA DOS ANDRADAS', 'RUA 14 DE JULHO', 'AVENIDA CORONEL ANTONINO']);
SELECT vorna_demo.carrega_lista('bairro', ARRAY[
    'CENTRO', 'JARDIM AMÉRICA', 'VILA NOVA', 'JARDIM DOS ESTADOS', 'SÃO FRANCISCO', 'VILA PLANALTO',
    'JARDIM PARAÍSO', 'SANTA FÉ', 'VILA SÃO JOSÉ', 'JARDIM EUROPA', 'CHÁCARA CACHOEIRA', 'VILA ROSA',
    'JARDIM TROPICAL', 'PARQUE INDUSTRIAL', 'DISTRITO INDUSTRIAL', 'JARDIM BELA VISTA', 'VILA OPERÁRIA',
    'NOVA LIMA', 'JARDIM PANAMÁ', 'BAIRRO ALTO']);
SELECT vorna_demo.carrega_lista('pastagem', ARRAY[
    'BRAQUIÁRIA BRIZANTHA (MARANDU)', 'CAPIM MOMBAÇA EM PIQUETES', 'BRAQUIÁRIA DECUMBENS E HUMIDÍCOLA',
    'CAPIM PIATÃ', 'TIFTON 85 IRRIGADO', 'PASTAGEM NATIVA DO PANTANAL', 'CAPIM TANZÂNIA', 'CAPIM XARAÉS E MASSAI']);
SELECT vorna_demo.carrega_lista('aguada', ARRAY[
    'CÓRREGO E REPRESA', 'BEBEDOUROS ARTIFICIAIS ABASTECIDOS POR POÇO ARTESIANO', 'RIO E LAGOAS NATURAIS',
    'AÇUDES E BEBEDOUROS', 'NASCENTES PROTEGIDAS E BEBEDOUROS', 'REPRESA COM CAIXA D''ÁGUA']);
SELECT vorna_demo.carrega_lista('classificacao', ARRAY[
    'Proprietário', 'Proprietário', 'Proprietário', 'Proprietário', 'Arrendatário', 'Condomínio', 'Comodatário',
    'Posseiro', 'Filiação', 'Cônjude', 'Sócio', 'Outros']);
SELECT vorna_demo.carrega_lista('acesso', ARRAY[
    'ESTRADA DE TERRA CASCALHADA, TRANSITÁVEL O ANO TODO',
    'ESTRADA VICINAL SEM PAVIMENTO; NA CHUVA SÓ COM TRAÇÃO',
    'ACESSO PELA RODOVIA, PORTEIRA NA MARGEM DIREITA',
    'ESTRADA BOIADEIRA COM PONTE DE MADEIRA; CARRETA ATÉ 30 T',
    'ASFALTO ATÉ A SEDE']);
SELECT vorna_demo.carrega_lista('motivo_bloqueio', ARRAY[
    'PENDÊNCIA DOCUMENTAL (CAR)', 'ÁREA EMBARGADA PELO IBAMA', 'SOBREPOSIÇÃO COM TERRA INDÍGENA',
    'DESMATAMENTO APONTADO NO MONITORAMENTO', 'SOLICITAÇÃO DO DEPARTAMENTO JURÍDICO']);
SELECT vorna_demo.carrega_lista('motivo_desbloqueio', ARRAY[
    'DOCUMENTAÇÃO REGULARIZADA', 'EMBARGO SUSPENSO POR DECISÃO JUDICIAL', 'PARECER FAVORÁVEL DO MONITORAMENTO',
    'LIBERADO PELA DIRETORIA']);
SELECT vorna_demo.carrega_lista('usuario', ARRAY['maria.souza', 'carlos.lima', 'ana.ferreira', 'jose.alves']);
SELECT vorna_demo.carrega_lista('bioma', ARRAY['CERRADO', 'PANTANAL', 'AMAZÔNIA', 'MATA ATLÂNTICA']);

-- Check digits ------------------------------------------------------------------------------

-- Sum of the digits of a text, each times its weight, modulo 11.
CREATE FUNCTION vorna_demo.resto11(p_digitos text, p_pesos integer[]) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    soma integer := 0;
BEGIN
    FOR i IN 1..length(p_digitos) LOOP
        soma := soma + substr(p_digitos, i, 1)::integer * p_pesos[i];
    END LOOP;
    RETURN soma % 11;
END
$$;

-- A valid CPF, with its mask, for a row number; distinct numbers below 10^9 give distinct
-- CPFs. Plain arithmetic, so that the planner inlines it into the million-row inserts
-- (stable, not immutable, as to_char is).
-- Check digits: the nine digits weighted 10..2, then the ten weighted 11..2; each is the
-- sum times 10 modulo 11, 10 counting as 0.
CREATE FUNCTION vorna_demo.cpf_numero(b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT b * 100
         + ((b / 100000000 % 10) * 10 + (b / 10000000 % 10) * 9 + (b / 1000000 % 10) * 8 + (b / 100000 % 10) * 7 + (b / 10000 % 10) * 6 + (b / 1000 % 10) * 5 + (b / 100 % 10) * 4 + (b / 10 % 10) * 3 + (b % 10) * 2) * 10 % 11 % 10 * 10
         + (((b / 100000000 % 10) * 11 + (b / 10000000 % 10) * 10 + (b / 1000000 % 10) * 9 + (b / 100000 % 10) * 8 + (b / 10000 % 10) * 7 + (b / 1000 % 10) * 6 + (b / 100 % 10) * 5 + (b / 10 % 10) * 4 + (b % 10) * 3) + ((b / 100000000 % 10) * 10 + (b / 10000000 % 10) * 9 + (b / 1000000 % 10) * 8 + (b / 100000 % 10) * 7 + (b / 10000 % 10) * 6 + (b / 1000 % 10) * 5 + (b / 100 % 10) * 4 + (b / 10 % 10) * 3 + (b % 10) * 2) * 10 % 11 % 10 * 2) * 10 % 11 % 10
$$;

CREATE FUNCTION vorna_demo.cpf(p_n bigint) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT to_char(vorna_demo.cpf_numero(p_n * 387420489 % 1000000000), 'FM000"."000"."000"-"00')
$$;

-- A valid CNPJ, with its mask, for a row number and a branch; distinct numbers below 10^8
-- give distinct roots. Check digits: the twelve characters weighted 5..2, 9..2, then the
-- thirteen weighted 6..2, 9..2; a remainder r modulo 11 gives 0 when under 2, else 11 - r.
CREATE FUNCTION vorna_demo.cnpj_numero(b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT b * 100
         + (11 - ((b / 100000000000 % 10) * 5 + (b / 10000000000 % 10) * 4 + (b / 1000000000 % 10) * 3 + (b / 100000000 % 10) * 2 + (b / 10000000 % 10) * 9 + (b / 1000000 % 10) * 8 + (b / 100000 % 10) * 7 + (b / 10000 % 10) * 6 + (b / 1000 % 10) * 5 + (b / 100 % 10) * 4 + (b / 10 % 10) * 3 + (b % 10) * 2) % 11) % 11 % 10 * 10
         + (11 - (((b / 100000000000 % 10) * 6 + (b / 10000000000 % 10) * 5 + (b / 1000000000 % 10) * 4 + (b / 100000000 % 10) * 3 + (b / 10000000 % 10) * 2 + (b / 1000000 % 10) * 9 + (b / 100000 % 10) * 8 + (b / 10000 % 10) * 7 + (b / 1000 % 10) * 6 + (b / 100 % 10) * 5 + (b / 10 % 10) * 4 + (b % 10) * 3) + (11 - ((b / 100000000000 % 10) * 5 + (b / 10000000000 % 10) * 4 + (b / 1000000000 % 10) * 3 + (b / 100000000 % 10) * 2 + (b / 10000000 % 10) * 9 + (b / 1000000 % 10) * 8 + (b / 100000 % 10) * 7 + (b / 10000 % 10) * 6 + (b / 1000 % 10) * 5 + (b / 100 % 10) * 4 + (b / 10 % 10) * 3 + (b % 10) * 2) % 11) % 11 % 10 * 2) % 11) % 11 % 10
$$;

CREATE FUNCTION vorna_demo.cnpj(p_n bigint, p_filial integer DEFAULT 1) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT to_char(vorna_demo.cnpj_numero(p_n * 43046721 % 100000000 * 10000 + p_filial),
                   'FM00"."000"."000"/"0000"-"00')
$$;

-- A state registration valid in the state, for a row number: the check digits of each
-- state's own rule, digits only (São Paulo's grouped by dots, as its producers write it).
CREATE FUNCTION vorna_demo.inscricao_estadual(p_uf text, p_n bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
    seis text := lpad(((p_n * 531441 + 13) % 1000000)::text, 6, '0');
    base text;
    prefixo text;
    r integer;
    d1 integer;
    produtos text := '';
    soma integer := 0;
BEGIN
    CASE p_uf
    WHEN 'MS' THEN
        -- 28 + six digits + check digit; weights 9..2; remainder 0 or 1 gives 0.
        base := '28' || seis;
        r := vorna_demo.resto11(base, ARRAY[9, 8, 7, 6, 5, 4, 3, 2]);
        RETURN base || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
    WHEN 'PA' THEN
        base := '15' || seis;
        r := vorna_demo.resto11(base, ARRAY[9, 8, 7, 6, 5, 4, 3, 2]);
        RETURN base || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
    WHEN 'MT' THEN
        -- Eleven digits; weights 3,2,9..2 over the first ten.
        base := '0013' || seis;
        r := vorna_demo.resto11(base, ARRAY[3, 2, 9, 8, 7, 6, 5, 4, 3, 2]);
        RETURN base || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
    WHEN 'GO' THEN
        -- 10, 11 or 15 + six digits + check digit; weights 9..2. Numbers whose remainder
        -- is 1 (where the state's rule depends on number ranges) are skipped.
        prefixo := (ARRAY['10', '11', '15'])[1 + p_n % 3];
        LOOP
            base := prefixo || seis;
            r := vorna_demo.resto11(base, ARRAY[9, 8, 7, 6, 5, 4, 3, 2]);
            EXIT WHEN r <> 1;
            seis := lpad(((seis::integer + 1) % 1000000)::text, 6, '0');
        END LOOP;
        RETURN base || CASE WHEN r = 0 THEN 0 ELSE 11 - r END;
    WHEN 'TO' THEN
        -- Eleven digits: 29, the kind (01, 02, 03 or 99), six digits, check digit over the
        -- eight digits without the kind; weights 9..2.
        prefixo := (ARRAY['01', '02', '03', '99'])[1 + p_n % 4];
        r := vorna_demo.resto11('29' || seis, ARRAY[9, 8, 7, 6, 5, 4, 3, 2]);
        RETURN '29' || prefixo || seis || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
    WHEN 'SP' THEN
        -- Twelve digits: eight, check digit (weights 1,3,4,5,6,7,8,10; the remainder's last
        -- digit), two, check digit (weights 3,2,10..2 over the eleven before it).
        base := (1 + p_n % 9)::text || lpad(((p_n * 4782969 + 13) % 10000000)::text, 7, '0');
        base := base || vorna_demo.resto11(base, ARRAY[1, 3, 4, 5, 6, 7, 8, 10]) % 10
                     || lpad((p_n % 100)::text, 2, '0');
        base := base || vorna_demo.resto11(base, ARRAY[3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2]) % 10;
        RETURN substr(base, 1, 3) || '.' || substr(base, 4, 3) || '.' || substr(base, 7, 3) || '.' || substr(base, 10, 3);
    WHEN 'MG' THEN
        -- Thirteen digits: municipality (3), number (6), order (2), two check digits. The
        -- first: a 0 put after the municipality, digits times 1,2,1,2..., the digits of
        -- the products summed, up to the next ten. The second: weights 3,2,11..2.
        base := lpad((1 + p_n % 700)::text, 3, '0') || seis || '00';
        prefixo := substr(base, 1, 3) || '0' || substr(base, 4);
        FOR i IN 1..12 LOOP
            produtos := produtos || (substr(prefixo, i, 1)::integer * (2 - i % 2))::text;
        END LOOP;
        FOR i IN 1..length(produtos) LOOP
            soma := soma + substr(produtos, i, 1)::integer;
        END LOOP;
        d1 := (10 - soma % 10) % 10;
        r := vorna_demo.resto11(base || d1, ARRAY[3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2]);
        RETURN base || d1 || CASE WHEN r < 2 THEN 0 ELSE 11 - r END;
    ELSE
        RAISE EXCEPTION 'Sem regra de inscrição estadual para a UF %', p_uf;
    END CASE;
END
$$;
