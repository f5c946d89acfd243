#include "CountingNumEdit.h"
#include "controls/NumEdit.h"
#include "forms/C_Global_Form7.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// Counts the key presses that reach a control.
class KeyCounter : public QObject
{
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        return false;
    }
};

// A window of the kind derived forms build: fields below the tool-bar strip, one of them not a
// tab stop, one disabled, a numeric box and a grid last.
class EntryForm : public TCF_Global_Form7
{
public:
    EntryForm()
    {
        First = addField(QStringLiteral("First"), 60);
        NotTabStop = addField(QStringLiteral("NotTabStop"), 90);
        NotTabStop->setFocusPolicy(Qt::ClickFocus);
        Disabled = addField(QStringLiteral("Disabled"), 120);
        Disabled->setEnabled(false);
        Amount = new CountingNumEdit(this);
        Amount->setObjectName(QStringLiteral("Amount"));
        Amount->setGeometry(111, 150, 100, 21);
        Grid = new QTableView(this);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setGeometry(111, 180, 300, 120);
        Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Model.setRowCount(3);
        Model.setColumnCount(3);
        Grid->setModel(&Model);
        new QLabel(QStringLiteral("Rótulo"), this);
    }

    QLineEdit *addField(const QString &name, int top)
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(111, top, 200, 21);
        return edit;
    }

    QLineEdit *First;
    QLineEdit *NotTabStop;
    QLineEdit *Disabled;
    CountingNumEdit *Amount;
    QTableView *Grid;
    QStandardItemModel Model;
};

} // namespace

class GlobalFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frame();
    void enterMovesToNextTabStop_data();
    void enterMovesToNextTabStop();
    void enterInGridMovesColumn_data();
    void enterInGridMovesColumn();
    void otherKeysPass_data();
    void otherKeysPass();

private:
    std::unique_ptr<EntryForm> m_form;
};

void GlobalFormTest::init()
{
    m_form = std::make_unique<EntryForm>();
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void GlobalFormTest::cleanup()
{
    m_form.reset();
}

void GlobalFormTest::frame()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(m_form->size(), QSize(615, 335));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QCOMPARE(m_form->Panel_ToolBar->geometry(), QRect(0, 0, 615, 37));
    QCOMPARE(m_form->ToolBar1->geometry().top(), 5);
    QCOMPARE(m_form->ToolBar1->height(), 30);
    QCOMPARE(m_form->Bevel_Panel->geometry().bottom(), 36);
    const QImage strip = m_form->Panel_ToolBar->grab().toImage();
    QCOMPARE(QColor(strip.pixel(300, 2)), QColor(Qt::white));
    QCOMPARE(QColor(strip.pixel(300, 20)), QColor(Qt::white));
}

void GlobalFormTest::enterMovesToNextTabStop_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("gridIsTabStop");

    QTest::newRow("skips what is no tab stop or disabled")
        << "First" << int(Qt::Key_Return) << "Amount" << true;
    QTest::newRow("keypad enter") << "First" << int(Qt::Key_Enter) << "Amount" << true;
    QTest::newRow("from a control that is no tab stop")
        << "NotTabStop" << int(Qt::Key_Return) << "Amount" << true;
    QTest::newRow("numeric box never sees the enter")
        << "Amount" << int(Qt::Key_Return) << "Grid" << true;
    QTest::newRow("last control wraps to the first")
        << "Amount" << int(Qt::Key_Return) << "First" << false;
}

void GlobalFormTest::enterMovesToNextTabStop()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(bool, gridIsTabStop);

    if (!gridIsTabStop)
        m_form->Grid->setFocusPolicy(Qt::NoFocus);
    auto *start = m_form->findChild<QWidget *>(from);
    start->setFocus();
    KeyCounter seen;
    start->installEventFilter(&seen);

    QTest::keyClick(start, static_cast<Qt::Key>(key));

    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QVERIFY(seen.keys.isEmpty());
    QCOMPARE(m_form->Amount->beeps, 0);
}

void GlobalFormTest::enterInGridMovesColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expectedColumn");
    QTest::addColumn<bool>("editing"); // a cell being edited, 7 typed into it

    QTest::newRow("first column") << 0 << 1 << false;
    QTest::newRow("middle column") << 1 << 2 << false;
    QTest::newRow("last column wraps") << 2 << 0 << false;
    // The cell's editor has the focus, but the grid is still the control in use: the edit is
    // committed and the grid, focused again, stands on the next column.
    QTest::newRow("editing the first column") << 0 << 1 << true;
    QTest::newRow("editing the last column") << 2 << 0 << true;
}

void GlobalFormTest::enterInGridMovesColumn()
{
    QFETCH(int, column);
    QFETCH(int, expectedColumn);
    QFETCH(bool, editing);

    QTableView *grid = m_form->Grid;
    const QModelIndex cell = m_form->Model.index(1, column);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QWidget *typedInto = grid;
    if (editing) {
        grid->edit(cell);
        typedInto = QApplication::focusWidget();
        QVERIFY(typedInto != grid && grid->isAncestorOf(typedInto));
        QTest::keyClick(typedInto, Qt::Key_7);
    }
    // The grid still gets the Enter: it reports the cell it now stands on as activated.
    QSignalSpy activated(grid, &QAbstractItemView::activated);

    QTest::keyClick(typedInto, Qt::Key_Return);

    QCOMPARE(grid->currentIndex(), m_form->Model.index(1, expectedColumn));
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toModelIndex(), m_form->Model.index(1, expectedColumn));
    if (editing)
        QCOMPARE(cell.data().toString(), QStringLiteral("7"));
}

void GlobalFormTest::otherKeysPass_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier);
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("ctrl+enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
}

void GlobalFormTest::otherKeysPass()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    m_form->First->setFocus();
    KeyCounter seen;
    m_form->First->installEventFilter(&seen);

    QTest::keyClick(m_form->First, static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));

    QVERIFY(seen.keys.contains(key));
    QVERIFY(m_form->isVisible());
}

QTEST_MAIN(GlobalFormTest)
#include "GlobalFormTest.moc"
