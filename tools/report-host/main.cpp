// report-host: drives the report library in-process, as a host would, from the command line.
//
//   report-host --help | -h | help          print the usage; an unknown command prints it on
//                                           standard error and exits with 2
//   report-host connect --connection FILE   connect with a host's connection text and print the
//                                           session's current company and the server time
//   report-host export --connection FILE --line ID --date YYYY-MM-DD [--gta serie|faixa]
//                      [--order lote|chegada] [--csv FILE] [--xlsx FILE]
//                                           run the report's statements as the form does and
//                                           write its rows and its two legends
//                      [--pdf FILE] [--pdfa FILE] [--observation TEXT]
//                                           and the whole report as a PDF and as a PDF/A-1b
//                                           archive, without a window;
//                                           every file is written whole or not at all, and on
//                                           a terminal standard error shows how far it got
//   report-host show --connection FILE [--modal | --non-modal]
//                                           open the report form as a host does (needs a display)
//   report-host lookup --connection FILE --sql TEXT [--multi]
//                                           open a lookup dialog over the statement and print the
//                                           chosen value; with --multi the multi-select dialog,
//                                           whose statement starts with the check column SEL,
//                                           and the values of the column after it, one a line
#include "Commands.h"

#include "platform/ErrorHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream err(stderr);
    if (arguments.isEmpty()) {
        err << reporthost::usage();
        return 2;
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        QTextStream(stdout) << reporthost::usage();
        return 0;
    }
    // Only "show" and "lookup" open windows; the other commands run without a display. Windows
    // always has a desktop, and its offscreen platform sees none of the system's fonts (it reads
    // Qt's own font folder only), so there the normal platform serves every command.
#ifndef _WIN32
    const bool opensWindows =
        command == QLatin1String("show") || command == QLatin1String("lookup");
    if (!opensWindows && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            // Qt wants a private runtime folder even without a display.
            const QString runtime =
                QDir::temp().filePath(QStringLiteral("report-host-runtime-%1").arg(getuid()));
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
    }
#endif
    try {
        return reporthost::run(command, arguments);
    } catch (const reporthost::UsageError &error) {
        err << "report-host: " << error.text() << '\n' << reporthost::usage();
        return 2;
    } catch (...) {
        err << "report-host: " << platform::errorText(std::current_exception()) << '\n';
        return 1;
    }
}
