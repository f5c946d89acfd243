#include "host/QtTranslation.h"
#include "host/Library.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>

namespace {

QString lookIn()
{
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

// Takes every catalogue out of the application again.
void removeCatalogues()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        const std::unique_ptr<QTranslator> removed(translator);
}

} // namespace

// Qt's own texts in Brazilian Portuguese, in a process whose application object is the host's
// (this test program's): the library leaves that one alone; the catalogue, where it is taken from.
class QtTranslationTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void cleanupTestCase()
    {
        host::Library::instance().LibExit();
        host::Library::instance().unload();
    }

    void hostsOwnApplicationKeepsItsLanguage()
    {
        host::Library::instance().ensureStarted();
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
    }

    // Beside the library file first (the Windows build ships the catalogue there), then Qt's own
    // folder.
    void cataloguesAreLookedForBesideTheLibraryFirst()
    {
        const QStringList folders = host::qtTranslationFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(QDir::cleanPath(folders[0]),
                 QFileInfo(platform::libraryPath()).absoluteDir().filePath("translations"));
        QCOMPARE(folders[1], QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }

    void firstFolderWithTheCatalogueCounts_data()
    {
        // A folder holding Qt's German catalogue under the Portuguese name tells which was read.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("marked")));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("empty")));
        const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QVERIFY2(QFile::exists(qt + QStringLiteral("/qtbase_pt_BR.qm")),
                 "Qt's catalogues are missing: scripts/install-deps installs them");
        QVERIFY(QFile::copy(qt + QStringLiteral("/qtbase_de.qm"),
                            m_dir.filePath(QStringLiteral("marked/qtbase_pt_BR.qm"))));
        const QString marked = m_dir.filePath(QStringLiteral("marked"));
        const QString empty = m_dir.filePath(QStringLiteral("empty"));
        const QString absent = m_dir.filePath(QStringLiteral("absent"));

        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("text");
        QTest::newRow("beside the library, before Qt's")
            << QStringList{marked, qt} << true << "Suchen in:";
        QTest::newRow("none beside the library: Qt's")
            << QStringList{empty, qt} << true << "Procurar em:";
        QTest::newRow("no such folder beside the library: Qt's")
            << QStringList{absent, qt} << true << "Procurar em:";
        QTest::newRow("no catalogue anywhere: English, no error")
            << QStringList{absent, empty} << false << "Look in:";
    }
    void firstFolderWithTheCatalogueCounts()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, loaded);
        QFETCH(QString, text);
        QCOMPARE(host::installQtTranslation(*qApp, folders), loaded);
        const QString translated = lookIn();
        removeCatalogues();
        QCOMPARE(translated, text);
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "QtTranslationTest.moc"
