#include "controls/DateEdit.h"
#include "reports/reception_monitoring/U_RMonitoramentoDiarioRastreabilidadeV8.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTest>
#include <QToolButton>

// The date box's calendar names months and days in Portuguese on a system set to another
// language, as every other text of the form.
class FormLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void calendarNamesInPortuguese_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("month");
        QTest::newRow("December") << QDate(2026, 12, 8) << "dezembro";
        QTest::newRow("February") << QDate(2026, 2, 1) << "fevereiro";
    }
    void calendarNamesInPortuguese()
    {
        QFETCH(QDate, date);
        QFETCH(QString, month);
        TF_RMonitoramentoDiarioRastreabilidadeV8 form;
        form.cxDateEditDataAbate->setDate(date);
        QCalendarWidget *calendar = form.cxDateEditDataAbate->calendarWidget();
        QVERIFY(calendar);
        calendar->setSelectedDate(date);
        const auto *monthButton = calendar->findChild<QToolButton *>("qt_calendar_monthbutton");
        QVERIFY(monthButton);
        QCOMPARE(monthButton->text(), month);
        QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("seg."));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
    }
};

QTEST_MAIN(FormLanguageTest)
#include "FormLanguageTest.moc"
