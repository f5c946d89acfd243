-- Development helpers of the plant stand-in: the registers every demo plant shares and the
-- synthetic plant-day generator. Loaded by scripts/plant-db (load-demo, generate) into the
-- database it fills, as the superuser; never part of the plant schema, never granted to the
-- application role.
--
-- Everything random comes from a hash of (seed, stream, index), so a seed always gives the same
-- day whatever order the rows are produced in.

SET client_min_messages = warning;
DROP SCHEMA IF EXISTS navro_dev CASCADE;
CREATE SCHEMA navro_dev;
REVOKE ALL ON SCHEMA navro_dev FROM PUBLIC;

-- A number in [0, 1), fixed for (seed, stream, index).
CREATE FUNCTION navro_dev.aleatorio(p_semente bigint, p_fluxo text, p_indice bigint)
    RETURNS double precision
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT ((hashtextextended(p_fluxo || '#' || p_indice::text, p_semente) >> 11)
            & 9007199254740991)::double precision / 9007199254740992.0
$$;

-- One element of a non-empty array, chosen by r in [0, 1).
CREATE FUNCTION navro_dev.escolhe(p_opcoes anyarray, r double precision) RETURNS anyelement
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT p_opcoes[1 + floor(r * cardinality(p_opcoes))::int] $$;

-- Little-endian bytes of an integer, as hex text.
CREATE FUNCTION navro_dev.le(p_valor bigint, p_bytes int) RETURNS text
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT string_agg(substr(h, 2 * p_bytes - 1 - 2 * k, 2), '' ORDER BY k)
      FROM lpad(to_hex(p_valor), 2 * p_bytes, '0') h, generate_series(0, p_bytes - 1) k
$$;

-- A small 24-bit Windows bitmap: diagonal bands of the front colour over the background
-- (colours as 'RRGGBB').
CREATE FUNCTION navro_dev.bitmap(p_largura int, p_altura int, p_fundo text, p_frente text)
    RETURNS bytea
    LANGUAGE sql IMMUTABLE
AS $$
    WITH cor AS (
        SELECT substr(p_fundo, 5, 2) || substr(p_fundo, 3, 2) || substr(p_fundo, 1, 2) AS fundo,
               substr(p_frente, 5, 2) || substr(p_frente, 3, 2) || substr(p_frente, 1, 2) AS frente,
               (4 - (p_largura * 3) % 4) % 4 AS enchimento),
    linhas AS (
        SELECT y, string_agg(CASE WHEN ((x + y) / 6) % 3 = 0 OR y < 2 OR y >= p_altura - 2
                                  THEN cor.frente ELSE cor.fundo END, '' ORDER BY x)
                  || repeat('00', cor.enchimento) AS linha
          FROM cor, generate_series(0, p_altura - 1) y, generate_series(0, p_largura - 1) x
         GROUP BY y, cor.enchimento),
    pixels AS (SELECT decode(string_agg(linha, '' ORDER BY y), 'hex') AS dados FROM linhas)
    SELECT decode('424d' || navro_dev.le(54 + length(dados), 4) || '00000000' || '36000000'
                  || '28000000' || navro_dev.le(p_largura, 4) || navro_dev.le(p_altura, 4)
                  || '0100' || '1800' || '00000000' || navro_dev.le(length(dados), 4)
                  || '130b0000' || '130b0000' || '00000000' || '00000000', 'hex') || dados
      FROM pixels
$$;

-- The same bitmap behind the 8-byte graphic header some plant tools write in front of it.
CREATE FUNCTION navro_dev.com_cabecalho_grafico(p_imagem bytea) RETURNS bytea
    LANGUAGE sql IMMUTABLE
AS $$
    SELECT decode('0100' || '0001' || navro_dev.le(length(p_imagem), 4), 'hex') || p_imagem
$$;

-- The registers every demo plant shares: companies, lines, destinations, kinds of cattle,
-- cities, postal codes, owners, assessors, farms, reasons and report parameters. Rows already
-- there are kept. p_usuario is the login that may work with companies 1 and 2 (not 3).
CREATE FUNCTION navro_dev.carrega_cadastros(p_usuario name DEFAULT 'navro_app') RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    INSERT INTO navro_fis.empresa
        (codigo_empresa, razao_social, nome_fantasia, logotipo, sif, cidade, uf)
    VALUES
        (1, 'Frigorífico Vale do Araguaia S.A.', 'Frigovale',
         navro_dev.bitmap(48, 24, 'FFFFFF', '8B1A1A'), '4321', 'Barra do Garças', 'MT'),
        (2, 'Matadouro Campos Gerais Ltda.', 'Campos Gerais Carnes',
         navro_dev.com_cabecalho_grafico(navro_dev.bitmap(40, 20, 'F4F0E0', '1F5F2F')),
         '1876', 'Ponta Grossa', 'PR'),
        (3, 'Charqueada Pampa Sul Ltda.', NULL, NULL, '2210', 'Bagé', 'RS')
    ON CONFLICT DO NOTHING;

    INSERT INTO navro.usuario_empresa (usuario, codigo_empresa)
    VALUES (p_usuario, 1), (p_usuario, 2)
    ON CONFLICT DO NOTHING;

    -- Company 1 prints the emission date, company 2 does not, company 3 has no parameters.
    INSERT INTO navro_pec.parametros (codigo_empresa, data_emissao_relatorio)
    VALUES (1, 1), (2, 0)
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_pcp.linha_producao
        (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, sif, local_producao)
    VALUES
        (1, 1, 'Abate Bovinos - Linha 1', 1, 'M', '4321', 'Unidade Barra do Garças'),
        (2, 1, 'Abate Bovinos - Linha 2 Novilho Precoce', 1, 'M', NULL, NULL),
        (3, 1, 'Desossa', 1, 'D', '4321', 'Unidade Barra do Garças'),
        (4, 1, 'Abate Bovinos - Linha Antiga', 0, 'M', '4321', NULL),
        (5, 2, 'Abate Bovinos Ponta Grossa', 1, 'M', NULL, 'Unidade Ponta Grossa'),
        (6, 3, 'Abate Bovinos Bagé', 1, 'M', '2210', 'Unidade Bagé')
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_pec.destino_abate
        (id_destino_abate, sigla, descricao, prioridade, classificacao_rastreabilidade)
    VALUES
        (1, 'HIL', 'Cota Hilton - União Europeia', 1, 'SISBOV'),
        (2, 'UE', 'União Europeia', 2, 'SISBOV'),
        (3, 'CHN', 'China', 3, 'LISTA GERAL'),
        (4, 'MI', 'Mercado Interno', 5, 'LISTA GERAL'),
        (5, 'OM', 'Outros Mercados', NULL, 'LISTA GERAL'),
        (6, 'GRX', 'Graxaria / Descarte', 9, NULL)
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_pec.especie_gado (id_especie_gado, descricao, sexo)
    VALUES (1, 'Boi', 'M'), (2, 'Vaca', 'F'), (3, 'Novilha', 'F'), (4, 'Garrote', 'M'),
           (5, 'Touro', 'M')
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_fin.cidade (id_cidade, descricao, uf)
    VALUES (5101803, 'Barra do Garças', 'MT'), (5107602, 'Rondonópolis', 'MT'),
           (5100250, 'Alta Floresta', 'MT'), (5103403, 'Cuiabá', 'MT'),
           (5106752, 'Nova Xavantina', 'MT'), (5218805, 'Rio Verde', 'GO'),
           (5211909, 'Jataí', 'GO'), (5002704, 'Campo Grande', 'MS'),
           (5008305, 'Três Lagoas', 'MS'), (4119905, 'Ponta Grossa', 'PR'),
           (4109401, 'Guarapuava', 'PR'), (1702109, 'Araguaína', 'TO'),
           (1505502, 'Paragominas', 'PA'), (4301602, 'Bagé', 'RS')
    ON CONFLICT DO NOTHING;

    -- 78450000 has no city yet; 78890000 (a farm's code) is missing altogether.
    INSERT INTO navro_fin.cep (cep, logradouro, codigo_cidade)
    VALUES ('78600000', NULL, 5101803), ('78700000', NULL, 5107602),
           ('78580000', NULL, 5100250), ('78050000', 'Avenida do CPA', 5103403),
           ('78690000', NULL, 5106752), ('75900000', NULL, 5218805),
           ('75800000', NULL, 5211909), ('79000000', NULL, 5002704),
           ('79600000', NULL, 5008305), ('84000000', NULL, 4119905),
           ('85000000', NULL, 4109401), ('77800000', NULL, 1702109),
           ('68625000', NULL, 1505502), ('96400000', NULL, 4301602),
           ('78450000', NULL, NULL)
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_ven.entidade (id_entidade, nome, cpf_cnpj, tipo)
    VALUES
        (101, 'José Carlos de Oliveira', '11122233396', 'P'),
        (102, 'Maria Aparecida Fernandes', '22233344405', 'P'),
        (103, 'Antônio Ribeiro Neto', '33344455514', 'P'),
        (104, 'Agropecuária Três Irmãos Ltda.', '12345678000190', 'P'),
        (105, 'João Batista Guimarães', '44455566623', 'P'),
        (106, 'Francisco das Chagas Moreira', '55566677732', 'P'),
        (107, 'Luiz Fernando Arruda Campos', '66677788841', 'P'),
        (108, 'Sebastião Conceição Pereira', '77788899950', 'P'),
        (109, 'Ana Lúcia Tavares Brandão', '88899900069', 'P'),
        (110, 'Pecuária Santa Fé S.A.', '23456789000155', 'P'),
        (111, 'Raimundo Nonato Assunção', '99900011178', 'P'),
        (112, 'Cláudio Roberto Magalhães', '10120230340', 'P'),
        (113, 'Helena Souza Vasconcelos', '20230340450', 'P'),
        (114, 'Geraldo Magela Fonseca', '30340450560', 'P'),
        (201, 'Assessoria Pecuária Araguaia Ltda.', '34567890000120', 'A'),
        (202, 'Corretora de Gado Boa Vista', '45678901000181', 'A'),
        (203, 'Valdir Rocha Intermediações', '40450560670', 'A')
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_pec.propriedade_rural
        (id_propriedade_rural, descricao, cep, inscricao_estadual, id_entidade_proprietario)
    VALUES
        (1001, 'Fazenda Santa Rita', '78600000', '131234567', 101),
        (1002, 'Fazenda Boa Esperança', '78690000', '131234575', 102),
        (1003, 'Fazenda São José do Araguaia', '78600000', '131234583', 103),
        (1004, 'Fazenda Três Irmãos', '78700000', '131234591', 104),
        (1005, 'Fazenda Rio Vermelho', '78580000', '131234605', 105),
        (1006, 'Fazenda Água Limpa', '75900000', '104567890', 106),
        (1007, 'Fazenda Bela Vista', '75800000', '104567904', 107),
        (1008, 'Fazenda Santa Fé', '79000000', '283456789', 110),
        (1009, 'Fazenda Ouro Verde', '79600000', '283456797', 108),
        (1010, 'Fazenda Nossa Senhora Aparecida', '78050000', '131234613', 109),
        (1011, 'Estância Primavera', '84000000', '9012345678', 112),
        (1012, 'Fazenda Campo Alegre', '85000000', '9012345686', 113),
        (1013, 'Fazenda Recanto do Cerrado', '77800000', '293456780', 111),
        (1014, 'Fazenda Mata Azul', '68625000', '153456789', 114),
        (1015, 'Fazenda Cachoeira', '78690000', NULL, 105),
        (1016, 'Estância Santa Clara', '96400000', '0961234567', NULL),
        (1017, 'Fazenda Capão Bonito', '78450000', '131234621', 106),
        (1018, 'Fazenda Terra Roxa', '78890000', '131234630', 107)
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_pec.motivo_desclassificacao (codigo, sigla, descricao, visib_curral)
    VALUES
        (1, 'SB', 'Animal sem brinco ou sem identificação individual', 1),
        (2, 'LC', 'Lesão ou contusão de carcaça', 1),
        (3, 'DOC', 'Documentação de trânsito irregular', 1),
        (4, 'VAC', 'Vacinação contra febre aftosa vencida', 1),
        (5, 'ID', 'Identificação divergente do SISBOV', 1),
        (6, 'CAR', 'Período de carência de medicamento', 0),
        (7, 'IDA', 'Idade acima do permitido para o mercado', 1)
    ON CONFLICT DO NOTHING;

    INSERT INTO navro_pec.motivo_abate_sanitario (id_motivo_abate_sanitario, descricao)
    VALUES (1, 'Fratura de membro'), (2, 'Animal em decúbito'),
           (3, 'Suspeita de tuberculose'), (4, 'Miíase extensa')
    ON CONFLICT DO NOTHING;
END
$$;

-- Writes one plant day: p_animais animals received for slaughter on p_data on line p_linha
-- (NULL: the first active slaughter line, the shared registers being loaded when there is
-- none). Lots of 10 to 60 head, one purchase order per lot or per pair of lots, trucks of 12 to
-- 40 head (a truck may be split across the two lots of an order), permits with individual
-- animal records (several per truck) and without (one per truck, counted from the pen records).
-- A few animals are made uncountable on purpose, each in a way the report must see:
--   - a truck whose pen records are not confirmed (situation P or E);
--   - a truck from a farm whose postal code has no row or no city;
--   - an animal without record on a truck whose animals carry records;
--   - an animal record of sex I;
--   - an animal, a permit or a lot sent to a destination without traceability classification.
-- Returns the number of animals the report must count: all the others. Same seed, same data in
-- the same database: ids continue from the largest ones present.
CREATE FUNCTION navro_dev.gera_dia(p_semente bigint, p_data date, p_animais integer,
                                   p_linha numeric DEFAULT NULL) RETURNS bigint
    LANGUAGE plpgsql SET client_min_messages = warning SET jit = off
AS $$
DECLARE
    s constant bigint := p_semente;
    v_linha numeric := p_linha;
    v_empresa numeric;
    -- registers to draw from
    v_dest_pri numeric[]; v_dest_sem_pri numeric[]; v_dest_nc numeric[];
    v_esp_m numeric[]; v_esp_f numeric[];
    v_pec numeric[]; v_ass numeric[];
    v_faz_ok numeric[]; v_faz_sem numeric[];
    v_mot text[]; v_mas numeric[];
    v_ufs text[] := ARRAY['MT', 'MT', 'MT', 'GO', 'GO', 'MS', 'PR', 'TO', 'PA', 'SP', 'MG'];
    v_motoristas text[] := ARRAY['Valdecir Souza', 'Edson Pereira', 'Juarez Lima',
        'Nelson Cardoso', 'Adão Ferreira', 'Wanderley Alves', 'Osmar Ribeiro',
        'Gilberto Nunes', 'Jair Mendes', 'Roberto Carlos Silva'];
    -- day structure, built in a short loop per lot and per truck
    a_lote_ini int[] := '{}'; a_lote_fim int[] := '{}'; a_lote_ordem int[] := '{}';
    a_ordem_fim int[] := '{}';
    a_rec_ini int[] := '{}'; a_rec_fim int[] := '{}'; a_rec_ordem int[] := '{}';
    a_rec_com boolean[] := '{}';
    a_gta_ini int[] := '{}'; a_gta_fim int[] := '{}'; a_gta_rec int[] := '{}';
    v_pos int; v_tam int; v_resto int; v_k int := 0; v_ordem int := 0; v_j int := 0;
    v_lote int; v_fim int; v_np int; v_parte int; v_ini_gta int; v_q int;
    -- id bases
    b_ordem numeric; b_lote numeric; b_rec numeric; b_item numeric; b_lc numeric; b_gta numeric;
    b_dia numeric; b_hd numeric; b_hg numeric; b_as numeric; b_ra numeric; b_seq numeric;
    v_contar bigint;
BEGIN
    IF p_animais IS NULL OR p_animais < 1 OR p_animais > 1000000 THEN
        RAISE EXCEPTION 'número de animais inválido: % (de 1 a 1000000)', p_animais;
    END IF;
    IF p_data IS NULL THEN
        RAISE EXCEPTION 'data de abate não informada';
    END IF;

    IF NOT EXISTS (SELECT 1 FROM navro_pec.destino_abate
                    WHERE classificacao_rastreabilidade IS NOT NULL AND prioridade IS NOT NULL)
       OR NOT EXISTS (SELECT 1 FROM navro_pec.especie_gado WHERE sexo = 'M')
       OR NOT EXISTS (SELECT 1 FROM navro_pec.especie_gado WHERE sexo = 'F')
       OR NOT EXISTS (SELECT 1 FROM navro_pec.motivo_desclassificacao WHERE visib_curral = 1)
       OR NOT EXISTS (SELECT 1 FROM navro_pec.motivo_abate_sanitario)
       OR NOT EXISTS (SELECT 1 FROM navro_ven.entidade WHERE tipo = 'P')
       OR (v_linha IS NULL AND NOT EXISTS (SELECT 1 FROM navro_pcp.linha_producao
                                            WHERE ativa = 1 AND tipo_processo = 'M')) THEN
        PERFORM navro_dev.carrega_cadastros();
    END IF;

    IF v_linha IS NULL THEN
        SELECT id_linha_producao INTO v_linha FROM navro_pcp.linha_producao
         WHERE ativa = 1 AND tipo_processo = 'M' ORDER BY id_linha_producao LIMIT 1;
    END IF;
    SELECT codigo_empresa INTO v_empresa FROM navro_pcp.linha_producao
     WHERE id_linha_producao = v_linha;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'linha de produção % não existe', v_linha;
    END IF;

    SELECT array_agg(id_destino_abate ORDER BY prioridade, id_destino_abate)
           FILTER (WHERE classificacao_rastreabilidade IS NOT NULL AND prioridade IS NOT NULL),
           array_agg(id_destino_abate ORDER BY id_destino_abate)
           FILTER (WHERE classificacao_rastreabilidade IS NOT NULL AND prioridade IS NULL),
           array_agg(id_destino_abate ORDER BY id_destino_abate)
           FILTER (WHERE classificacao_rastreabilidade IS NULL)
      INTO v_dest_pri, v_dest_sem_pri, v_dest_nc
      FROM navro_pec.destino_abate;
    v_dest_sem_pri := coalesce(v_dest_sem_pri, v_dest_pri);
    SELECT array_agg(id_especie_gado ORDER BY id_especie_gado) FILTER (WHERE sexo = 'M'),
           array_agg(id_especie_gado ORDER BY id_especie_gado) FILTER (WHERE sexo = 'F')
      INTO v_esp_m, v_esp_f FROM navro_pec.especie_gado;
    SELECT array_agg(id_entidade ORDER BY id_entidade) FILTER (WHERE tipo = 'P'),
           array_agg(id_entidade ORDER BY id_entidade) FILTER (WHERE tipo = 'A')
      INTO v_pec, v_ass FROM navro_ven.entidade;
    SELECT array_agg(pr.id_propriedade_rural ORDER BY pr.id_propriedade_rural)
           FILTER (WHERE ci.id_cidade IS NOT NULL),
           array_agg(pr.id_propriedade_rural ORDER BY pr.id_propriedade_rural)
           FILTER (WHERE ci.id_cidade IS NULL)
      INTO v_faz_ok, v_faz_sem
      FROM navro_pec.propriedade_rural pr
      LEFT JOIN navro_fin.cep c ON c.cep = pr.cep
      LEFT JOIN navro_fin.cidade ci ON ci.id_cidade = c.codigo_cidade;
    IF v_faz_ok IS NULL THEN
        RAISE EXCEPTION 'nenhuma propriedade rural com CEP e cidade cadastrados';
    END IF;
    SELECT array_agg(sigla ORDER BY codigo) INTO v_mot
      FROM navro_pec.motivo_desclassificacao WHERE visib_curral = 1 AND sigla <> 'SB';
    v_mot := coalesce(v_mot, ARRAY(SELECT sigla FROM navro_pec.motivo_desclassificacao
                                    ORDER BY codigo));
    SELECT array_agg(id_motivo_abate_sanitario ORDER BY id_motivo_abate_sanitario) INTO v_mas
      FROM navro_pec.motivo_abate_sanitario;

    -- Lots: sizes of 10 to 60 that add up to the day; a fifth share the previous lot's order.
    v_pos := 0;
    WHILE v_pos < p_animais LOOP
        v_k := v_k + 1;
        v_resto := p_animais - v_pos;
        IF v_resto <= 60 THEN
            v_tam := v_resto;
        ELSE
            v_tam := 10 + floor(navro_dev.aleatorio(s, 'lote', v_k) * 51)::int;
            IF v_resto - v_tam < 10 THEN
                v_tam := v_resto - 10;
            END IF;
        END IF;
        IF v_k = 1 OR navro_dev.aleatorio(s, 'ordem', v_k) >= 0.2 THEN
            v_ordem := v_ordem + 1;
        ELSE
            -- the order's second lot; an order never has more than two
            IF v_k > 2 AND a_lote_ordem[v_k - 2] = v_ordem THEN
                v_ordem := v_ordem + 1;
            END IF;
        END IF;
        a_lote_ini := a_lote_ini || (v_pos + 1);
        a_lote_fim := a_lote_fim || (v_pos + v_tam);
        a_lote_ordem := a_lote_ordem || v_ordem;
        IF cardinality(a_ordem_fim) < v_ordem THEN
            a_ordem_fim := a_ordem_fim || (v_pos + v_tam);
        ELSE
            a_ordem_fim[v_ordem] := v_pos + v_tam;
        END IF;
        v_pos := v_pos + v_tam;
    END LOOP;

    -- Trucks: 12 to 40 head of one order each; 70 % carry individually recorded animals.
    -- Permits: one to three per recorded truck, one per truck without records (the report
    -- counts those from the pen records, once per permit).
    v_pos := 1;
    v_lote := 1;
    WHILE v_pos <= p_animais LOOP
        v_j := v_j + 1;
        WHILE a_lote_fim[v_lote] < v_pos LOOP
            v_lote := v_lote + 1;
        END LOOP;
        v_tam := 12 + floor(navro_dev.aleatorio(s, 'caminhao', v_j) * 29)::int;
        v_fim := least(v_pos + v_tam - 1, a_ordem_fim[a_lote_ordem[v_lote]]);
        a_rec_ini := a_rec_ini || v_pos;
        a_rec_fim := a_rec_fim || v_fim;
        a_rec_ordem := a_rec_ordem || a_lote_ordem[v_lote];
        a_rec_com := a_rec_com || (navro_dev.aleatorio(s, 'com_dia', v_j) < 0.7);
        v_q := v_fim - v_pos + 1;
        IF a_rec_com[v_j] THEN
            v_np := least(v_q, 1 + floor(navro_dev.aleatorio(s, 'permissoes', v_j) * 3)::int);
        ELSE
            v_np := 1;
        END IF;
        v_ini_gta := v_pos;
        FOR v_parte IN 1 .. v_np LOOP
            a_gta_ini := a_gta_ini || v_ini_gta;
            IF v_parte = v_np THEN
                a_gta_fim := a_gta_fim || v_fim;
            ELSE
                a_gta_fim := a_gta_fim || (v_pos + (v_q * v_parte) / v_np - 1);
                v_ini_gta := v_pos + (v_q * v_parte) / v_np;
            END IF;
            a_gta_rec := a_gta_rec || v_j;
        END LOOP;
        v_pos := v_fim + 1;
    END LOOP;

    DROP TABLE IF EXISTS g_ordem, g_lote, g_rec, g_gta, g_animal, g_curral, g_item, g_dia;

    SELECT coalesce(max(id_ordem_compra_gado), 0) INTO b_ordem FROM navro_pec.ordem_compra_gado;
    SELECT coalesce(max(id_lote_abate), 0) INTO b_lote FROM navro_pec.lote_abate;
    SELECT coalesce(max(id_recebimento_gado), 0) INTO b_rec FROM navro_pec.recebimento_gado;
    SELECT coalesce(max(id_item_recebimento_gado), 0) INTO b_item
      FROM navro_pec.item_recebimento_gado;
    SELECT coalesce(max(id_lote_abate_curral), 0) INTO b_lc FROM navro_pec.lote_abate_curral;
    SELECT coalesce(max(id_gta), 0) INTO b_gta FROM navro_pec.gta;
    SELECT coalesce(max(id_dia), 0) INTO b_dia FROM navro_pec.dia;
    SELECT coalesce(max(id_historico_anomalia_dia), 0) INTO b_hd
      FROM navro_pec.historico_anomalia_dia;
    SELECT coalesce(max(id_historico_anomalia_gta), 0) INTO b_hg
      FROM navro_pec.historico_anomalia_gta;
    SELECT coalesce(max(id_abate_sanitario), 0) INTO b_as FROM navro_pec.abate_sanitario;
    SELECT coalesce(max(id_registro_abate), 0) INTO b_ra FROM navro_pec.registro_abate;
    SELECT coalesce(max(l.sequencia), 0) INTO b_seq
      FROM navro_pec.lote_abate l
      JOIN navro_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
     WHERE l.data = p_data AND o.id_linha_producao = v_linha;

    -- Orders, lots, trucks and permits, with their drawn attributes.
    CREATE TEMP TABLE g_ordem ON COMMIT DROP AS
    SELECT o AS ordem, b_ordem + o AS id,
           CASE WHEN navro_dev.aleatorio(s, 'proprietario', o) < 0.8
                THEN navro_dev.escolhe(v_pec, navro_dev.aleatorio(s, 'pecuarista', o)) END
               AS proprietario,
           CASE WHEN v_ass IS NOT NULL AND navro_dev.aleatorio(s, 'acessor', o) < 0.6
                THEN navro_dev.escolhe(v_ass, navro_dev.aleatorio(s, 'assessoria', o)) END
               AS acessor,
           CASE WHEN v_faz_sem IS NOT NULL AND navro_dev.aleatorio(s, 'sem_cidade', o) < 0.02
                THEN navro_dev.escolhe(v_faz_sem, navro_dev.aleatorio(s, 'fazenda', o))
                ELSE navro_dev.escolhe(v_faz_ok, navro_dev.aleatorio(s, 'fazenda', o)) END
               AS fazenda
      FROM generate_series(1, v_ordem) o;

    CREATE TEMP TABLE g_lote ON COMMIT DROP AS
    SELECT k AS lote, b_lote + k AS id, b_seq + k AS sequencia, ini, fim, ordem,
           CASE WHEN v_dest_nc IS NOT NULL AND r < 0.01
                    THEN navro_dev.escolhe(v_dest_nc, navro_dev.aleatorio(s, 'dest_nc', k))
                WHEN r < 0.05
                    THEN navro_dev.escolhe(v_dest_sem_pri, navro_dev.aleatorio(s, 'dest_sp', k))
                -- the first destinations (export quotas) are the rarest, the last (the
                -- domestic market) the commonest
                ELSE navro_dev.escolhe(v_dest_pri,
                                       navro_dev.aleatorio(s, 'dest', k) ^ 0.6::float8) END
               AS destino,
           CASE WHEN navro_dev.aleatorio(s, 'pec_lote', k) < 0.15
                THEN navro_dev.escolhe(v_pec, navro_dev.aleatorio(s, 'pecuarista_lote', k))
                END AS pecuarista
      FROM unnest(a_lote_ini, a_lote_fim, a_lote_ordem) WITH ORDINALITY AS t(ini, fim, ordem, k),
           LATERAL (SELECT navro_dev.aleatorio(s, 'destino', k) AS r) x;

    CREATE TEMP TABLE g_rec ON COMMIT DROP AS
    SELECT j AS rec, b_rec + j AS id, ini, fim, t.ordem, com_dia,
           CASE WHEN navro_dev.aleatorio(s, 'outra_fazenda', j) < 0.05
                THEN navro_dev.escolhe(v_faz_ok, navro_dev.aleatorio(s, 'fazenda_rec', j))
                ELSE o.fazenda END AS fazenda,
           p_data - 1 + time '14:00' + make_interval(
               secs => floor(navro_dev.aleatorio(s, 'chegada', j) * 16 * 3600)) AS chegada,
           CASE WHEN navro_dev.aleatorio(s, 'sem_placa', j) < 0.01 THEN NULL
                WHEN navro_dev.aleatorio(s, 'mercosul', j) < 0.6 THEN
                    chr(65 + floor(navro_dev.aleatorio(s, 'p1', j) * 26)::int)
                    || chr(65 + floor(navro_dev.aleatorio(s, 'p2', j) * 26)::int)
                    || chr(65 + floor(navro_dev.aleatorio(s, 'p3', j) * 26)::int)
                    || floor(navro_dev.aleatorio(s, 'p4', j) * 10)::int
                    || chr(65 + floor(navro_dev.aleatorio(s, 'p5', j) * 26)::int)
                    || lpad(floor(navro_dev.aleatorio(s, 'p6', j) * 100)::int::text, 2, '0')
                ELSE chr(65 + floor(navro_dev.aleatorio(s, 'p1', j) * 26)::int)
                    || chr(65 + floor(navro_dev.aleatorio(s, 'p2', j) * 26)::int)
                    || chr(65 + floor(navro_dev.aleatorio(s, 'p3', j) * 26)::int)
                    || lpad(floor(navro_dev.aleatorio(s, 'p7', j) * 10000)::int::text, 4, '0')
                END AS placa,
           navro_dev.escolhe(v_ufs, navro_dev.aleatorio(s, 'uf_placa', j)) AS uf_placa,
           navro_dev.escolhe(v_motoristas, navro_dev.aleatorio(s, 'motorista', j)) AS motorista,
           100000 + floor(navro_dev.aleatorio(s, 'numero_gta', j) * 899000)::int AS numero_base,
           navro_dev.escolhe(ARRAY['A', 'A', 'A', 'B', 'E', 'F'],
                             navro_dev.aleatorio(s, 'serie', j)) AS serie
      FROM unnest(a_rec_ini, a_rec_fim, a_rec_ordem, a_rec_com)
               WITH ORDINALITY AS t(ini, fim, ordem, com_dia, j)
      JOIN g_ordem o ON o.ordem = t.ordem;

    CREATE TEMP TABLE g_gta ON COMMIT DROP AS
    SELECT g AS gta, b_gta + g AS id, t.ini, t.fim, t.rec,
           -- the permits of one truck come from one pad, on some trucks every other number
           r.numero_base + ((row_number() OVER (PARTITION BY t.rec ORDER BY g))::int - 1)
               * CASE WHEN navro_dev.aleatorio(s, 'salto', t.rec) < 0.15 THEN 2 ELSE 1 END
               AS numero,
           r.serie,
           navro_dev.aleatorio(s, 'evento_gta', g) AS evento
      FROM unnest(a_gta_ini, a_gta_fim, a_gta_rec) WITH ORDINALITY AS t(ini, fim, rec, g)
      JOIN g_rec r ON r.rec = t.rec;

    -- One row per animal, with everything the tables below need and whether the report counts it.
    CREATE TEMP TABLE g_animal ON COMMIT DROP AS
    WITH base AS (
        SELECT i, g.gta, g.rec, g.ini AS gta_ini, g.evento AS evento_gta, l.lote, l.destino,
               r.com_dia, r.fazenda,
               CASE WHEN navro_dev.aleatorio(s, 'sexo', i) < 0.55 THEN 'M' ELSE 'F' END AS sexo,
               navro_dev.aleatorio(s, 'especie', i) AS r_especie,
               navro_dev.aleatorio(s, 'anomalia', i) AS r_anomalia,
               navro_dev.aleatorio(s, 'estado', i) AS r_estado,
               navro_dev.aleatorio(s, 'faixa', i) AS r_faixa
          FROM g_gta g
          CROSS JOIN LATERAL generate_series(g.ini, g.fim) i
          JOIN g_rec r ON r.rec = g.rec
          JOIN (SELECT l.lote, l.destino, n FROM g_lote l, generate_series(l.ini, l.fim) n) l
            ON l.n = i),
    marcado AS (
        SELECT b.*,
               b.com_dia AND (b.i = b.gta_ini OR navro_dev.aleatorio(s, 'sem_dia', b.i) >= 0.015)
                   AS com_registro,
               CASE WHEN b.sexo = 'M'
                    THEN navro_dev.escolhe(v_esp_m, b.r_especie ^ 2)
                    ELSE navro_dev.escolhe(v_esp_f, b.r_especie) END AS especie,
               -- age band on the permit: 1 (up to 12 months) to 5 (over 36 months)
               CASE WHEN b.r_faixa < 0.2 THEN 1 WHEN b.r_faixa < 0.6 THEN 2
                    WHEN b.r_faixa < 0.8 THEN 3 WHEN b.r_faixa < 0.94 THEN 4 ELSE 5 END AS faixa,
               CASE WHEN b.r_estado < 0.010 THEN 'R' WHEN b.r_estado < 0.015 THEN 'E'
                    WHEN b.r_estado < 0.018 THEN 'X' ELSE 'N' END AS estado,
               -- the anomaly of a recorded animal: disqualified (2 %), moved to another
               -- classified destination (1 %), moved out of traceability (0.5 %)
               CASE WHEN b.r_anomalia < 0.02 THEN 'D' WHEN b.r_anomalia < 0.03 THEN 'T'
                    WHEN b.r_anomalia < 0.035 THEN 'N' END AS anomalia,
               -- the same for a permit
               CASE WHEN b.evento_gta < 0.03 THEN 'D' WHEN b.evento_gta < 0.045 THEN 'T'
                    WHEN b.evento_gta < 0.055 THEN 'N' END AS anomalia_gta
          FROM base b)
    SELECT m.*,
           CASE WHEN m.com_registro AND navro_dev.aleatorio(s, 'sexo_i', m.i) < 0.005 THEN 'I'
                ELSE m.sexo END AS sexo_dia,
           CASE m.anomalia
               WHEN 'T' THEN navro_dev.escolhe(v_dest_pri, navro_dev.aleatorio(s, 'novo_dest', m.i))
               WHEN 'N' THEN navro_dev.escolhe(coalesce(v_dest_nc, v_dest_pri),
                                               navro_dev.aleatorio(s, 'novo_dest', m.i))
           END AS destino_animal,
           CASE m.anomalia_gta
               WHEN 'T' THEN navro_dev.escolhe(v_dest_pri,
                                               navro_dev.aleatorio(s, 'novo_dest_gta', m.gta))
               WHEN 'N' THEN navro_dev.escolhe(coalesce(v_dest_nc, v_dest_pri),
                                               navro_dev.aleatorio(s, 'novo_dest_gta', m.gta))
           END AS destino_gta,
           navro_dev.escolhe(v_mot, navro_dev.aleatorio(s, 'motivo', m.i)) AS motivo,
           navro_dev.escolhe(v_mot, navro_dev.aleatorio(s, 'motivo_gta', m.gta)) AS motivo_gta
      FROM marcado m;

    -- Pen records: each truck unloads its part of a lot into one pen; now and then that
    -- unloading is still pending or was reversed.
    CREATE TEMP TABLE g_curral ON COMMIT DROP AS
    SELECT lote, rec,
           1 + (lote * 3 + (dense_rank() OVER (PARTITION BY lote ORDER BY rec))::int) % 80
               AS curral,
           CASE WHEN navro_dev.aleatorio(s, 'situacao', lote * 100000 + rec) < 0.015 THEN 'P'
                WHEN navro_dev.aleatorio(s, 'situacao', lote * 100000 + rec) < 0.02 THEN 'E'
                ELSE 'C' END AS situacao
      FROM (SELECT DISTINCT lote, rec FROM g_animal) x;

    ALTER TABLE g_animal ADD COLUMN contavel boolean;
    UPDATE g_animal a
       SET contavel = c.situacao = 'C'
                      AND a.fazenda = ANY (v_faz_ok)
                      AND (NOT a.com_dia OR (a.com_registro AND a.sexo_dia IN ('M', 'F')))
                      AND d.classificacao_rastreabilidade IS NOT NULL
      FROM g_curral c, navro_pec.destino_abate d
     WHERE c.lote = a.lote AND c.rec = a.rec
       AND d.id_destino_abate = CASE WHEN a.com_dia THEN coalesce(a.destino_animal, a.destino)
                                     ELSE coalesce(a.destino_gta, a.destino) END;

    INSERT INTO navro_pec.ordem_compra_gado
        (id_ordem_compra_gado, codigo_empresa, id_linha_producao, id_entidade_proprietario,
         id_entidade_acessor, id_propriedade_rural, data_ordem, quantidade_prevista)
    SELECT o.id, v_empresa, v_linha, o.proprietario, o.acessor, o.fazenda,
           p_data - (3 + floor(navro_dev.aleatorio(s, 'data_ordem', o.ordem) * 12)::int),
           q.n
      FROM g_ordem o
      JOIN (SELECT l.ordem, count(*) AS n FROM g_animal a JOIN g_lote l ON l.lote = a.lote
             GROUP BY l.ordem) q ON q.ordem = o.ordem;

    INSERT INTO navro_pec.lote_abate
        (id_lote_abate, sequencia, data, id_ordem_compra_gado, id_destino_abate,
         id_entidade_pecuarista)
    SELECT l.id, l.sequencia, p_data, b_ordem + l.ordem, l.destino, l.pecuarista FROM g_lote l;

    INSERT INTO navro_pec.recebimento_gado
        (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, data_chegada,
         placa_caminhao, uf_placa, nome_motorista)
    SELECT r.id, b_ordem + r.ordem, r.fazenda, r.chegada, r.placa, r.uf_placa, r.motorista
      FROM g_rec r;

    CREATE TEMP TABLE g_item ON COMMIT DROP AS
    SELECT b_item + row_number() OVER (ORDER BY rec, especie) AS id, rec, especie, count(*) AS n
      FROM g_animal GROUP BY rec, especie;

    INSERT INTO navro_pec.item_recebimento_gado
        (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
    SELECT it.id, b_rec + it.rec, it.especie, it.n FROM g_item it;

    -- A count nobody filled in stays NULL about half of the time.
    INSERT INTO navro_pec.lote_abate_curral
        (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, situacao,
         quantidade, quantidade_rejeitado, quantidade_emergencia, quantidade_morto)
    SELECT b_lc + row_number() OVER (ORDER BY a.lote, it.id), b_lote + a.lote, it.id,
           c.curral, c.situacao,
           count(*) FILTER (WHERE a.estado = 'N'),
           nullif(count(*) FILTER (WHERE a.estado = 'R'),
                  CASE WHEN navro_dev.aleatorio(s, 'nulo_r', it.id::bigint) < 0.5 THEN 0 END),
           nullif(count(*) FILTER (WHERE a.estado = 'E'),
                  CASE WHEN navro_dev.aleatorio(s, 'nulo_e', it.id::bigint) < 0.5 THEN 0 END),
           nullif(count(*) FILTER (WHERE a.estado = 'X'),
                  CASE WHEN navro_dev.aleatorio(s, 'nulo_x', it.id::bigint) < 0.5 THEN 0 END)
      FROM g_animal a
      JOIN g_item it ON it.rec = a.rec AND it.especie = a.especie
      JOIN g_curral c ON c.lote = a.lote AND c.rec = a.rec
     GROUP BY a.lote, it.id, c.curral, c.situacao;

    -- Permits: head counts per age band and sex (blank bands stay NULL).
    INSERT INTO navro_pec.gta
        (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, serie, uf_emissao,
         desclassificado, motivo_desclassificacao,
         faixa1_m, faixa2_m, faixa3_m, faixa4_m, faixa5_m,
         faixa1_f, faixa2_f, faixa3_f, faixa4_f, faixa5_f)
    SELECT g.id, b_rec + g.rec, b_lote + min(a.lote), g.numero, g.serie, 'MT',
           CASE WHEN min(a.anomalia_gta) IS NOT NULL THEN 1 ELSE 0 END,
           CASE WHEN min(a.anomalia_gta) IS NOT NULL THEN min(a.motivo_gta) END,
           nullif(count(*) FILTER (WHERE a.sexo = 'M' AND a.faixa = 1), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'M' AND a.faixa = 2), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'M' AND a.faixa = 3), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'M' AND a.faixa = 4), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'M' AND a.faixa = 5), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'F' AND a.faixa = 1), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'F' AND a.faixa = 2), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'F' AND a.faixa = 3), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'F' AND a.faixa = 4), 0),
           nullif(count(*) FILTER (WHERE a.sexo = 'F' AND a.faixa = 5), 0)
      FROM g_gta g JOIN g_animal a ON a.gta = g.gta
     GROUP BY g.id, g.rec, g.numero, g.serie;

    INSERT INTO navro_pec.historico_anomalia_gta
        (id_historico_anomalia_gta, id_gta, data_hora, motivo_desclassificacao,
         id_destino_abate)
    SELECT b_hg + row_number() OVER (ORDER BY x.gta, x.n), b_gta + x.gta,
           p_data - 1 + time '20:00' + make_interval(mins => (x.gta % 600 + x.n)::int), x.motivo,
           x.destino
      FROM (SELECT gta, 1 AS n, min(motivo_gta) AS motivo, min(destino_gta) AS destino
              FROM g_animal WHERE anomalia_gta IS NOT NULL GROUP BY gta
            UNION ALL
            -- a second anomaly, that moved nothing, on some of them
            SELECT gta, 0, min(navro_dev.escolhe(v_mot, navro_dev.aleatorio(s, 'motivo2', gta))),
                   NULL
              FROM g_animal
             WHERE anomalia_gta IS NOT NULL AND navro_dev.aleatorio(s, 'segunda', gta) < 0.3
             GROUP BY gta) x;

    CREATE TEMP TABLE g_dia ON COMMIT DROP AS
    SELECT b_dia + row_number() OVER (ORDER BY i) AS id, a.*
      FROM g_animal a WHERE a.com_registro;

    INSERT INTO navro_pec.dia
        (id_dia, id_gta, id_lote_abate, numero_brinco, sexo, desclassificado,
         motivo_desclassificacao)
    SELECT d.id, b_gta + d.gta, b_lote + d.lote,
           '105' || lpad((floor(navro_dev.aleatorio(s, 'brinco', d.i) * 1e12))::bigint::text,
                         12, '0'),
           d.sexo_dia,
           CASE WHEN d.anomalia IS NOT NULL THEN 1 ELSE 0 END,
           CASE WHEN d.anomalia IS NOT NULL THEN d.motivo END
      FROM g_dia d;

    INSERT INTO navro_pec.historico_anomalia_dia
        (id_historico_anomalia_dia, id_dia, data_hora, motivo_desclassificacao, id_destino_abate)
    SELECT b_hd + row_number() OVER (ORDER BY d.id), d.id,
           p_data + time '05:00' + make_interval(secs => d.i % 7200), d.motivo, d.destino_animal
      FROM g_dia d WHERE d.anomalia IS NOT NULL;

    INSERT INTO navro_pec.abate_sanitario
        (id_abate_sanitario, id_lote_abate, id_motivo_abate_sanitario, data_hora)
    SELECT b_as + row_number() OVER (ORDER BY l.lote, n), l.id,
           navro_dev.escolhe(v_mas, navro_dev.aleatorio(s, 'motivo_sanitario', l.lote * 10 + n)),
           p_data + time '05:30' + make_interval(mins => (l.lote % 300)::int)
      FROM g_lote l
      CROSS JOIN LATERAL generate_series(1,
          CASE WHEN navro_dev.aleatorio(s, 'sanitario', l.lote) < 0.06
               THEN 1 + floor(navro_dev.aleatorio(s, 'sanitarios', l.lote) * 2)::int
               ELSE 0 END) n;

    -- Slaughter records: every animal that reached the box, in lot order.
    INSERT INTO navro_pec.registro_abate
        (id_registro_abate, id_lote_abate, id_dia, sequencial_abate, procedencia_curral,
         data_hora)
    SELECT b_ra + row_number() OVER (ORDER BY a.lote, a.i), b_lote + a.lote, d.id,
           row_number() OVER (ORDER BY a.lote, a.i),
           CASE WHEN navro_dev.aleatorio(s, 'procedencia', a.i) < 0.3 THEN NULL
                WHEN a.com_registro THEN coalesce(a.destino_animal, a.destino)
                ELSE coalesce(a.destino_gta, a.destino) END,
           p_data + time '06:00' + make_interval(secs => 40 * a.i)
      FROM g_animal a
      LEFT JOIN g_dia d ON d.i = a.i
     WHERE a.estado <> 'X';

    SELECT count(*) FILTER (WHERE contavel) INTO v_contar FROM g_animal;
    RETURN v_contar;
END
$$;
