-- Destination legend: the totals that Q_InsereLegendas wrote under key 4, per destination.
-- Destinations without priority stay out of the legend; those of one priority come by
-- abbreviation, then description. An empty abbreviation is NULL, as Oracle reads it, and matches
-- nothing. No parameters.
SELECT da.prioridade AS "PRIORIDADE",
       da.sigla AS "SIGLA",
       nullif(da.descricao, '') AS "DESCRICAO",
       sum(cl.numero) AS "QTDE"
  FROM navro_pec.destino_abate da
  JOIN navro.clausula_in cl ON cl.caracter = nullif(da.sigla, '')
 WHERE cl.chave = 4
   AND da.prioridade IS NOT NULL
 GROUP BY da.prioridade, da.sigla, nullif(da.descricao, '')
 ORDER BY da.prioridade, da.sigla, nullif(da.descricao, '')
