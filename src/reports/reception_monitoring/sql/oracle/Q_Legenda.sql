-- Reason legend: disqualification and sanitary-slaughter reasons of the permits of the day and
-- animals of the line, with their counts; only reasons with a positive count.
-- Binding (names match in any letter case; bind each once, it reaches every occurrence):
--   DATA_ABATE          date without time, the slaughter date. The Qt Oracle driver binds a date as a
--                       timestamp with the workstation time zone (at 01:00 on a day that starts
--                       with a daylight-saving gap): TRUNC(CAST(... AS DATE)) turns it back into
--                       that day, so the lot dates are compared date to date, through their index.
--   ID_LINHA_PRODUCAO   floating-point number, the production line
-- Reasons that share a code come by description.
SELECT MOTIVO,
       DESCRICAO,
       QTDE
  FROM (SELECT MOTIVO,
               DESCRICAO,
               SUM(QTDE_DIA) QTDE_DIA,
               SUM(QTDE_GTA) QTDE_GTA,
               SUM(QTDE_SEM_DIA) QTDE_SEM_DIA,
               SUM(QTDE_ABATE_SANITARIO) QTDE_ABATE_SANITARIO,
               SUM(QTDE_DIA) + SUM(QTDE_GTA) + SUM(QTDE_SEM_DIA) + SUM(QTDE_ABATE_SANITARIO) QTDE
          FROM (SELECT CODIGO MOTIVO,
                       DESCRICAO,
                       TIPO,
                       SUM(DECODE(TIPO, 'DIA', QTDE, 0)) QTDE_DIA,
                       SUM(DECODE(TIPO, 'GTA', QTDE, 0)) QTDE_GTA,
                       SUM(DECODE(TIPO, 'SEM_DIA', QTDE, 0)) QTDE_SEM_DIA,
                       SUM(DECODE(TIPO, 'ABATE SANITARIO', QTDE, 0)) QTDE_ABATE_SANITARIO
                  FROM ( -- Disqualified animal records, once per matching anomaly history entry
                        SELECT M.codigo CODIGO,
                               M.descricao DESCRICAO,
                               COUNT(*) QTDE,
                               'DIA' TIPO
                          FROM NAVRO_PEC.DIA D,
                               NAVRO_PEC.HISTORICO_ANOMALIA_DIA H,
                               NAVRO_PEC.MOTIVO_DESCLASSIFICACAO M
                         WHERE D.ID_GTA IN (SELECT DISTINCT g.Id_Gta
                                              FROM navro_pec.gta g,
                                                   navro_pec.recebimento_gado r,
                                                   navro_pec.ordem_compra_gado oc,
                                                   navro_pec.item_recebimento_gado ir,
                                                   navro_pec.lote_abate_curral lc,
                                                   navro_pec.lote_abate l
                                             WHERE r.id_recebimento_gado = g.id_recebimento_gado
                                               AND oc.id_ordem_compra_gado = r.id_ordem_compra_gado
                                               AND oc.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                               AND ir.id_recebimento_gado = g.id_recebimento_gado
                                               AND lc.id_item_recebimento_gado = ir.id_item_recebimento_gado
                                               AND l.id_lote_abate = lc.id_lote_abate
                                               AND l.data = TRUNC(CAST(:DATA_ABATE AS DATE)))
                           AND D.desclassificado = 1
                           AND H.ID_DIA = D.ID_DIA
                           AND M.sigla = H.motivo_desclassificacao
                           AND M.VISIB_CURRAL = 1
                           AND NOT EXISTS (SELECT 1
                                             FROM navro_pec.gta gd,
                                                  NAVRO_PEC.MOTIVO_DESCLASSIFICACAO md
                                            WHERE gd.Id_Gta = D.ID_GTA
                                              AND gd.desclassificado = 1
                                              AND md.sigla = gd.motivo_desclassificacao
                                              AND gd.motivo_desclassificacao = D.motivo_desclassificacao)
                         GROUP BY M.codigo, M.descricao
                        UNION ALL
                        -- Permits with fewer animal records than head: the difference, as SB
                        SELECT M.codigo CODIGO,
                               M.descricao DESCRICAO,
                               P.QTDE_CABECAS - P.QTDE_REGISTROS QTDE,
                               'SEM_DIA' TIPO
                          FROM (SELECT g.Id_Gta,
                                       NVL(g.faixa1_m, 0) + NVL(g.faixa2_m, 0) + NVL(g.faixa3_m, 0) +
                                       NVL(g.faixa4_m, 0) + NVL(g.faixa5_m, 0) +
                                       NVL(g.faixa1_f, 0) + NVL(g.faixa2_f, 0) + NVL(g.faixa3_f, 0) +
                                       NVL(g.faixa4_f, 0) + NVL(g.faixa5_f, 0) QTDE_CABECAS,
                                       (SELECT COUNT(*)
                                          FROM NAVRO_PEC.DIA DR
                                         WHERE DR.ID_GTA = g.Id_Gta) QTDE_REGISTROS
                                  FROM navro_pec.gta g,
                                       navro_pec.lote_abate l,
                                       navro_pec.ordem_compra_gado oc
                                 WHERE l.id_lote_abate = g.id_lote_abate
                                   AND l.data = TRUNC(CAST(:DATA_ABATE AS DATE))
                                   AND oc.id_ordem_compra_gado = l.id_ordem_compra_gado
                                   AND oc.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                   AND g.desclassificado = 0) P,
                               NAVRO_PEC.MOTIVO_DESCLASSIFICACAO M
                         WHERE P.QTDE_REGISTROS > 0
                           AND P.QTDE_CABECAS - P.QTDE_REGISTROS > 0
                           AND M.sigla = 'SB'
                        UNION ALL
                        -- Disqualified permits: the head count once per reason of their history
                        SELECT M.codigo CODIGO,
                               M.descricao DESCRICAO,
                               P.QTDE_CABECAS QTDE,
                               'GTA' TIPO
                          FROM (SELECT DISTINCT g.Id_Gta,
                                       hg.motivo_desclassificacao,
                                       NVL(g.faixa1_m, 0) + NVL(g.faixa2_m, 0) + NVL(g.faixa3_m, 0) +
                                       NVL(g.faixa4_m, 0) + NVL(g.faixa5_m, 0) +
                                       NVL(g.faixa1_f, 0) + NVL(g.faixa2_f, 0) + NVL(g.faixa3_f, 0) +
                                       NVL(g.faixa4_f, 0) + NVL(g.faixa5_f, 0) QTDE_CABECAS
                                  FROM navro_pec.gta g,
                                       navro_pec.lote_abate l,
                                       navro_pec.ordem_compra_gado oc,
                                       navro_pec.historico_anomalia_gta hg
                                 WHERE l.id_lote_abate = g.id_lote_abate
                                   AND l.data = TRUNC(CAST(:DATA_ABATE AS DATE))
                                   AND oc.id_ordem_compra_gado = l.id_ordem_compra_gado
                                   AND oc.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                   AND g.desclassificado = 1
                                   AND hg.id_gta = g.Id_Gta) P,
                               NAVRO_PEC.MOTIVO_DESCLASSIFICACAO M
                         WHERE M.sigla = P.motivo_desclassificacao
                        UNION ALL
                        -- Sanitary slaughters, once per slaughter record of the lot
                        SELECT S.ID_MOTIVO_ABATE_SANITARIO CODIGO,
                               MS.DESCRICAO DESCRICAO,
                               COUNT(*) QTDE,
                               'ABATE SANITARIO' TIPO
                          FROM NAVRO_PEC.ABATE_SANITARIO S,
                               NAVRO_PEC.MOTIVO_ABATE_SANITARIO MS,
                               NAVRO_PEC.REGISTRO_ABATE RA,
                               navro_pec.lote_abate l,
                               navro_pec.ordem_compra_gado oc,
                               NAVRO_PEC.DESTINO_ABATE DA
                         WHERE l.ID_LOTE_ABATE = S.ID_LOTE_ABATE
                           AND l.data = TRUNC(CAST(:DATA_ABATE AS DATE))
                           AND oc.id_ordem_compra_gado = l.id_ordem_compra_gado
                           AND oc.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                           AND MS.ID_MOTIVO_ABATE_SANITARIO = S.ID_MOTIVO_ABATE_SANITARIO
                           AND RA.ID_LOTE_ABATE = S.ID_LOTE_ABATE
                           AND DA.ID_DESTINO_ABATE = NVL(RA.PROCEDENCIA_CURRAL, l.ID_DESTINO_ABATE)
                           AND DA.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL
                         GROUP BY S.ID_MOTIVO_ABATE_SANITARIO, MS.DESCRICAO)
                 GROUP BY CODIGO, DESCRICAO, TIPO)
         GROUP BY MOTIVO, DESCRICAO)
 WHERE QTDE > 0
 ORDER BY MOTIVO, DESCRICAO
