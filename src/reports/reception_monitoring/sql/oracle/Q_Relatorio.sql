-- Report rows: one row per lot sequence, destination, permit text, pens, arrival and plate,
-- with the males and females received at the pen stage.
-- Binding (names match in any letter case; bind each once, it reaches every occurrence):
--   ID_LINHA_PRODUCAO   floating-point number, the production line
--   DATA_ABATE          date without time, the slaughter date. The Qt Oracle driver binds a date as a
--                       timestamp with the workstation time zone (at 01:00 on a day that starts
--                       with a daylight-saving gap): TRUNC(CAST(... AS DATE)) turns it back into
--                       that day, so the lot dates are compared date to date, through their index.
--   p_listar_gta_serie  floating-point number: 0 one permit text per lot, 1 one row per permit
--   p_ordenacao         integer: 0 by sequence, 1 by arrival
-- Rows that tie on both ordering keys come by sequence and, inside it, by INDICE_SEQUENCIA, so
-- that the rows of a sequence print together and the masked middle row lands in the middle.
SELECT G.GTA,
       G.EMPRESA,
       G.CODIGO_EMPRESA,
       G.LINHA_PRODUCAO,
       G.P_DATA_ABATE,
       G.SEQUENCIA_QUEBRA,
       G.SEQUENCIA,
       G.CURRAL,
       G.DATA_CHEGADA,
       G.PECUARISTA,
       G.PROPRIEDADE,
       G.CIDADE,
       G.QUANTIDADE_BOI,
       G.QUANTIDADE_VACA,
       G.QUANTIDADE_TOTAL,
       G.SIGLA,
       G.QTDE_MOTIVO_NC,
       G.USUARIO,
       G.INDICE_SEQUENCIA,
       G.SIF,
       G.PRIORIDADE,
       G.PLACA_CAMINHAO
  FROM ( -- Level G: masking of the descriptive columns outside the middle row, ordering keys
        SELECT CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN NULL
                 ELSE M.GTA
               END GTA,
               M.EMPRESA,
               M.CODIGO_EMPRESA,
               M.LINHA_PRODUCAO,
               M.P_DATA_ABATE,
               M.SEQUENCIA SEQUENCIA_QUEBRA,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN ' '
                 ELSE TO_CHAR(M.SEQUENCIA)
               END SEQUENCIA,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN ' '
                 ELSE M.CURRAL
               END CURRAL,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN NULL
                 ELSE M.DATA_CHEGADA
               END DATA_CHEGADA,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN ' '
                 ELSE M.PECUARISTA
               END PECUARISTA,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN ' '
                 ELSE M.PROPRIEDADE
               END PROPRIEDADE,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN ' '
                 ELSE M.CIDADE
               END CIDADE,
               M.QUANTIDADE_BOI,
               M.QUANTIDADE_VACA,
               M.QUANTIDADE_TOTAL,
               M.SIGLA,
               CASE
                 WHEN :p_listar_gta_serie = 0 AND M.INDICE_SEQUENCIA <> M.LINHA_MEIO THEN ' '
                 ELSE M.QTDE_MOTIVO_NC
               END QTDE_MOTIVO_NC,
               M.USUARIO,
               M.INDICE_SEQUENCIA,
               M.SIF,
               M.PRIORIDADE,
               M.PLACA_CAMINHAO,
               DECODE(:p_ordenacao, 0, M.SEQUENCIA, NULL) ordem_sequencia,
               DECODE(:p_ordenacao, 1, M.DATA_CHEGADA, NULL) ordem_data_chegada
          FROM (SELECT F.*,
                       ROUND(MAX(F.INDICE_SEQUENCIA) OVER (PARTITION BY F.SEQUENCIA) / 2)
                         LINHA_MEIO
                  FROM ( -- Level F: labels and the row number inside the sequence
                        SELECT E.SEQUENCIA,
                               E.CODIGO_EMPRESA,
                               E.CURRAL,
                               E.LINHA_PRODUCAO,
                               E.PECUARISTA,
                               E.PROPRIEDADE,
                               E.CIDADE,
                               E.QUANTIDADE_BOI,
                               E.QUANTIDADE_VACA,
                               E.GTA,
                               E.PRIORIDADE,
                               E.SIGLA,
                               E.EMPRESA,
                               E.DATA_CHEGADA,
                               E.PLACA_CAMINHAO,
                               'Serviço de Inspeção Federal - ' || E.LOCALIZACAO SIF,
                               TRIM(USER) USUARIO,
                               E.QUANTIDADE_BOI + E.QUANTIDADE_VACA QUANTIDADE_TOTAL,
                               ROW_NUMBER() OVER (PARTITION BY E.SEQUENCIA
                                                  ORDER BY E.SEQUENCIA, E.PRIORIDADE, E.SIGLA,
                                                           E.DATA_CHEGADA, E.GTA,
                                                           E.PLACA_CAMINHAO) INDICE_SEQUENCIA,
                               TRUNC(CAST(:DATA_ABATE AS DATE)) P_DATA_ABATE,
                               TRIM(E.QTDE_MOTIVO_NC) QTDE_MOTIVO_NC
                          FROM ( -- Level E: positive rows merged by what is printed
                                SELECT D.CODIGO_EMPRESA,
                                       D.EMPRESA,
                                       D.LOCALIZACAO,
                                       D.SIF,
                                       D.LINHA_PRODUCAO,
                                       D.SEQUENCIA,
                                       D.PECUARISTA,
                                       D.PROPRIEDADE,
                                       D.CIDADE,
                                       D.GTA,
                                       D.CURRAL,
                                       D.PRIORIDADE,
                                       D.SIGLA,
                                       D.QTDE_MOTIVO_NC,
                                       D.DATA_CHEGADA,
                                       D.PLACA_CAMINHAO,
                                       SUM(D.QUANTIDADE_BOI) QUANTIDADE_BOI,
                                       SUM(D.QUANTIDADE_VACA) QUANTIDADE_VACA
                                  FROM ( -- Level D: one row per lot, destination, permit and plate
                                        SELECT C.CODIGO_EMPRESA,
                                               C.EMPRESA,
                                               C.LOCALIZACAO,
                                               C.SIF,
                                               C.SEQUENCIA,
                                               C.LINHA_PRODUCAO,
                                               C.PECUARISTA,
                                               C.PROPRIEDADE,
                                               C.CIDADE,
                                               C.SIGLA,
                                               C.PRIORIDADE,
                                               C.PLACA_CAMINHAO,
                                               SUM(C.QUANTIDADE_BOI) QUANTIDADE_BOI,
                                               SUM(C.QUANTIDADE_VACA) QUANTIDADE_VACA,
                                               DECODE(:p_listar_gta_serie,
                                                      0, SUBSTR(NAVRO_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(
                                                                  C.ID_ORDEM_COMPRA_GADO,
                                                                  C.ID_LOTE_ABATE,
                                                                  :p_listar_gta_serie), 1, 500),
                                                      C.NUMERO_GTA) GTA,
                                               NAVRO_PEC.PKG_LOTE_ABATE.CURRAIS(C.ID_LOTE_ABATE) CURRAL,
                                               NAVRO_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(C.ID_ORDEM_COMPRA_GADO,
                                                                                     C.ID_LOTE_ABATE,
                                                                                     0,
                                                                                     C.DESTINO_ABATE) QTDE_MOTIVO_NC,
                                               MAX(TO_DATE(C.DATA_CHEGADA, 'dd/mm/yyyy hh24:mi')) DATA_CHEGADA
                                          FROM ( -- Level C: one row per permit and destination
                                                SELECT B.ID_LOTE_ABATE,
                                                       B.CODIGO_EMPRESA,
                                                       B.EMPRESA,
                                                       B.LOCALIZACAO,
                                                       B.SIF,
                                                       B.SEQUENCIA,
                                                       B.DATA,
                                                       B.ID_ORDEM_COMPRA_GADO,
                                                       B.LINHA_PRODUCAO,
                                                       B.PECUARISTA,
                                                       B.PROPRIEDADE,
                                                       B.CIDADE,
                                                       B.ID_PROPRIEDADE_RURAL,
                                                       SUM(B.QUANTIDADE_BOI) QUANTIDADE_BOI,
                                                       SUM(B.QUANTIDADE_VACA) QUANTIDADE_VACA,
                                                       B.ID_DESTINO_ABATE,
                                                       B.SIGLA,
                                                       B.PRIORIDADE,
                                                       B.QTDE_MOTIVO_NC,
                                                       B.DATA_CHEGADA,
                                                       B.DESTINO_ABATE,
                                                       B.NUMERO_GTA,
                                                       B.PLACA_CAMINHAO
                                                  FROM ( -- Level B, branch 1: permits with animal records, one row per animal
                                                        SELECT L.ID_LOTE_ABATE,
                                                               E.CODIGO_EMPRESA,
                                                               E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA,
                                                               CASE
                                                                 WHEN LI.SIF IS NOT NULL AND LI.LOCAL_PRODUCAO IS NOT NULL THEN
                                                                   LI.SIF || ' - ' || LI.LOCAL_PRODUCAO
                                                                 ELSE
                                                                   E.SIF || ' - ' || NVL(LI.LOCAL_PRODUCAO, E.CIDADE || '-' || E.UF)
                                                               END LOCALIZACAO,
                                                               E.SIF,
                                                               L.SEQUENCIA,
                                                               L.DATA,
                                                               L.ID_ORDEM_COMPRA_GADO,
                                                               LI.ID_LINHA_PRODUCAO || ' - ' || LI.DESCRICAO LINHA_PRODUCAO,
                                                               COALESCE(SUBSTR(NAVRO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200),
                                                                        CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END,
                                                                        SUBSTR(NAVRO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200)) PECUARISTA,
                                                               RECEBIMENTO.DESCRICAO_PROPRIEDADE PROPRIEDADE,
                                                               RECEBIMENTO.CIDADE,
                                                               O.ID_PROPRIEDADE_RURAL,
                                                               DECODE(D.SEXO, 'M', 1, 0) QUANTIDADE_BOI,
                                                               DECODE(D.SEXO, 'F', 1, 0) QUANTIDADE_VACA,
                                                               DA.ID_DESTINO_ABATE,
                                                               DA.SIGLA,
                                                               NVL(DA.PRIORIDADE, 99) PRIORIDADE,
                                                               NAVRO_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, 0) QTDE_MOTIVO_NC,
                                                               RECEBIMENTO.MAX_DATA_CHEGADA DATA_CHEGADA,
                                                               L.ID_DESTINO_ABATE DESTINO_ABATE,
                                                               RECEBIMENTO.NUMERO_GTA,
                                                               RECEBIMENTO.PLACA_CAMINHAO
                                                          FROM NAVRO_VEN.ENTIDADE A,
                                                               NAVRO_PEC.LOTE_ABATE L,
                                                               NAVRO_PCP.LINHA_PRODUCAO LI,
                                                               NAVRO_PEC.ORDEM_COMPRA_GADO O,
                                                               NAVRO_FIS.EMPRESA E,
                                                               NAVRO_PEC.DESTINO_ABATE DA,
                                                               NAVRO_PEC.DIA D,
                                                               ( -- Level A1: reception per lot and permit
                                                                SELECT AG.*,
                                                                       CI.DESCRICAO || '-' || CI.UF CIDADE,
                                                                       PR.DESCRICAO DESCRICAO_PROPRIEDADE
                                                                  FROM (SELECT MAX(r.id_propriedade_rural) id_propriedade_rural,
                                                                               l.id_lote_abate,
                                                                               g.id_gta,
                                                                               TO_CHAR(MAX(r.data_chegada), 'dd/mm/yyyy hh24:mi') max_data_chegada,
                                                                               g.numero_gta || '-' || g.serie numero_gta,
                                                                               r.placa_caminhao || DECODE(r.placa_caminhao, NULL, NULL, '-') || r.uf_placa placa_caminhao
                                                                          FROM navro_pec.lote_abate l,
                                                                               navro_pec.lote_abate_curral lc,
                                                                               navro_pec.item_recebimento_gado ir,
                                                                               navro_pec.recebimento_gado r,
                                                                               navro_pec.ordem_compra_gado oc,
                                                                               navro_pec.gta g
                                                                         WHERE lc.id_lote_abate = l.id_lote_abate
                                                                           AND ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
                                                                           AND r.id_recebimento_gado = ir.id_recebimento_gado
                                                                           AND oc.id_ordem_compra_gado = r.id_ordem_compra_gado
                                                                           AND g.id_recebimento_gado = r.id_recebimento_gado
                                                                           AND oc.id_linha_producao = :ID_LINHA_PRODUCAO
                                                                           AND lc.situacao = 'C'
                                                                           AND l.data = TRUNC(CAST(:DATA_ABATE AS DATE))
                                                                         GROUP BY l.id_lote_abate, g.id_gta, g.numero_gta, g.serie,
                                                                                  r.placa_caminhao, r.uf_placa) AG,
                                                                       navro_pec.propriedade_rural PR,
                                                                       navro_fin.cep CEP,
                                                                       navro_fin.cidade CI
                                                                 WHERE PR.id_propriedade_rural = AG.id_propriedade_rural
                                                                   AND CEP.cep = PR.cep
                                                                   AND CI.id_cidade = CEP.codigo_cidade) RECEBIMENTO
                                                         WHERE A.ID_ENTIDADE(+) = O.ID_ENTIDADE_ACESSOR
                                                           AND RECEBIMENTO.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                                           AND L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                                                           AND L.DATA = TRUNC(CAST(:DATA_ABATE AS DATE))
                                                           AND O.ID_LINHA_PRODUCAO = LI.ID_LINHA_PRODUCAO
                                                           AND LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                                           AND O.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                                           AND DA.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL
                                                           AND D.ID_GTA = RECEBIMENTO.ID_GTA
                                                           AND DA.ID_DESTINO_ABATE =
                                                               NAVRO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(
                                                                 RECEBIMENTO.ID_GTA, D.ID_DIA, L.ID_LOTE_ABATE)
                                                        UNION ALL
                                                        -- Level B, branch 2: permits without animal records, counted from the pens
                                                        SELECT L.ID_LOTE_ABATE,
                                                               E.CODIGO_EMPRESA,
                                                               E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA,
                                                               CASE
                                                                 WHEN LI.SIF IS NOT NULL AND LI.LOCAL_PRODUCAO IS NOT NULL THEN
                                                                   LI.SIF || ' - ' || LI.LOCAL_PRODUCAO
                                                                 ELSE
                                                                   E.SIF || ' - ' || NVL(LI.LOCAL_PRODUCAO, E.CIDADE || '-' || E.UF)
                                                               END LOCALIZACAO,
                                                               E.SIF,
                                                               L.SEQUENCIA,
                                                               L.DATA,
                                                               L.ID_ORDEM_COMPRA_GADO,
                                                               LI.ID_LINHA_PRODUCAO || ' - ' || LI.DESCRICAO LINHA_PRODUCAO,
                                                               COALESCE(SUBSTR(NAVRO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200),
                                                                        CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END,
                                                                        SUBSTR(NAVRO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200)) PECUARISTA,
                                                               RECEBIMENTO.DESCRICAO_PROPRIEDADE PROPRIEDADE,
                                                               RECEBIMENTO.CIDADE,
                                                               O.ID_PROPRIEDADE_RURAL,
                                                               RECEBIMENTO.QUANTIDADE_MACHO QUANTIDADE_BOI,
                                                               RECEBIMENTO.QUANTIDADE_FEMEA QUANTIDADE_VACA,
                                                               DA.ID_DESTINO_ABATE,
                                                               DA.SIGLA,
                                                               NVL(DA.PRIORIDADE, 99) PRIORIDADE,
                                                               NAVRO_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, 0) QTDE_MOTIVO_NC,
                                                               RECEBIMENTO.MAX_DATA_CHEGADA DATA_CHEGADA,
                                                               L.ID_DESTINO_ABATE DESTINO_ABATE,
                                                               RECEBIMENTO.NUMERO_GTA,
                                                               RECEBIMENTO.PLACA_CAMINHAO
                                                          FROM NAVRO_VEN.ENTIDADE A,
                                                               NAVRO_PEC.LOTE_ABATE L,
                                                               NAVRO_PCP.LINHA_PRODUCAO LI,
                                                               NAVRO_PEC.ORDEM_COMPRA_GADO O,
                                                               NAVRO_FIS.EMPRESA E,
                                                               NAVRO_PEC.DESTINO_ABATE DA,
                                                               ( -- Level A2: reception per lot and permit, with the pen counts by sex
                                                                SELECT AG.*,
                                                                       CI.DESCRICAO || '-' || CI.UF CIDADE,
                                                                       PR.DESCRICAO DESCRICAO_PROPRIEDADE
                                                                  FROM (SELECT MAX(r.id_propriedade_rural) id_propriedade_rural,
                                                                               l.id_lote_abate,
                                                                               g.id_gta,
                                                                               TO_CHAR(MAX(r.data_chegada), 'dd/mm/yyyy hh24:mi') max_data_chegada,
                                                                               g.numero_gta || '-' || g.serie numero_gta,
                                                                               r.placa_caminhao || DECODE(r.placa_caminhao, NULL, NULL, '-') || r.uf_placa placa_caminhao,
                                                                               SUM(CASE
                                                                                     WHEN eg.sexo = 'M' THEN
                                                                                       NVL(lc.quantidade, 0) + NVL(lc.quantidade_rejeitado, 0) +
                                                                                       NVL(lc.quantidade_emergencia, 0) + NVL(lc.quantidade_morto, 0)
                                                                                     ELSE 0
                                                                                   END) quantidade_macho,
                                                                               SUM(CASE
                                                                                     WHEN eg.sexo = 'F' THEN
                                                                                       NVL(lc.quantidade, 0) + NVL(lc.quantidade_rejeitado, 0) +
                                                                                       NVL(lc.quantidade_emergencia, 0) + NVL(lc.quantidade_morto, 0)
                                                                                     ELSE 0
                                                                                   END) quantidade_femea
                                                                          FROM navro_pec.lote_abate l,
                                                                               navro_pec.lote_abate_curral lc,
                                                                               navro_pec.item_recebimento_gado ir,
                                                                               navro_pec.recebimento_gado r,
                                                                               navro_pec.ordem_compra_gado oc,
                                                                               navro_pec.gta g,
                                                                               navro_pec.especie_gado eg
                                                                         WHERE lc.id_lote_abate = l.id_lote_abate
                                                                           AND ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
                                                                           AND r.id_recebimento_gado = ir.id_recebimento_gado
                                                                           AND oc.id_ordem_compra_gado = r.id_ordem_compra_gado
                                                                           AND g.id_recebimento_gado = r.id_recebimento_gado
                                                                           AND eg.id_especie_gado = ir.id_especie_gado
                                                                           AND oc.id_linha_producao = :ID_LINHA_PRODUCAO
                                                                           AND lc.situacao = 'C'
                                                                           AND l.data = TRUNC(CAST(:DATA_ABATE AS DATE))
                                                                         GROUP BY l.id_lote_abate, g.id_gta, g.numero_gta, g.serie,
                                                                                  r.placa_caminhao, r.uf_placa) AG,
                                                                       navro_pec.propriedade_rural PR,
                                                                       navro_fin.cep CEP,
                                                                       navro_fin.cidade CI
                                                                 WHERE PR.id_propriedade_rural = AG.id_propriedade_rural
                                                                   AND CEP.cep = PR.cep
                                                                   AND CI.id_cidade = CEP.codigo_cidade) RECEBIMENTO
                                                         WHERE A.ID_ENTIDADE(+) = O.ID_ENTIDADE_ACESSOR
                                                           AND RECEBIMENTO.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                                           AND L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                                                           AND L.DATA = TRUNC(CAST(:DATA_ABATE AS DATE))
                                                           AND O.ID_LINHA_PRODUCAO = LI.ID_LINHA_PRODUCAO
                                                           AND LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                                           AND O.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                                           AND DA.CLASSIFICACAO_RASTREABILIDADE IS NOT NULL
                                                           AND NOT EXISTS (SELECT 1
                                                                             FROM navro_pec.dia DX
                                                                            WHERE DX.id_gta = RECEBIMENTO.ID_GTA)
                                                           AND DA.ID_DESTINO_ABATE =
                                                               NAVRO_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(
                                                                 RECEBIMENTO.ID_GTA, 0, L.ID_LOTE_ABATE)) B
                                                 GROUP BY B.ID_LOTE_ABATE, B.CODIGO_EMPRESA, B.EMPRESA, B.LOCALIZACAO, B.SIF,
                                                          B.SEQUENCIA, B.DATA, B.ID_ORDEM_COMPRA_GADO, B.LINHA_PRODUCAO,
                                                          B.PECUARISTA, B.PROPRIEDADE, B.CIDADE, B.ID_PROPRIEDADE_RURAL,
                                                          B.ID_DESTINO_ABATE, B.SIGLA, B.PRIORIDADE, B.QTDE_MOTIVO_NC,
                                                          B.DATA_CHEGADA, B.DESTINO_ABATE, B.NUMERO_GTA, B.PLACA_CAMINHAO) C
                                         GROUP BY C.ID_LOTE_ABATE, C.CODIGO_EMPRESA, C.EMPRESA, C.LOCALIZACAO, C.SIF,
                                                  C.SEQUENCIA, C.DATA, C.ID_ORDEM_COMPRA_GADO, C.LINHA_PRODUCAO,
                                                  C.PECUARISTA, C.PROPRIEDADE, C.ID_PROPRIEDADE_RURAL, C.CIDADE, C.SIGLA,
                                                  C.ID_DESTINO_ABATE, C.PRIORIDADE, C.DESTINO_ABATE, C.NUMERO_GTA,
                                                  C.PLACA_CAMINHAO) D
                                 WHERE NVL(D.QUANTIDADE_BOI, 0) > 0
                                    OR NVL(D.QUANTIDADE_VACA, 0) > 0
                                 GROUP BY D.CODIGO_EMPRESA, D.EMPRESA, D.LOCALIZACAO, D.SIF, D.LINHA_PRODUCAO,
                                          D.SEQUENCIA, D.PECUARISTA, D.PROPRIEDADE, D.CIDADE, D.GTA, D.CURRAL,
                                          D.PRIORIDADE, D.SIGLA, D.QTDE_MOTIVO_NC, D.DATA_CHEGADA,
                                          D.PLACA_CAMINHAO) E) F) M) G
 ORDER BY G.ordem_sequencia, G.ordem_data_chegada, G.SEQUENCIA_QUEBRA, G.INDICE_SEQUENCIA
