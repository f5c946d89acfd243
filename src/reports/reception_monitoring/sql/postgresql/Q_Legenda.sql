-- Reason legend: disqualification and sanitary-slaughter reasons of the permits of the day and
-- animals of the line, with their counts; only reasons with a positive count.
-- Binding (names match in any letter case; bind each once, it reaches every occurrence):
--   DATA_ABATE          date without time, the slaughter date
--   ID_LINHA_PRODUCAO   floating-point number, the production line
-- Reasons that share a code come by description. An empty reason abbreviation or description, or
-- an empty traceability class of a destination, is NULL, as Oracle reads it: it matches nothing.
WITH parametros AS MATERIALIZED (
    SELECT CAST(:ID_LINHA_PRODUCAO AS numeric) AS id_linha_producao,
           CAST(:DATA_ABATE AS date) AS data_abate),
-- The permits of the day: those of receptions of the line with pen records (any situation) in a
-- lot of the date.
gta_dia AS (
    SELECT DISTINCT g.id_gta
      FROM parametros p
      JOIN navro_pec.lote_abate l ON l.data = p.data_abate
      JOIN navro_pec.lote_abate_curral lc ON lc.id_lote_abate = l.id_lote_abate
      JOIN navro_pec.item_recebimento_gado ir
        ON ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
      JOIN navro_pec.gta g ON g.id_recebimento_gado = ir.id_recebimento_gado
      JOIN navro_pec.recebimento_gado r ON r.id_recebimento_gado = g.id_recebimento_gado
      JOIN navro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = r.id_ordem_compra_gado
     WHERE oc.id_linha_producao = p.id_linha_producao),
-- The permits assigned to a lot of the date whose order is of the line, with their head count.
gta_lote AS (
    SELECT g.id_gta,
           g.desclassificado,
           coalesce(g.faixa1_m, 0) + coalesce(g.faixa2_m, 0) + coalesce(g.faixa3_m, 0) +
           coalesce(g.faixa4_m, 0) + coalesce(g.faixa5_m, 0) +
           coalesce(g.faixa1_f, 0) + coalesce(g.faixa2_f, 0) + coalesce(g.faixa3_f, 0) +
           coalesce(g.faixa4_f, 0) + coalesce(g.faixa5_f, 0) AS qtde_cabecas
      FROM parametros p
      JOIN navro_pec.lote_abate l ON l.data = p.data_abate
      JOIN navro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = l.id_ordem_compra_gado
      JOIN navro_pec.gta g ON g.id_lote_abate = l.id_lote_abate
     WHERE oc.id_linha_producao = p.id_linha_producao),
contagem AS (
    -- Disqualified animal records, once per matching anomaly history entry
    SELECT m.codigo, nullif(m.descricao, '') AS descricao, count(*) AS qtde, 'DIA' AS tipo
      FROM navro_pec.dia d
      JOIN navro_pec.historico_anomalia_dia h ON h.id_dia = d.id_dia
      JOIN navro_pec.motivo_desclassificacao m
        ON m.sigla = nullif(h.motivo_desclassificacao, '')
     WHERE d.id_gta IN (SELECT id_gta FROM gta_dia)
       AND d.desclassificado = 1
       AND m.visib_curral = 1
       AND NOT EXISTS (SELECT 1
                         FROM navro_pec.gta gd
                         JOIN navro_pec.motivo_desclassificacao md
                           ON md.sigla = nullif(gd.motivo_desclassificacao, '')
                        WHERE gd.id_gta = d.id_gta
                          AND gd.desclassificado = 1
                          AND nullif(gd.motivo_desclassificacao, '') =
                              nullif(d.motivo_desclassificacao, ''))
     GROUP BY m.codigo, nullif(m.descricao, '')
    UNION ALL
    -- Permits with fewer animal records than head: the difference, as SB
    SELECT m.codigo, nullif(m.descricao, ''), x.qtde_cabecas - x.qtde_registros, 'SEM_DIA'
      FROM (SELECT gl.qtde_cabecas,
                   (SELECT count(*) FROM navro_pec.dia dr WHERE dr.id_gta = gl.id_gta)
                       AS qtde_registros
              FROM gta_lote gl
             WHERE gl.desclassificado = 0) x
      JOIN navro_pec.motivo_desclassificacao m ON m.sigla = 'SB'
     WHERE x.qtde_registros > 0
       AND x.qtde_cabecas - x.qtde_registros > 0
    UNION ALL
    -- Disqualified permits: the head count once per reason of their history
    SELECT m.codigo, nullif(m.descricao, ''), x.qtde_cabecas, 'GTA'
      FROM (SELECT DISTINCT gl.id_gta, hg.motivo_desclassificacao, gl.qtde_cabecas
              FROM gta_lote gl
              JOIN navro_pec.historico_anomalia_gta hg ON hg.id_gta = gl.id_gta
             WHERE gl.desclassificado = 1) x
      JOIN navro_pec.motivo_desclassificacao m ON m.sigla = nullif(x.motivo_desclassificacao, '')
    UNION ALL
    -- Sanitary slaughters, once per slaughter record of the lot
    SELECT s.id_motivo_abate_sanitario, nullif(ms.descricao, ''), count(*), 'ABATE SANITARIO'
      FROM parametros p
      JOIN navro_pec.lote_abate l ON l.data = p.data_abate
      JOIN navro_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = l.id_ordem_compra_gado
      JOIN navro_pec.abate_sanitario s ON s.id_lote_abate = l.id_lote_abate
      JOIN navro_pec.motivo_abate_sanitario ms
        ON ms.id_motivo_abate_sanitario = s.id_motivo_abate_sanitario
      JOIN navro_pec.registro_abate ra ON ra.id_lote_abate = s.id_lote_abate
      JOIN navro_pec.destino_abate da
        ON da.id_destino_abate = coalesce(ra.procedencia_curral, l.id_destino_abate)
     WHERE oc.id_linha_producao = p.id_linha_producao
       AND nullif(da.classificacao_rastreabilidade, '') IS NOT NULL
     GROUP BY s.id_motivo_abate_sanitario, nullif(ms.descricao, '')),
por_tipo AS (
    SELECT codigo AS motivo,
           descricao,
           tipo,
           sum(CASE WHEN tipo = 'DIA' THEN qtde ELSE 0 END) AS qtde_dia,
           sum(CASE WHEN tipo = 'GTA' THEN qtde ELSE 0 END) AS qtde_gta,
           sum(CASE WHEN tipo = 'SEM_DIA' THEN qtde ELSE 0 END) AS qtde_sem_dia,
           sum(CASE WHEN tipo = 'ABATE SANITARIO' THEN qtde ELSE 0 END) AS qtde_abate_sanitario
      FROM contagem
     GROUP BY codigo, descricao, tipo),
por_motivo AS (
    SELECT motivo,
           descricao,
           sum(qtde_dia) + sum(qtde_gta) + sum(qtde_sem_dia) + sum(qtde_abate_sanitario) AS qtde
      FROM por_tipo
     GROUP BY motivo, descricao)
SELECT motivo AS "MOTIVO",
       descricao AS "DESCRICAO",
       qtde AS "QTDE"
  FROM por_motivo
 WHERE qtde > 0
 ORDER BY motivo, descricao
