SELECT navro.set_role(:role, :password)
