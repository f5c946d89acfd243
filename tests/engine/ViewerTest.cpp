#include <QTest>
class ViewerTest : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
