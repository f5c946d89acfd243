SELECT logotipo AS "LOGOTIPO" FROM navro_fis.empresa
 WHERE codigo_empresa = pkg_navro.get_empresa()
