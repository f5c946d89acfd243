-- Destination totals of the report: per destination abbreviation, the animals that the report
-- rows with that abbreviation count, written under key 4 of the scratch clause table (delete
-- the rows of the key first).
-- Binding (names match in any letter case; bind each once, it reaches every occurrence):
--   ID_LINHA_PRODUCAO   floating-point number, the production line
--   DATA_ABATE          date without time, the slaughter date
--   p_listar_gta_serie  floating-point number, 0 or 1, as for the report rows
--
-- The Oracle text totals a copy of the nested query of the report. Only the destination and the
-- counts reach the insert, and the later levels of the copy (which merge and number rows, and call
-- the routines for the permit text, the pens and the non-conformities) only sum them: here the
-- rows of the first levels are grouped as level D groups them (lot, destination, farm and city),
-- the groups that count no animal of either sex left out as level E leaves them out, and the rest
-- summed per destination. The joins are those of the report (A2 alone joins the species), and an
-- empty abbreviation, traceability class or postcode is NULL, as Oracle reads it.
WITH parametros AS MATERIALIZED (
    SELECT CAST(:ID_LINHA_PRODUCAO AS numeric) AS id_linha_producao,
           CAST(:DATA_ABATE AS date) AS data_abate,
           CAST(:p_listar_gta_serie AS numeric) AS listar_gta_serie),
-- The lots of the day on the line (with an order, a line and a company, as the report joins them),
-- each row numbered as in the report.
lote AS MATERIALIZED (
    SELECT row_number() OVER () AS linha_lote,
           l.id_lote_abate
      FROM parametros p
      JOIN navro_pec.lote_abate l ON l.data = p.data_abate
      JOIN navro_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = l.id_ordem_compra_gado
      JOIN navro_pcp.linha_producao li ON li.id_linha_producao = o.id_linha_producao
      JOIN navro_fis.empresa e ON e.codigo_empresa = o.codigo_empresa
      LEFT JOIN navro_ven.entidade a ON a.id_entidade = o.id_entidade_acessor
     WHERE li.id_linha_producao = p.id_linha_producao),
-- Level A1: the reception per lot and permit, for the permits with animal records; receptions
-- whose farm has no postal-code row or city drop out.
recebimento_a1 AS MATERIALIZED (
    SELECT ag.*,
           concat(ci.descricao, '-', ci.uf) AS cidade,
           nullif(pr.descricao, '') AS descricao_propriedade
      FROM (SELECT max(r.id_propriedade_rural) AS id_propriedade_rural,
                   l.id_lote_abate,
                   g.id_gta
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
             GROUP BY l.id_lote_abate, g.id_gta) ag
      JOIN navro_pec.propriedade_rural pr ON pr.id_propriedade_rural = ag.id_propriedade_rural
      JOIN navro_fin.cep cep ON cep.cep = nullif(pr.cep, '')
      JOIN navro_fin.cidade ci ON ci.id_cidade = cep.codigo_cidade),
-- Level A2: the same for the permits without animal records, with the pen counts by the sex of
-- the species of each reception item.
recebimento_a2 AS MATERIALIZED (
    SELECT ag.*,
           concat(ci.descricao, '-', ci.uf) AS cidade,
           nullif(pr.descricao, '') AS descricao_propriedade
      FROM (SELECT max(r.id_propriedade_rural) AS id_propriedade_rural,
                   l.id_lote_abate,
                   g.id_gta,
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
             GROUP BY l.id_lote_abate, g.id_gta) ag
      JOIN navro_pec.propriedade_rural pr ON pr.id_propriedade_rural = ag.id_propriedade_rural
      JOIN navro_fin.cep cep ON cep.cep = nullif(pr.cep, '')
      JOIN navro_fin.cidade ci ON ci.id_cidade = cep.codigo_cidade),
-- Level B before the destination test: one row per animal record of a permit that has any
-- (branch 1), one per permit without records counted from the pens (branch 2), each with the
-- destination it goes to next.
ramo AS MATERIALIZED (
    SELECT lt.linha_lote,
           rc.descricao_propriedade,
           rc.cidade,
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
           rc.quantidade_macho,
           rc.quantidade_femea,
           pkg_historico_anomalia_dia.retorna_proxima_procedencia(rc.id_gta, 0, rc.id_lote_abate)
      FROM recebimento_a2 rc
      JOIN lote lt ON lt.id_lote_abate = rc.id_lote_abate),
-- Levels B to D: the rows of a destination with a traceability classification, per lot,
-- destination, farm and city; only those that count animals of a sex reach level E.
nivel_d AS (
    SELECT nullif(da.sigla, '') AS sigla,
           sum(rm.quantidade_boi) AS quantidade_boi,
           sum(rm.quantidade_vaca) AS quantidade_vaca
      FROM ramo rm
      JOIN navro_pec.destino_abate da ON da.id_destino_abate = rm.id_destino_abate
     WHERE nullif(da.classificacao_rastreabilidade, '') IS NOT NULL
     GROUP BY rm.linha_lote, da.id_destino_abate, nullif(da.sigla, ''), da.prioridade,
              rm.descricao_propriedade, rm.cidade)
INSERT INTO navro.clausula_in (chave, caracter, numero)
SELECT 4, sigla, sum(quantidade_boi + quantidade_vaca)
  FROM nivel_d
 WHERE coalesce(quantidade_boi, 0) > 0
    OR coalesce(quantidade_vaca, 0) > 0
 GROUP BY sigla
