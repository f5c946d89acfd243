#include "database/U_Global_Library.h"

#include "database/NotificationLog.h"
#include "database/Session.h"

TGlobal_Library *Global_Library = nullptr;

TGlobal_Library::TGlobal_Library(QObject *parent)
    : QObject(parent), DBXConnection(new database::Connection(this))
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection->setObjectName(QStringLiteral("DBXConnection"));
    DBXConnection->afterConnect = [this](database::Connection &c) { DBXConnectionAfterConnect(c); };
}

TGlobal_Library::~TGlobal_Library()
{
    DBXConnection->close();
}

void TGlobal_Library::DBXConnectionAfterConnect(database::Connection &connection)
{
    database::setUpSession(connection);
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    database::setCurrentCompany(*DBXConnection, codigo_empresa);
    DBXConnection->chooseCompany(codigo_empresa);
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    database::NotificationLog().save(msg, Nome);
}
