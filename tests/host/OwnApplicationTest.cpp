#include "host/Library.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

// In a process without an application object, as a host that is no Qt program: the library's
// own application. Its message loops end when the library's windows close them, never because
// some other window closed while the library's windows, all of the hidden owner window, showed.
class OwnApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase()
    {
        host::Library::instance().LibExit();
        host::Library::instance().unload();
    }

    // A host that runs the application's main loop (report-host show does) with a report window
    // open: an error box shown while no window is active has no parent, like the platform's own
    // file and print dialogs, and closing it must leave the window it came from running.
    void closingAWindowWithoutParentKeepsTheReportWindowsOpen()
    {
        host::Library &library = host::Library::instance();
        QVERIFY(!QApplication::instance());
        library.ensureStarted();
        QVERIFY(QApplication::instance());

        QDialog reportWindow(library.ownerWindow());
        bool runningAfterTheClose = false;
        QTimer::singleShot(0, &reportWindow, [&] {
            auto *box = new QWidget;
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
            QTimer::singleShot(20, box, &QWidget::close);
            QTimer::singleShot(300, &reportWindow, [&] {
                runningAfterTheClose = true;
                reportWindow.accept();
            });
            reportWindow.exec();
            QApplication::exit(7);
        });
        QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 7);
        QVERIFY(runningAfterTheClose);
    }

    // The library's own application speaks Portuguese in Qt's own windows too: the file dialog's
    // "Look in:", the standard buttons, the print dialog.
    void qtsOwnTextsInPortuguese()
    {
        host::Library::instance().ensureStarted();
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("Procurar em:"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"),
                 QStringLiteral("Imprimir para arquivo (PDF)"));
    }
};

QTEST_APPLESS_MAIN(OwnApplicationTest)
#include "OwnApplicationTest.moc"
