SET ROLE ${role} IDENTIFIED BY "${password}"
