SELECT pkg_navro.set_empresa(:empresa)
