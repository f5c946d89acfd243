-- Destination legend: the totals that Q_InsereLegendas wrote under key 4, per destination.
-- Destinations without priority stay out of the legend; those of one priority come by
-- abbreviation, then description. No parameters.
SELECT DA.PRIORIDADE,
       DA.SIGLA,
       DA.DESCRICAO,
       SUM(CL.NUMERO) QTDE
  FROM NAVRO_PEC.DESTINO_ABATE DA,
       NAVRO.CLAUSULA_IN CL
 WHERE CL.CARACTER = DA.SIGLA
   AND CL.CHAVE = 4
   AND DA.PRIORIDADE IS NOT NULL
 GROUP BY DA.PRIORIDADE, DA.SIGLA, DA.DESCRICAO
 ORDER BY DA.PRIORIDADE, DA.SIGLA, DA.DESCRICAO
