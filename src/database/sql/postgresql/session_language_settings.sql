SELECT navro.set_nls_parameters()
