#include "controls/DateEdit.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// The box with its beeps counted instead of sounded.
class CountingDateEdit : public controls::DateEdit
{
public:
    using controls::DateEdit::DateEdit;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// Types a key script into the widget: arrows, Backspace and Escape by their signs, every other
// character by its own key.
void type(QWidget *widget, const QString &script)
{
    for (const QChar c : script) {
        switch (c.unicode()) {
        case u'↑':
            QTest::keyClick(widget, Qt::Key_Up);
            break;
        case u'↓':
            QTest::keyClick(widget, Qt::Key_Down);
            break;
        case u'←':
            QTest::keyClick(widget, Qt::Key_Left);
            break;
        case u'→':
            QTest::keyClick(widget, Qt::Key_Right);
            break;
        case u'⌫':
            QTest::keyClick(widget, Qt::Key_Backspace);
            break;
        case u'⎋':
            QTest::keyClick(widget, Qt::Key_Escape);
            break;
        default:
            QTest::keyClick(widget, c.toLatin1());
            break;
        }
    }
}

// A point on the left half of the character at index of the box's text, or past the text's end.
QPoint characterPoint(QLineEdit &edit, int index)
{
    const int y = edit.height() / 2;
    for (int x = 1; x < edit.width(); ++x) {
        if (edit.cursorPositionAt({x, y}) > index)
            return {x - 1, y};
    }
    return {edit.width() - 2, y};
}

const QDate before(2026, 12, 17);

} // namespace

// The date box: a whole date typed after entering it (click, Tab, select-all), Qt's own editing
// of a selected part, and typing that is no date, kept and refused.
class DateEditTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_previous = nullptr;
    CountingDateEdit *m_box = nullptr;
    QLineEdit *m_next = nullptr;

    // The text box inside the spin box, which the mouse reaches.
    QLineEdit *edit() const { return m_box->findChild<QLineEdit *>(); }

    // How the user comes to type: "tab", "backtab", "click" or "double-click" on the character at
    // index, "select all" (a click, then Ctrl+A).
    void enter(const QString &how, int at)
    {
        if (how == QLatin1String("tab")) {
            m_previous->setFocus();
            QTest::keyClick(m_previous, Qt::Key_Tab);
        } else if (how == QLatin1String("backtab")) {
            m_next->setFocus();
            QTest::keyClick(m_next, Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (how == QLatin1String("click")) {
            QTest::mouseClick(edit(), Qt::LeftButton, {}, characterPoint(*edit(), at));
        } else if (how == QLatin1String("double-click")) {
            QTest::mouseDClick(edit(), Qt::LeftButton, {}, characterPoint(*edit(), at));
        } else if (how == QLatin1String("select all")) {
            QTest::mouseClick(edit(), Qt::LeftButton, {}, characterPoint(*edit(), at));
            QTest::keyClick(m_box, Qt::Key_A, Qt::ControlModifier);
        } else {
            QFAIL(qPrintable(how));
        }
        QVERIFY(m_box->hasFocus());
    }

    QString refusal()
    {
        try {
            m_box->checkedDate(QStringLiteral("Data do Abate"));
        } catch (const platform::Error &error) {
            return error.text();
        }
        return {};
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_previous = new QLineEdit(m_window.get());
        m_box = new CountingDateEdit(m_window.get());
        m_box->setCalendarPopup(true);
        m_box->setFixedWidth(140);
        m_next = new QLineEdit(m_window.get());
        layout->addWidget(m_previous);
        layout->addWidget(m_box);
        layout->addWidget(m_next);
        m_box->setDate(before);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_previous->setFocus();
    }
    void cleanup() { m_window.reset(); }

    void typing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");

        const QDate typed(2026, 12, 8);
        // A whole date, however the user came into the box.
        QTest::newRow("click on the day, slashes")
            << "click" << 0 << "08/12/2026" << typed << "08/12/2026" << 0;
        QTest::newRow("click on the year, no slashes")
            << "click" << 8 << "08122026" << typed << "08/12/2026" << 0;
        QTest::newRow("click past the text")
            << "click" << 10 << "08122026" << typed << "08/12/2026" << 0;
        QTest::newRow("select all, slashes")
            << "select all" << 4 << "08/12/2026" << typed << "08/12/2026" << 0;
        QTest::newRow("select all, no slashes")
            << "select all" << 4 << "08122026" << typed << "08/12/2026" << 0;
        QTest::newRow("Tab, slashes") << "tab" << 0 << "08/12/2026" << typed << "08/12/2026" << 0;
        QTest::newRow("Tab, no slashes") << "tab" << 0 << "08122026" << typed << "08/12/2026" << 0;
        QTest::newRow("Shift+Tab, no slashes")
            << "backtab" << 0 << "08122026" << typed << "08/12/2026" << 0;
        QTest::newRow("one-digit day and month")
            << "tab" << 0 << "8/1/2026" << QDate(2026, 1, 8) << "08/01/2026" << 0;
        QTest::newRow("slash after the automatic one")
            << "tab" << 0 << "08/12//2026" << typed << "08/12/2026" << 0;
        QTest::newRow("Backspace corrects")
            << "click" << 2 << "08/13⌫2/2026" << typed << "08/12/2026" << 0;
        QTest::newRow("29 February of a leap year")
            << "tab" << 0 << "29022028" << QDate(2028, 2, 29) << "29/02/2028" << 0;
        // Keys that are no part of a date are refused with a beep.
        QTest::newRow("letter") << "tab" << 0 << "08a122026" << typed << "08/12/2026" << 1;
        QTest::newRow("slash first") << "tab" << 0 << "/08122026" << typed << "08/12/2026" << 1;
        QTest::newRow("letter first") << "click" << 3 << "x08122026" << typed << "08/12/2026" << 0;
        QTest::newRow("fifth digit of the year")
            << "tab" << 0 << "08/12/20269" << typed << "08/12/2026" << 0;
        // No date yet: the typing stays shown, the date stays as it was.
        QTest::newRow("half typed") << "tab" << 0 << "08/1" << before << "08/1" << 0;
        QTest::newRow("day only") << "click" << 3 << "08" << before << "08" << 0;
        QTest::newRow("31 February") << "tab" << 0 << "31/02/2026" << before << "31/02/2026" << 0;
        QTest::newRow("29 February of another year")
            << "tab" << 0 << "29022026" << before << "29/02/2026" << 0;
        QTest::newRow("month 13") << "click" << 0 << "08132026" << before << "08/13/2026" << 0;
        QTest::newRow("day 0") << "tab" << 0 << "00122026" << before << "00/12/2026" << 0;
        QTest::newRow("year 0") << "tab" << 0 << "01010000" << before << "01/01/0000" << 0;
        QTest::newRow("third slash") << "tab" << 0 << "8/1/202/" << before << "8/1/202" << 1;
        // Giving up the typing gives the box its date back.
        QTest::newRow("Escape") << "tab" << 0 << "08/1⎋" << before << "17/12/2026" << 0;
        QTest::newRow("arrow") << "click" << 0 << "08/1←" << before << "17/12/2026" << 0;
        QTest::newRow("Backspace to nothing, Escape")
            << "tab" << 0 << "0⌫⌫⎋" << before << "17/12/2026" << 1;
        // Qt's own editing of one part of the date.
        QTest::newRow("Up on the day after a click")
            << "click" << 0 << "↑" << before.addDays(1) << "18/12/2026" << 0;
        QTest::newRow("Up after Tab steps the day")
            << "tab" << 0 << "↑↑" << before.addDays(2) << "19/12/2026" << 0;
        QTest::newRow("Down on the month after a click")
            << "click" << 4 << "↓" << before.addMonths(-1) << "17/11/2026" << 0;
        QTest::newRow("double-click on the month, then type")
            << "double-click" << 3 << "01" << QDate(2026, 1, 17) << "17/01/2026" << 0;
        QTest::newRow("double-click on the year, then type")
            << "double-click" << 7 << "2025" << QDate(2025, 12, 17) << "17/12/2025" << 0;
        QTest::newRow("double-click on the day, then type")
            << "double-click" << 1 << "09" << QDate(2026, 12, 9) << "09/12/2026" << 0;
    }
    void typing()
    {
        QFETCH(QString, how);
        QFETCH(int, at);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        enter(how, at);
        type(m_box, keys);
        QCOMPARE(edit()->text(), shown);
        QCOMPARE(m_box->date(), date);
        QCOMPARE(m_box->beeps, beeps);
        // Only a typing that is no date is kept, and the box holds it after the focus leaves.
        const bool kept = shown != m_box->date().toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(m_box->hasTypedText(), kept);
        m_next->setFocus(Qt::TabFocusReason);
        QCOMPARE(edit()->text(), shown);
        QCOMPARE(m_box->date(), date);
        QCOMPARE(refusal().isEmpty(), !kept);
    }

    // The box is one stop in the tab order, as a masked date box is: Tab and Shift+Tab go on to
    // the next or previous field, not from one part of the date to the next.
    void tabAfterTyping_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("keys");
        QTest::newRow("a date") << "tab"
                                << "08122026";
        QTest::newRow("a half-typed date") << "tab"
                                           << "08/1";
        QTest::newRow("an impossible date") << "tab"
                                            << "31022026";
        QTest::newRow("nothing typed") << "tab"
                                       << "";
        QTest::newRow("Up on the day") << "tab"
                                       << "↑";
        QTest::newRow("in by Shift+Tab, nothing typed") << "backtab"
                                                        << "";
        QTest::newRow("a click on the day, nothing typed") << "click"
                                                           << "";
    }
    void tabAfterTyping()
    {
        QFETCH(QString, how);
        QFETCH(QString, keys);
        for (const bool forward : {true, false}) {
            enter(how, 0);
            type(m_box, keys);
            if (forward)
                QTest::keyClick(m_box, Qt::Key_Tab);
            else
                QTest::keyClick(m_box, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(forward ? m_next : m_previous));
        }
    }

    void refusalNamesTheFieldAndTheForm_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::newRow("half typed") << "08/1"
                                    << "Data incompleta em \"Data do Abate\": \"08/1\". Digite a "
                                       "data no formato dd/mm/aaaa.";
        QTest::newRow("no year") << "0812"
                                 << "Data incompleta em \"Data do Abate\": \"08/12\". Digite a "
                                    "data no formato dd/mm/aaaa.";
        // A whole date that does not exist says why; the form of the date was right.
        QTest::newRow("impossible") << "31/02/2026"
                                    << "Data inválida em \"Data do Abate\": \"31/02/2026\". "
                                       "Fevereiro de 2026 não tem o dia 31.";
        QTest::newRow("29 February of a common year")
            << "29022027"
            << "Data inválida em \"Data do Abate\": \"29/02/2027\". Fevereiro de 2027 não tem o "
               "dia 29.";
        QTest::newRow("31 April") << "31/4/2026"
                                  << "Data inválida em \"Data do Abate\": \"31/4/2026\". Abril "
                                     "de 2026 não tem o dia 31.";
        QTest::newRow("day 0") << "00122026"
                               << "Data inválida em \"Data do Abate\": \"00/12/2026\". Dezembro "
                                  "de 2026 não tem o dia 0.";
        QTest::newRow("month 13") << "08132026"
                                  << "Data inválida em \"Data do Abate\": \"08/13/2026\". Não "
                                     "existe o mês 13.";
        QTest::newRow("month 0") << "08002026"
                                 << "Data inválida em \"Data do Abate\": \"08/00/2026\". Não "
                                    "existe o mês 0.";
        QTest::newRow("year 0") << "01010000"
                                << "Data inválida em \"Data do Abate\": \"01/01/0000\". A data "
                                   "deve estar entre 14/09/1752 e 31/12/9999.";
        QTest::newRow("before the box's first date")
            << "13091752"
            << "Data inválida em \"Data do Abate\": \"13/09/1752\". A data deve estar entre "
               "14/09/1752 e 31/12/9999.";
        QTest::newRow("erased") << "08⌫⌫"
                                << "Data não informada em \"Data do Abate\". Digite a data no "
                                   "formato dd/mm/aaaa.";
    }
    void refusalNamesTheFieldAndTheForm()
    {
        QFETCH(QString, keys);
        QFETCH(QString, message);
        enter(QStringLiteral("tab"), 0);
        type(m_box, keys);
        m_next->setFocus();
        QCOMPARE(refusal(), message);
        // The box takes the focus back with the typing selected: the next date replaces it.
        QCOMPARE(QApplication::focusWidget(), m_box);
        QCOMPARE(edit()->selectedText(), edit()->text());
        type(m_box, QStringLiteral("08122026"));
        QCOMPARE(m_box->date(), QDate(2026, 12, 8));
        QCOMPARE(refusal(), QString());
        QCOMPARE(m_box->checkedDate(QStringLiteral("Data do Abate")), QDate(2026, 12, 8));
    }

    // Back in the box with a typing kept: a click or Tab starts a new date, Backspace and further
    // digits go on with the one typed.
    void comingBackToAKeptTyping_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("Tab, a new date") << "tab"
                                         << "09122026" << QDate(2026, 12, 9);
        QTest::newRow("click, a new date") << "click"
                                           << "09122026" << QDate(2026, 12, 9);
        QTest::newRow("click, Backspace, the rest") << "click"
                                                    << "⌫12/2026" << QDate(2026, 12, 8);
    }
    void comingBackToAKeptTyping()
    {
        QFETCH(QString, how);
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        enter(QStringLiteral("tab"), 0);
        type(m_box, QStringLiteral("08/1"));
        m_next->setFocus();
        QCOMPARE(edit()->text(), QStringLiteral("08/1"));
        enter(how, 10);
        type(m_box, keys);
        QCOMPARE(m_box->date(), date);
        QVERIFY(!m_box->hasTypedText());
    }

    // A date set by the program ends the typing, the same date as before included; hiding and
    // showing the window does not.
    void theProgramsDateEndsTheTyping()
    {
        enter(QStringLiteral("tab"), 0);
        type(m_box, QStringLiteral("08/1"));
        m_next->setFocus();
        m_window->hide();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_box->hasTypedText());
        QCOMPARE(edit()->text(), QStringLiteral("08/1"));
        m_box->setDate(before);
        QVERIFY(!m_box->hasTypedText());
        QCOMPARE(edit()->text(), QStringLiteral("17/12/2026"));
        QCOMPARE(refusal(), QString());
    }
};

QTEST_MAIN(DateEditTest)
#include "DateEditTest.moc"
