-- The line of a run as the report rows name it (LINHA_PRODUCAO) and the session user as they
-- print it (USUARIO), for the properties of a report file when the day has no rows to tell them.
-- Bind ID_LINHA_PRODUCAO as a floating-point number. Always one row; a line that does not exist
-- gives a null line.
SELECT (SELECT LI.ID_LINHA_PRODUCAO || ' - ' || LI.DESCRICAO
          FROM NAVRO_PCP.LINHA_PRODUCAO LI
         WHERE LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO) LINHA_PRODUCAO,
       TRIM(USER) USUARIO
  FROM DUAL
