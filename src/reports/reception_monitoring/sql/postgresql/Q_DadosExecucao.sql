-- The line of a run as the report rows name it (LINHA_PRODUCAO) and the session user as they
-- print it (USUARIO), for the properties of a report file when the day has no rows to tell them.
-- Bind ID_LINHA_PRODUCAO as a floating-point number. Always one row; a line that does not exist
-- gives a null line. The login user, as Oracle USER gives it: session_user, which a role set
-- after the login does not change.
SELECT (SELECT concat(li.id_linha_producao, ' - ', li.descricao)
          FROM navro_pcp.linha_producao li
         WHERE li.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)) AS "LINHA_PRODUCAO",
       nullif(trim(CAST(session_user AS text)), '') AS "USUARIO"
