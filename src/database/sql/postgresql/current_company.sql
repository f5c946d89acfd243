SELECT pkg_navro.get_empresa() AS "Empresa"
