-- The core of the plant stand-in: the session's company context, the application role's
-- password check, the scratch clause table, the company and report-parameter tables.
-- Loaded by scripts/plant-db into a fresh database, as the superuser, with the psql variables
-- app_user and role_password set. Every object belongs to navro_owner.

CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public;

REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO PUBLIC;

CREATE SCHEMA navro AUTHORIZATION navro_owner;
CREATE SCHEMA pkg_navro AUTHORIZATION navro_owner;
CREATE SCHEMA navro_fis AUTHORIZATION navro_owner;
CREATE SCHEMA navro_pec AUTHORIZATION navro_owner;
CREATE SCHEMA navro_pcp AUTHORIZATION navro_owner;
CREATE SCHEMA navro_ven AUTHORIZATION navro_owner;
CREATE SCHEMA navro_fin AUTHORIZATION navro_owner;

SET ROLE navro_owner;

-- Application role password, stored hashed; only its owner reads it.
CREATE TABLE navro.papel_senha (
    papel name PRIMARY KEY,
    hash  text NOT NULL
);
INSERT INTO navro.papel_senha (papel, hash)
VALUES ('navro_user', public.crypt(:'role_password', public.gen_salt('bf', 6)));

CREATE FUNCTION navro.verifica_senha_papel(p_papel text, p_senha text) RETURNS boolean
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public
AS $$
    SELECT EXISTS (SELECT 1 FROM navro.papel_senha
                    WHERE papel = lower(p_papel) AND hash = public.crypt(p_senha, hash))
$$;

-- SET ROLE ... IDENTIFIED BY: checks the password, then enables the role for the session.
CREATE FUNCTION navro.set_role(p_papel text, p_senha text) RETURNS void
    LANGUAGE plpgsql SET search_path = pg_catalog
AS $$
BEGIN
    IF p_papel IS NULL OR p_senha IS NULL OR NOT navro.verifica_senha_papel(p_papel, p_senha) THEN
        RAISE EXCEPTION 'ORA-01979: senha ausente ou inválida para o papel %', upper(p_papel)
            USING ERRCODE = '28P01';
    END IF;
    PERFORM set_config('role', lower(p_papel), false);
END
$$;

-- The session's language and format settings, as the plant's procedure sets them.
CREATE FUNCTION navro.set_nls_parameters() RETURNS void
    LANGUAGE plpgsql SET search_path = pg_catalog
AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END
$$;

-- Current company of the session: kept in a session setting, gone with the session.
CREATE FUNCTION pkg_navro.set_empresa(p_codigo numeric) RETURNS void
    LANGUAGE sql SET search_path = pg_catalog
AS $$ SELECT set_config('navro.empresa', coalesce(p_codigo::text, ''), false); $$;

CREATE FUNCTION pkg_navro.get_empresa() RETURNS numeric
    LANGUAGE sql STABLE SET search_path = pg_catalog
AS $$ SELECT nullif(current_setting('navro.empresa', true), '')::numeric; $$;

CREATE TABLE navro_fis.empresa (
    codigo_empresa numeric(10) PRIMARY KEY,
    razao_social   varchar(100) NOT NULL CHECK (razao_social <> ''),
    nome_fantasia  varchar(60) CHECK (nome_fantasia <> ''),
    logotipo       bytea
);

CREATE TABLE navro_pec.parametros (
    codigo_empresa          numeric(10) PRIMARY KEY REFERENCES navro_fis.empresa,
    data_emissao_relatorio  numeric(1) CHECK (data_emissao_relatorio IN (0, 1))
);

-- Which companies each login may work with.
CREATE TABLE navro.usuario_empresa (
    usuario        name NOT NULL,
    codigo_empresa numeric(10) NOT NULL REFERENCES navro_fis.empresa,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the connected login may work with the company (Oracle's USER is the login, not the
-- enabled role: session_user). The permission list is the owner's: the application role asks,
-- it does not read the list.
CREATE FUNCTION navro.permissao_empresa(p_codigo numeric) RETURNS numeric
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog
AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM navro.usuario_empresa
                              WHERE usuario = session_user AND codigo_empresa = p_codigo)
                THEN 1 ELSE 0 END::numeric
$$;

-- Scratch clause rows. Like an Oracle global temporary table, each session sees and deletes only
-- the rows it wrote, so two workstations running a report at once never touch each other's
-- rows. The view is what statements use; the session key comes from the base table's default.
-- pg_stat_activity hides a session's start from the role the session has switched to, so the
-- key is read with the rights of the owner, who may read every session's statistics.
CREATE FUNCTION navro.sessao_atual() RETURNS text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog
AS $$
    SELECT pid::text || '@' || to_char(backend_start, 'YYYYMMDDHH24MISSUS')
      FROM pg_stat_activity WHERE pid = pg_backend_pid()
$$;

CREATE TABLE navro.clausula_in_sessao (
    sessao   text NOT NULL DEFAULT navro.sessao_atual(),
    chave    integer NOT NULL,
    caracter varchar(4000) CHECK (caracter <> ''),
    numero   numeric
);
CREATE INDEX clausula_in_sessao_chave ON navro.clausula_in_sessao (sessao, chave);

CREATE VIEW navro.clausula_in AS
    SELECT chave, caracter, numero FROM navro.clausula_in_sessao
     WHERE sessao = navro.sessao_atual();

RESET ROLE;

-- Grants: the login reaches only the role check; everything else goes through navro_user.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA navro, pkg_navro FROM PUBLIC;
GRANT USAGE ON SCHEMA navro TO :"app_user";
GRANT EXECUTE ON FUNCTION navro.set_role(text, text) TO :"app_user";
GRANT EXECUTE ON FUNCTION navro.verifica_senha_papel(text, text) TO :"app_user";
GRANT USAGE ON SCHEMA navro, pkg_navro, navro_fis, navro_pec, navro_pcp, navro_ven, navro_fin
    TO navro_user;
GRANT EXECUTE ON FUNCTION navro.set_nls_parameters(), pkg_navro.set_empresa(numeric),
    pkg_navro.get_empresa(), navro.permissao_empresa(numeric), navro.sessao_atual() TO navro_user;
GRANT SELECT ON navro_fis.empresa, navro_pec.parametros TO navro_user;
GRANT SELECT, INSERT, DELETE ON navro.clausula_in TO navro_user;
