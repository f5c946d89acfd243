#include <QTest>
class SessionTest : public QObject
{
    Q_OBJECT private slots : void placeholder() { QVERIFY(true); }
};
QTEST_GUILESS_MAIN(SessionTest)
#include "SessionTest.moc"
