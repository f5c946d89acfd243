-- The demo plant: replaces every plant row of the database by the same small plant, so that two
-- loads give the same rows. Run by scripts/plant-db load-demo after 010_navro_dev.sql, with the
-- psql variable app_user (the login that may work with companies 1 and 2). What each company,
-- line and date shows is described in README.md ("The demo plant").

SET client_min_messages = warning;
\set ON_ERROR_STOP on

BEGIN;

TRUNCATE navro_pec.registro_abate, navro_pec.abate_sanitario, navro_pec.historico_anomalia_gta,
    navro_pec.historico_anomalia_dia, navro_pec.dia, navro_pec.gta, navro_pec.lote_abate_curral,
    navro_pec.item_recebimento_gado, navro_pec.recebimento_gado, navro_pec.lote_abate,
    navro_pec.ordem_compra_gado, navro_pec.motivo_abate_sanitario,
    navro_pec.motivo_desclassificacao, navro_pec.destino_abate, navro_pec.especie_gado,
    navro_pec.propriedade_rural, navro_pec.parametros, navro_pcp.linha_producao,
    navro_ven.entidade, navro_fin.cep, navro_fin.cidade, navro.usuario_empresa,
    navro_fis.empresa;

SELECT navro_dev.carrega_cadastros(:'app_user');

-- 08/12/2026 on line 1: the day of the special cases, made by hand (see README.md).
INSERT INTO navro_pec.ordem_compra_gado
    (id_ordem_compra_gado, codigo_empresa, id_linha_producao, id_entidade_proprietario,
     id_entidade_acessor, id_propriedade_rural, data_ordem, quantidade_prevista)
VALUES
    (1, 1, 1, 101, 201, 1001, '2026-12-01', 20),   -- the lot names its own owner
    (2, 1, 1, NULL, 202, 1006, '2026-12-02', 30),  -- no owner: the assessor's name
    (3, 1, 1, 107, 201, 1007, '2026-12-02', 49),   -- the order's owner; two lots
    (4, 1, 1, NULL, NULL, 1010, '2026-12-03', 54), -- no owner, no assessor: no name
    (5, 1, 1, 105, NULL, 1005, '2026-12-03', 26),
    (6, 1, 1, 102, NULL, 1002, '2026-12-04', 11);

INSERT INTO navro_pec.lote_abate
    (id_lote_abate, sequencia, data, id_ordem_compra_gado, id_destino_abate,
     id_entidade_pecuarista)
VALUES
    (1, 1, '2026-12-08', 1, 2, 104),
    (2, 2, '2026-12-08', 2, 4, NULL),
    (3, 3, '2026-12-08', 3, 5, NULL),
    (4, 4, '2026-12-08', 3, 1, NULL),
    (5, 5, '2026-12-08', 4, 2, NULL),
    (6, 6, '2026-12-08', 5, 3, NULL),
    (7, 7, '2026-12-08', 6, 6, NULL);

INSERT INTO navro_pec.recebimento_gado
    (id_recebimento_gado, id_ordem_compra_gado, id_propriedade_rural, data_chegada,
     placa_caminhao, uf_placa, nome_motorista)
VALUES
    (1, 1, 1001, '2026-12-07 22:15:40', 'QBX4F21', 'MT', 'Valdecir Souza'),
    (2, 2, 1006, '2026-12-08 01:40:05', NULL, 'GO', 'Edson Pereira'),     -- plate not typed
    (3, 3, 1007, '2026-12-07 23:50:12', 'RTA2B34', 'GO', 'Juarez Lima'),  -- split: lots 3 and 4
    (4, 3, 1018, '2026-12-08 00:30:00', 'MTZ9C88', 'MT', 'Nelson Cardoso'), -- farm without CEP row
    (5, 3, 1001, '2026-12-08 05:10:33', 'QCA1D11', 'MT', 'Adão Ferreira'),  -- pen still pending
    (6, 4, 1010, '2026-12-07 20:05:10', 'NJK3344', 'MT', 'Wanderley Alves'),
    (7, 4, 1010, '2026-12-07 20:05:50', 'OAB5E67', 'MT', 'Osmar Ribeiro'),  -- same minute as 6
    (8, 4, 1010, '2026-12-08 03:30:00', 'QBX4F21', 'MT', 'Valdecir Souza'), -- truck's 2nd trip
    (9, 5, 1005, '2026-12-08 02:10:00', 'PXA7G02', 'MT', 'Gilberto Nunes'),
    (10, 5, 1005, '2026-12-08 04:45:00', 'QZZ0H19', 'MT', 'Jair Mendes'),
    (11, 6, 1002, '2026-12-08 05:55:00', 'ABC1234', 'MT', 'Roberto Carlos Silva');

INSERT INTO navro_pec.item_recebimento_gado
    (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
VALUES
    (1, 1, 1, 12), (2, 1, 2, 8),
    (3, 2, 1, 18), (4, 2, 2, 12),
    (5, 3, 1, 12), (6, 3, 3, 12),
    (7, 4, 1, 15),
    (8, 5, 2, 10),
    (9, 6, 1, 20),
    (10, 7, 2, 18),
    (11, 8, 1, 10), (12, 8, 2, 6),
    (13, 9, 1, 8), (14, 9, 2, 6),
    (15, 10, 2, 12),
    (16, 11, 4, 11);

INSERT INTO navro_pec.lote_abate_curral
    (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, situacao,
     quantidade, quantidade_rejeitado, quantidade_emergencia, quantidade_morto)
VALUES
    (1, 1, 1, 7, 'C', 12, NULL, NULL, NULL),
    (2, 1, 2, 7, 'C', 8, 0, 0, 0),
    (3, 2, 3, 12, 'C', 16, 1, NULL, 1),   -- rejected and dead count with the normal ones
    (4, 2, 4, 12, 'C', 11, NULL, 1, 0),
    (5, 2, 3, 13, 'E', 18, NULL, NULL, NULL), -- reversed: moved to pen 12
    (6, 3, 5, 15, 'C', 8, NULL, NULL, NULL),
    (7, 3, 6, 15, 'C', 6, NULL, NULL, NULL),
    (8, 4, 5, 16, 'C', 4, NULL, NULL, NULL),
    (9, 4, 6, 16, 'C', 6, NULL, NULL, NULL),
    (10, 4, 7, 16, 'C', 15, NULL, NULL, NULL),
    (11, 4, 8, 17, 'P', 10, NULL, NULL, NULL),
    (12, 5, 9, 21, 'C', 20, NULL, NULL, NULL),
    (13, 5, 10, 21, 'C', 17, NULL, NULL, 1),
    (14, 5, 11, 22, 'C', 10, NULL, NULL, NULL),
    (15, 5, 12, 22, 'C', 6, NULL, NULL, NULL),
    (16, 6, 13, 30, 'C', 8, NULL, NULL, NULL),
    (17, 6, 14, 30, 'C', 6, NULL, NULL, NULL),
    (18, 6, 15, 31, 'C', 12, NULL, NULL, NULL),
    (19, 7, 16, 40, 'C', 11, NULL, NULL, NULL);

INSERT INTO navro_pec.gta
    (id_gta, id_recebimento_gado, id_lote_abate, numero_gta, serie, uf_emissao, desclassificado,
     motivo_desclassificacao, faixa1_m, faixa2_m, faixa3_m, faixa4_m, faixa5_m,
     faixa1_f, faixa2_f, faixa3_f, faixa4_f, faixa5_f)
VALUES
    (1, 1, 1, 458120, 'A', 'MT', 0, NULL, NULL, 8, NULL, NULL, NULL, NULL, NULL, 4, NULL, NULL),
    (2, 1, 1, 458121, 'A', 'MT', 1, 'ID', NULL, 4, NULL, NULL, NULL, NULL, NULL, NULL, 4, NULL),
    (3, 2, 2, 77031, 'E', 'GO', 0, NULL, NULL, NULL, 18, NULL, NULL, NULL, NULL, NULL, 12, NULL),
    (4, 3, 3, 300455, 'A', 'GO', 0, NULL, NULL, 12, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (5, 3, 3, 300456, 'A', 'GO', 0, NULL, NULL, NULL, NULL, NULL, NULL, 12, NULL, NULL, NULL, NULL),
    (6, 4, 4, 512300, 'B', 'MT', 0, NULL, NULL, 15, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (7, 5, 4, 512301, 'B', 'MT', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 10, NULL, NULL, NULL),
    (8, 6, 5, 601010, 'A', 'MT', 0, NULL, NULL, 20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (9, 7, 5, 601011, 'A', 'MT', 1, 'DOC', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 18, NULL, NULL),
    (10, 8, 5, 601015, 'A', 'MT', 0, NULL, NULL, 10, NULL, NULL, NULL, NULL, NULL, 6, NULL, NULL),
    (11, 9, 6, 700200, 'A', 'MT', 0, NULL, NULL, 8, NULL, NULL, NULL, NULL, 6, NULL, NULL, NULL),
    (12, 10, 6, 700380, 'A', 'MT', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 12, NULL),
    (13, 11, 7, 810000, 'F', 'MT', 0, NULL, NULL, 11, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Animal records: permit 1 has 11 of its 12 animals, the others all of theirs.
INSERT INTO navro_pec.dia (id_dia, id_gta, id_lote_abate, numero_brinco, sexo)
SELECT id, gta, lote, '1055100' || lpad((40000000 + id * 37)::text, 8, '0'), sexo
  FROM (VALUES (1, 7, 1, 1, 'M'), (8, 11, 1, 1, 'F'),
               (12, 14, 2, 1, 'M'), (15, 18, 2, 1, 'F'), (19, 19, 2, 1, 'I'),
               (20, 27, 4, 3, 'M'), (28, 31, 4, 4, 'M'),
               (32, 37, 5, 3, 'F'), (38, 43, 5, 4, 'F'),
               (44, 51, 11, 6, 'M'), (52, 57, 11, 6, 'F')) v(primeiro, ultimo, gta, lote, sexo),
       generate_series(primeiro, ultimo) id;

UPDATE navro_pec.dia d
   SET desclassificado = 1, motivo_desclassificacao = v.motivo
  FROM (VALUES (1, 'ID'), (2, 'LC'), (15, 'ID'), (44, 'LC'), (45, 'CAR'), (46, 'VAC'),
               (52, 'LC')) v(id_dia, motivo)
 WHERE d.id_dia = v.id_dia;

INSERT INTO navro_pec.historico_anomalia_dia
    (id_historico_anomalia_dia, id_dia, data_hora, motivo_desclassificacao, id_destino_abate)
VALUES
    (1, 1, '2026-12-08 05:02:00', 'ID', 3),    -- to China
    (2, 2, '2026-12-08 05:03:00', 'LC', NULL), -- disqualified, destination unchanged
    (3, 15, '2026-12-08 05:04:00', 'ID', NULL), -- same reason as its disqualified permit
    (4, 44, '2026-12-08 05:20:00', 'LC', 2),
    (5, 45, '2026-12-08 05:21:00', 'CAR', 2),
    (6, 46, '2026-12-08 05:22:00', 'VAC', 5),  -- to a destination without priority
    (7, 52, '2026-12-08 05:23:00', 'LC', 6);   -- out of traceability: not counted

INSERT INTO navro_pec.historico_anomalia_gta
    (id_historico_anomalia_gta, id_gta, data_hora, motivo_desclassificacao, id_destino_abate)
VALUES
    (1, 2, '2026-12-08 04:55:00', 'ID', NULL),
    (2, 9, '2026-12-07 21:00:00', 'DOC', NULL),
    (3, 9, '2026-12-07 21:05:00', 'VAC', NULL),
    (4, 12, '2026-12-08 05:00:00', 'IDA', 1);  -- the whole permit goes to Hilton

INSERT INTO navro_pec.abate_sanitario
    (id_abate_sanitario, id_lote_abate, id_motivo_abate_sanitario, data_hora)
VALUES (1, 2, 2, '2026-12-08 06:40:00'),
       (2, 7, 1, '2026-12-08 09:15:00');

INSERT INTO navro_pec.registro_abate
    (id_registro_abate, id_lote_abate, id_dia, sequencial_abate, procedencia_curral, data_hora)
SELECT n, 2, NULL::numeric, n, NULL::numeric, timestamp '2026-12-08 06:00:00' + make_interval(secs => 40 * n)
  FROM generate_series(1, 29) n
UNION ALL
SELECT 29 + n, 7, NULL, 29 + n, NULL,
       timestamp '2026-12-08 09:00:00' + make_interval(secs => 40 * n)
  FROM generate_series(1, 11) n;

-- 07/12/2026 on line 1: a busy day of about fifteen lots.
SELECT navro_dev.gera_dia(20261207, '2026-12-07', 600, 1);
-- 08/12/2026 on the other slaughter lines.
SELECT navro_dev.gera_dia(20261208, '2026-12-08', 90, 2);
SELECT navro_dev.gera_dia(20261209, '2026-12-08', 150, 5);
SELECT navro_dev.gera_dia(20261210, '2026-12-08', 45, 6);

COMMIT;
