-- Report rows: one row per lot sequence, destination, permit text, pens, arrival and plate,
-- with the males and females received at the pen stage.
-- Binding (names match in any letter case; bind each once, it reaches every occurrence):
--   ID_LINHA_PRODUCAO   floating-point number, the production line
--   DATA_ABATE          date without time, the slaughter date
--   p_listar_gta_serie  floating-point number: 0 one permit text per lot, 1 one row per permit
--   p_ordenacao         integer: 0 by sequence, 1 by arrival
-- Rows that tie on both ordering keys come by sequence and, inside it, by INDICE_SEQUENCIA, so
-- that the rows of a sequence print together and the masked middle row lands in the middle.
--
-- The same levels as the Oracle text, with the rules of Oracle kept: concat() where || would skip a
-- NULL, nullif(..., empty) wherever Oracle would read an empty text as NULL (a plate, a place, a
-- name, an abbreviation, a traceability class, a postcode, a routine result), ROUND on a numeric,
-- the arrival as a timestamp without time zone cut to the minute. The routines of the plant that depend on the lot alone run
-- once per lot (lote) and the next destination once per animal record (ramo), not once per row of
-- every level. Nothing relies on a key, a foreign key or a check of the plant database that the
-- Oracle text does not rely on: each level joins exactly the rows the Oracle text joins there.
WITH parametros AS MATERIALIZED (
    SELECT CAST(:ID_LINHA_PRODUCAO AS numeric) AS id_linha_producao,
           CAST(:DATA_ABATE AS date) AS data_abate,
           CAST(:p_listar_gta_serie AS numeric) AS listar_gta_serie,
           CAST(:p_ordenacao AS integer) AS ordenacao),
-- The lots of the day on the line, with their order, company, line and what the routines say.
-- Each row is numbered (linha_lote), so that the levels below reach the very row they came from
-- whatever keys the plant database declares.
lote AS MATERIALIZED (
    SELECT row_number() OVER () AS linha_lote,
           l.id_lote_abate,
           e.codigo_empresa,
           concat(e.codigo_empresa, ' - ', e.razao_social) AS empresa,
           CASE
             WHEN nullif(li.sif, '') IS NOT NULL AND nullif(li.local_producao, '') IS NOT NULL THEN
               concat(li.sif, ' - ', li.local_producao)
             ELSE
               concat(e.sif, ' - ',
                      coalesce(nullif(li.local_producao, ''), concat(e.cidade, '-', e.uf)))
           END AS localizacao,
           nullif(e.sif, '') AS sif,
           l.sequencia,
           l.data,
           l.id_ordem_compra_gado,
           concat(li.id_linha_producao, ' - ', li.descricao) AS linha_producao,
           coalesce(nullif(substr(pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate), 1, 200), ''),
                    CASE WHEN o.id_entidade_proprietario IS NULL THEN nullif(a.nome, '') END,
                    nullif(substr(pkg_lote_abate.nome_pecuarista(o.id_ordem_compra_gado), 1, 200),
                           '')) AS pecuarista,
           o.id_propriedade_rural,
           nullif(pkg_dia.motivo_nc_pre_abate(l.id_ordem_compra_gado, l.id_lote_abate, 0), '')
               AS motivo_nc_lote,
           l.id_destino_abate AS destino_abate,
           CASE
             WHEN p.listar_gta_serie = 0 THEN
               nullif(substr(pkg_registro_abate.gta_lote_abate(l.id_ordem_compra_gado,
                                                               l.id_lote_abate,
                                                               p.listar_gta_serie), 1, 500), '')
           END AS gta_faixa,
           nullif(pkg_lote_abate.currais(l.id_lote_abate), '') AS curral,
           nullif(pkg_dia.motivo_nc_pre_abate(l.id_ordem_compra_gado, l.id_lote_abate, 0,
                                              l.id_destino_abate), '') AS motivo_nc_destino
      FROM parametros p
      JOIN navro_pec.lote_abate l ON l.data = p.data_abate
      JOIN navro_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
      JOIN navro_pcp.linha_producao li ON li.id_linha_producao = o.id_linha_producao
      JOIN navro_fis.empresa e ON e.codigo_empresa = o.codigo_empresa
      LEFT JOIN navro_ven.entidade a ON a.id_entidade = o.id_entidade_acessor
     WHERE li.id_linha_producao = p.id_linha_producao),
-- Level A1: the reception per lot and permit, for the permits with animal records (branch 1
-- counts their records; the species of the reception items plays no part). Receptions whose
-- farm has no postal-code row or city drop out. The arrival is the latest one, to the minute.
recebimento_a1 AS MATERIALIZED (
    SELECT ag.*,
           concat(ci.descricao, '-', ci.uf) AS cidade,
           nullif(pr.descricao, '') AS descricao_propriedade
      FROM (SELECT max(r.id_propriedade_rural) AS id_propriedade_rural,
                   l.id_lote_abate,
                   g.id_gta,
                   CAST(date_trunc('minute', max(r.data_chegada)) AS timestamp(0))
                       AS max_data_chegada,
                   concat(g.numero_gta, '-', g.serie) AS numero_gta,
                   nullif(concat(nullif(r.placa_caminhao, ''),
                                 CASE WHEN nullif(r.placa_caminhao, '') IS NOT NULL THEN '-' END,
                                 r.uf_placa), '') AS placa_caminhao
              FROM parametros p
              JOIN navro_pec.lote_abate l ON l.data = p.data_abate
              JOIN navro_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
              JOIN navro_pec.item_recebimento_gado ir
                ON ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
              JOIN navro_pec.recebimento_gado r ON r.id_recebimento_gado = ir.id_recebimento_gado
              JOIN navro_pec.ordem_compra_gado oc
                ON oc.id_ordem_compra_gado = r.id_ordem_compra_gado
              JOIN navro_pec.gta g ON g.id_recebimento_gado = r.id_recebimento_gado
             WHERE oc.id_linha_producao = p.id_linha_producao
               AND lc.situacao = 'C'
               AND EXISTS (SELECT 1 FROM navro_pec.dia dx WHERE dx.id_gta = g.id_gta)
             GROUP BY l.id_lote_abate, g.id_gta, g.numero_gta, g.serie, r.placa_caminhao,
                      r.uf_placa) ag
      JOIN navro_pec.propriedade_rural pr ON pr.id_propriedade_rural = ag.id_propriedade_rural
      JOIN navro_fin.cep cep ON cep.cep = nullif(pr.cep, '')
      JOIN navro_fin.cidade ci ON ci.id_cidade = cep.codigo_cidade),
-- Level A2: the same for the permits without animal records (branch 2), counted from the pens
-- by the sex of the species of each reception item: an item whose species is unknown counts
-- nowhere.
recebimento_a2 AS MATERIALIZED (
    SELECT ag.*,
           concat(ci.descricao, '-', ci.uf) AS cidade,
           nullif(pr.descricao, '') AS descricao_propriedade
      FROM (SELECT max(r.id_propriedade_rural) AS id_propriedade_rural,
                   l.id_lote_abate,
                   g.id_gta,
                   CAST(date_trunc('minute', max(r.data_chegada)) AS timestamp(0))
                       AS max_data_chegada,
                   concat(g.numero_gta, '-', g.serie) AS numero_gta,
                   nullif(concat(nullif(r.placa_caminhao, ''),
                                 CASE WHEN nullif(r.placa_caminhao, '') IS NOT NULL THEN '-' END,
                                 r.uf_placa), '') AS placa_caminhao,
                   sum(CASE
                         WHEN eg.sexo = 'M' THEN
                           coalesce(lc.quantidade, 0) + coalesce(lc.quantidade_rejeitado, 0) +
                           coalesce(lc.quantidade_emergencia, 0) + coalesce(lc.quantidade_morto, 0)
                         ELSE 0
                       END) AS quantidade_macho,
                   sum(CASE
                         WHEN eg.sexo = 'F' THEN
                           coalesce(lc.quantidade, 0) + coalesce(lc.quantidade_rejeitado, 0) +
                           coalesce(lc.quantidade_emergencia, 0) + coalesce(lc.quantidade_morto, 0)
                         ELSE 0
                       END) AS quantidade_femea
              FROM parametros p
              JOIN navro_pec.lote_abate l ON l.data = p.data_abate
              JOIN navro_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
              JOIN navro_pec.item_recebimento_gado ir
                ON ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
              JOIN navro_pec.recebimento_gado r ON r.id_recebimento_gado = ir.id_recebimento_gado
              JOIN navro_pec.ordem_compra_gado oc
                ON oc.id_ordem_compra_gado = r.id_ordem_compra_gado
              JOIN navro_pec.gta g ON g.id_recebimento_gado = r.id_recebimento_gado
              JOIN navro_pec.especie_gado eg ON eg.id_especie_gado = ir.id_especie_gado
             WHERE oc.id_linha_producao = p.id_linha_producao
               AND lc.situacao = 'C'
               AND NOT EXISTS (SELECT 1 FROM navro_pec.dia dx WHERE dx.id_gta = g.id_gta)
             GROUP BY l.id_lote_abate, g.id_gta, g.numero_gta, g.serie, r.placa_caminhao,
                      r.uf_placa) ag
      JOIN navro_pec.propriedade_rural pr ON pr.id_propriedade_rural = ag.id_propriedade_rural
      JOIN navro_fin.cep cep ON cep.cep = nullif(pr.cep, '')
      JOIN navro_fin.cidade ci ON ci.id_cidade = cep.codigo_cidade),
-- Level B before the destination test: one row per animal record of a permit that has any
-- (branch 1), one per permit without records counted from the pens (branch 2), each with the
-- destination it goes to next and the reception columns it carries on.
ramo AS MATERIALIZED (
    SELECT lt.linha_lote,
           rc.descricao_propriedade,
           rc.cidade,
           rc.max_data_chegada,
           rc.numero_gta,
           rc.placa_caminhao,
           CASE WHEN d.sexo = 'M' THEN 1 ELSE 0 END AS quantidade_boi,
           CASE WHEN d.sexo = 'F' THEN 1 ELSE 0 END AS quantidade_vaca,
           pkg_historico_anomalia_dia.retorna_proxima_procedencia(rc.id_gta, d.id_dia,
                                                                  rc.id_lote_abate)
               AS id_destino_abate
      FROM recebimento_a1 rc
      JOIN lote lt ON lt.id_lote_abate = rc.id_lote_abate
      JOIN navro_pec.dia d ON d.id_gta = rc.id_gta
    UNION ALL
    SELECT lt.linha_lote,
           rc.descricao_propriedade,
           rc.cidade,
           rc.max_data_chegada,
           rc.numero_gta,
           rc.placa_caminhao,
           rc.quantidade_macho,
           rc.quantidade_femea,
           pkg_historico_anomalia_dia.retorna_proxima_procedencia(rc.id_gta, 0, rc.id_lote_abate)
      FROM recebimento_a2 rc
      JOIN lote lt ON lt.id_lote_abate = rc.id_lote_abate),
-- Level B: the rows that go to a destination with a traceability classification.
nivel_b AS (
    SELECT lt.id_lote_abate,
           lt.codigo_empresa,
           lt.empresa,
           lt.localizacao,
           lt.sif,
           lt.sequencia,
           lt.data,
           lt.id_ordem_compra_gado,
           lt.linha_producao,
           lt.pecuarista,
           rm.descricao_propriedade AS propriedade,
           rm.cidade,
           lt.id_propriedade_rural,
           rm.quantidade_boi,
           rm.quantidade_vaca,
           da.id_destino_abate,
           nullif(da.sigla, '') AS sigla,
           coalesce(da.prioridade, 99) AS prioridade,
           lt.motivo_nc_lote AS qtde_motivo_nc,
           rm.max_data_chegada AS data_chegada,
           lt.destino_abate,
           rm.numero_gta,
           rm.placa_caminhao,
           lt.linha_lote,
           lt.gta_faixa,
           lt.curral,
           lt.motivo_nc_destino
      FROM ramo rm
      JOIN lote lt ON lt.linha_lote = rm.linha_lote
      JOIN navro_pec.destino_abate da ON da.id_destino_abate = rm.id_destino_abate
     WHERE nullif(da.classificacao_rastreabilidade, '') IS NOT NULL),
-- Level C: one row per permit and destination.
nivel_c AS (
    SELECT id_lote_abate, codigo_empresa, empresa, localizacao, sif, sequencia, data,
           id_ordem_compra_gado, linha_producao, pecuarista, propriedade, cidade,
           id_propriedade_rural,
           sum(quantidade_boi) AS quantidade_boi,
           sum(quantidade_vaca) AS quantidade_vaca,
           id_destino_abate, sigla, prioridade, qtde_motivo_nc, data_chegada, destino_abate,
           numero_gta, placa_caminhao, linha_lote, gta_faixa, curral, motivo_nc_destino
      FROM nivel_b
     GROUP BY id_lote_abate, codigo_empresa, empresa, localizacao, sif, sequencia, data,
              id_ordem_compra_gado, linha_producao, pecuarista, propriedade, cidade,
              id_propriedade_rural, id_destino_abate, sigla, prioridade, qtde_motivo_nc,
              data_chegada, destino_abate, numero_gta, placa_caminhao, linha_lote, gta_faixa,
              curral, motivo_nc_destino),
-- Level D: one row per lot, destination, permit and plate.
nivel_d AS (
    SELECT c.codigo_empresa, c.empresa, c.localizacao, c.sif, c.sequencia, c.linha_producao,
           c.pecuarista, c.propriedade, c.cidade, c.sigla, c.prioridade, c.placa_caminhao,
           sum(c.quantidade_boi) AS quantidade_boi,
           sum(c.quantidade_vaca) AS quantidade_vaca,
           CASE WHEN p.listar_gta_serie = 0 THEN c.gta_faixa ELSE c.numero_gta END AS gta,
           c.curral,
           c.motivo_nc_destino AS qtde_motivo_nc,
           max(c.data_chegada) AS data_chegada
      FROM nivel_c c
     CROSS JOIN parametros p
     GROUP BY c.id_lote_abate, c.codigo_empresa, c.empresa, c.localizacao, c.sif, c.sequencia,
              c.data, c.id_ordem_compra_gado, c.linha_producao, c.pecuarista, c.propriedade,
              c.id_propriedade_rural, c.cidade, c.sigla, c.id_destino_abate, c.prioridade,
              c.destino_abate, c.numero_gta, c.placa_caminhao, c.linha_lote,
              p.listar_gta_serie, c.gta_faixa, c.curral, c.motivo_nc_destino),
-- Level E: positive rows merged by what is printed.
nivel_e AS (
    SELECT codigo_empresa, empresa, localizacao, sif, linha_producao, sequencia, pecuarista,
           propriedade, cidade, gta, curral, prioridade, sigla, qtde_motivo_nc, data_chegada,
           placa_caminhao,
           sum(quantidade_boi) AS quantidade_boi,
           sum(quantidade_vaca) AS quantidade_vaca
      FROM nivel_d
     WHERE coalesce(quantidade_boi, 0) > 0
        OR coalesce(quantidade_vaca, 0) > 0
     GROUP BY codigo_empresa, empresa, localizacao, sif, linha_producao, sequencia, pecuarista,
              propriedade, cidade, gta, curral, prioridade, sigla, qtde_motivo_nc, data_chegada,
              placa_caminhao),
-- Level F: labels and the row number inside the sequence.
nivel_f AS (
    SELECT e.sequencia, e.codigo_empresa, e.curral, e.linha_producao, e.pecuarista,
           e.propriedade, e.cidade, e.quantidade_boi, e.quantidade_vaca, e.gta, e.prioridade,
           e.sigla, e.empresa, e.data_chegada, e.placa_caminhao,
           concat('Serviço de Inspeção Federal - ', e.localizacao) AS sif,
           nullif(trim(CAST(session_user AS text)), '') AS usuario,
           e.quantidade_boi + e.quantidade_vaca AS quantidade_total,
           row_number() OVER (PARTITION BY e.sequencia
                              ORDER BY e.sequencia, e.prioridade, e.sigla, e.data_chegada, e.gta,
                                       e.placa_caminhao) AS indice_sequencia,
           p.data_abate AS p_data_abate,
           nullif(trim(e.qtde_motivo_nc), '') AS qtde_motivo_nc
      FROM nivel_e e
     CROSS JOIN parametros p),
-- The middle row of each sequence: ROUND of half the last row number, halves away from zero.
meio AS (
    SELECT f.*,
           round(CAST(max(f.indice_sequencia) OVER (PARTITION BY f.sequencia) AS numeric) / 2)
               AS linha_meio,
           (p.listar_gta_serie = 0) AS mascara,
           p.ordenacao
      FROM nivel_f f
     CROSS JOIN parametros p),
-- Level G: masking of the descriptive columns outside the middle row, ordering keys.
nivel_g AS (
    SELECT CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN NULL ELSE m.gta END
               AS gta,
           m.empresa,
           m.codigo_empresa,
           m.linha_producao,
           m.p_data_abate,
           m.sequencia AS sequencia_quebra,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN ' '
                ELSE CAST(m.sequencia AS text) END AS sequencia,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN ' ' ELSE m.curral END
               AS curral,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN NULL
                ELSE m.data_chegada END AS data_chegada,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN ' '
                ELSE m.pecuarista END AS pecuarista,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN ' '
                ELSE m.propriedade END AS propriedade,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN ' ' ELSE m.cidade END
               AS cidade,
           m.quantidade_boi,
           m.quantidade_vaca,
           m.quantidade_total,
           m.sigla,
           CASE WHEN m.mascara AND m.indice_sequencia <> m.linha_meio THEN ' '
                ELSE m.qtde_motivo_nc END AS qtde_motivo_nc,
           m.usuario,
           m.indice_sequencia,
           m.sif,
           m.prioridade,
           m.placa_caminhao,
           CASE WHEN m.ordenacao = 0 THEN m.sequencia END AS ordem_sequencia,
           CASE WHEN m.ordenacao = 1 THEN m.data_chegada END AS ordem_data_chegada
      FROM meio m)
SELECT g.gta AS "GTA",
       g.empresa AS "EMPRESA",
       g.codigo_empresa AS "CODIGO_EMPRESA",
       g.linha_producao AS "LINHA_PRODUCAO",
       g.p_data_abate AS "P_DATA_ABATE",
       g.sequencia_quebra AS "SEQUENCIA_QUEBRA",
       g.sequencia AS "SEQUENCIA",
       g.curral AS "CURRAL",
       g.data_chegada AS "DATA_CHEGADA",
       g.pecuarista AS "PECUARISTA",
       g.propriedade AS "PROPRIEDADE",
       g.cidade AS "CIDADE",
       g.quantidade_boi AS "QUANTIDADE_BOI",
       g.quantidade_vaca AS "QUANTIDADE_VACA",
       g.quantidade_total AS "QUANTIDADE_TOTAL",
       g.sigla AS "SIGLA",
       g.qtde_motivo_nc AS "QTDE_MOTIVO_NC",
       g.usuario AS "USUARIO",
       g.indice_sequencia AS "INDICE_SEQUENCIA",
       g.sif AS "SIF",
       g.prioridade AS "PRIORIDADE",
       g.placa_caminhao AS "PLACA_CAMINHAO"
  FROM nivel_g g
 ORDER BY g.ordem_sequencia, g.ordem_data_chegada, g.sequencia_quebra, g.indice_sequencia
