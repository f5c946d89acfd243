-- The view holds only this session's rows, as Oracle's temporary table does.
DELETE FROM navro.clausula_in WHERE chave = :Chave
