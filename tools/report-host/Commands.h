#pragma once

#include <QStringList>

namespace reporthost {

QString usage();

// Runs one sub-command; returns the process exit code. Errors are thrown.
int run(const QString &command, const QStringList &arguments);

// The value following a "--name" option, or an empty text when it is absent.
QString option(const QStringList &arguments, const QString &name);

} // namespace reporthost
