/*
 * Checks what a report form inherits from TCF_Print_Form7 by pressing the buttons and menu items
 * of a small subclass and looking at what its handler saw. Each test row gets a new form from
 * init(), which also diverts error texts into m_messages; cleanup() undoes both. A press travels
 * through the base class to the overridden handler, which logs the run and then calls the hook
 * "during". Tests use that hook to hold a run open or to make it throw. Where a test enters a
 * blocking loop, it first queues a zero timer that acts from inside that loop.
 */
#include "controls/NumEdit.h"
#include "forms/C_Print_Form7.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A report form as the product builds them: its own fields and one run for both buttons.
class ReportForm : public TCF_Print_Form7
{
public:
    ReportForm()
    {
        setWindowTitle(QStringLiteral("R99 - Relatório de Teste"));
        setClientSize(554, 200);
        Observacao = new QLineEdit(this);
        Observacao->setObjectName(QStringLiteral("Observacao"));
        Observacao->setGeometry(111, 84, 353, 21);
        Pagina = new TNumEdit(this);
        Pagina->setObjectName(QStringLiteral("Pagina"));
        Pagina->setGeometry(111, 110, 80, 21);
        // One handler serves both buttons, so Sender is what tells a Visualiza run from an Imprime
        // run.
        setReportHandler([this](QObject *Sender) { B_VisualizaClick(Sender); });
    }

    // What one run saw when it started.
    struct Run
    {
        QObject *sender;
        QWidget *focus;
        QString observacao;
    };
    // The entry is added before the hook runs, so a run that throws or blocks is counted too.
    QList<Run> runs;
    // Optional body of a run; while it is empty, a run ends as soon as it is recorded.
    std::function<void(QObject *)> during;

    void B_VisualizaClick(QObject *Sender) override
    {
        TCF_Print_Form7::B_VisualizaClick(Sender);
        // The focus is read at the start of the run, to catch what the form did to it before
        // calling the handler.
        runs.append({Sender, focusWidget(), Observacao->text()});
        if (during)
            during(Sender);
    }

    QLineEdit *Observacao;
    TNumEdit *Pagina;
};

// Presses a button the way the user or the code can.
enum class Press
{
    Mouse,
    Accelerator,
    MenuItem,
    Programmatic
};

// When this returns, the click has been delivered, so callers can check the recorded runs at once.
// Three of the ways click synchronously; the accelerator has to wait in the event loop.
void press(ReportForm &form, QToolButton *button, Press how)
{
    switch (how) {
    case Press::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Press::Accelerator: {
        // The accelerator of a button animates the press; the click follows a moment later.
        QSignalSpy clicked(button, &QToolButton::clicked);
        // Keys go where the user's typing would go. The form itself is the target when no widget
        // has the focus, which is the state a run leaves behind.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(target, button == form.B_Visualiza ? Qt::Key_V : Qt::Key_I,
                        Qt::AltModifier);
        // A failed check returns from press() only: the test is marked as failed, but its caller
        // carries on.
        QVERIFY(clicked.wait());
        break;
    }
    case Press::MenuItem:
        (button == form.B_Visualiza ? form.Visualiza1 : form.Imprime1)->trigger();
        break;
    case Press::Programmatic:
        button->click();
        break;
    }
}

} // namespace

// Lets addColumn and QFETCH carry a Press value. The macro specialises a Qt template and so has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Press)

class PrintFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolBar_data();
    void toolBar();
    void popupMenu();
    void handlerGetsThePressedButton_data();
    void handlerGetsThePressedButton();
    void bareLetterTypesIntoTheField();
    void focusIsDroppedAndInputCommitted();
    void secondPressDuringRunIsRefused_data();
    void secondPressDuringRunIsRefused();
    void errorOfRunReachesTheErrorHandler();
    void closing_data();
    void closing();
    void sairEndsTheModalLoop();
    void configureShowsThePrintDialog();
    void baseHandlersDoNothing();
    void screenshot();

private:
    std::unique_ptr<ReportForm> m_form;
    QStringList m_messages;
    platform::ErrorPresenter m_previousPresenter;
};

// Runs before every data row, so no row sees the runs or messages of another. The presenter is
// swapped before the form is built, so that an error during construction is collected as well.
void PrintFormTest::init()
{
    m_messages.clear();
    m_previousPresenter =
        platform::setErrorPresenter([this](const QString &text) { m_messages.append(text); });
    m_form = std::make_unique<ReportForm>();
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    // Focus changes and Alt accelerators depend on an active window; without this wait the key
    // tests would depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->Observacao->setFocus();
}

void PrintFormTest::cleanup()
{
    // The form goes first, while the collecting presenter is still in place for anything its
    // destruction reports.
    m_form.reset();
    platform::setErrorPresenter(m_previousPresenter);
}

void PrintFormTest::toolBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("left");

    // The positions follow from the width of 65: Imprime starts at 5 + 65 = 70, and Sair at 143,
    // which is 8 pixels after Imprime ends at 135.
    QTest::newRow("Visualiza") << "B_Visualiza"
                               << "&Visualiza"
                               << "Exibir o relatório em vídeo" << 5;
    QTest::newRow("Imprime") << "B_Imprime"
                             << "&Imprime"
                             << "Imprimir o relatório" << 70;
    QTest::newRow("Sair") << "B_Sair"
                          << "&Sair"
                          << "Fechar a janela" << 143;
}

void PrintFormTest::toolBar()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, left);

    auto *button = m_form->ToolBar1->findChild<QToolButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->size(), QSize(65, 26));
    // A button that cannot take the focus does not move it when clicked, so the missing focus seen
    // by a run is the form's own doing.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(button->font().bold());
    // Laid out one after the other as the window always showed them; a style may add a margin.
    QVERIFY2(qAbs(button->x() - left) <= 4, qPrintable(QString::number(button->x())));
}

void PrintFormTest::popupMenu()
{
    const QList<QAction *> items = m_form->Print_PopupMenu->actions();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], m_form->Visualiza1);
    QCOMPARE(m_form->Visualiza1->text(), QStringLiteral("&Visualiza"));
    QCOMPARE(m_form->Visualiza1->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(m_form->Imprime1->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(m_form->Sair1->text(), QStringLiteral("&Sair"));
    QCOMPARE(m_form->Sair1->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
    QVERIFY(m_form->PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange));

    // Not attached to the window: its shortcuts do nothing there.
    QTest::keyClick(m_form->Observacao, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(m_form->Observacao, Qt::Key_F4, Qt::ControlModifier);
    // An empty list covers Ctrl+I, and the form still being visible covers Ctrl+F4.
    QVERIFY(m_form->runs.isEmpty());
    QVERIFY(m_form->isVisible());
}

// Each guarded button by each way of pressing it.
static void addButtonPressRows()
{
    QTest::addColumn<bool>("visualiza");
    QTest::addColumn<Press>("how");

    // Two buttons by four ways give eight rows, shared by the handler test and the second-press
    // test.
    for (const bool visualiza : {true, false}) {
        const char *button = visualiza ? "Visualiza" : "Imprime";
        QTest::addRow("%s by mouse", button) << visualiza << Press::Mouse;
        QTest::addRow("%s by accelerator", button) << visualiza << Press::Accelerator;
        QTest::addRow("%s by menu item", button) << visualiza << Press::MenuItem;
        QTest::addRow("%s by code", button) << visualiza << Press::Programmatic;
    }
}

void PrintFormTest::handlerGetsThePressedButton_data()
{
    addButtonPressRows();
}

void PrintFormTest::handlerGetsThePressedButton()
{
    QFETCH(bool, visualiza);
    QFETCH(Press, how);

    QToolButton *button = visualiza ? m_form->B_Visualiza : m_form->B_Imprime;
    press(*m_form, button, how);

    QCOMPARE(m_form->runs.size(), 1);
    // This holds for the menu rows too: the handler gets the button, not the triggered QAction.
    QCOMPARE(m_form->runs[0].sender, button);
    QVERIFY(m_messages.isEmpty());
}

void PrintFormTest::bareLetterTypesIntoTheField()
{
    // The letters are the accelerators of Visualiza, Imprime and Sair; without Alt they have to
    // stay plain text.
    QTest::keyClicks(m_form->Observacao, QStringLiteral("vis"));
    QCOMPARE(m_form->Observacao->text(), QStringLiteral("vis"));
    QVERIFY(m_form->runs.isEmpty());
}

void PrintFormTest::focusIsDroppedAndInputCommitted()
{
    QSignalSpy committed(m_form->Observacao, &QLineEdit::editingFinished);
    QTest::keyClicks(m_form->Observacao, QStringLiteral("curral 3"));
    QSignalSpy numberLeft(m_form->Pagina, &TNumEdit::OnExit);

    press(*m_form, m_form->B_Visualiza, Press::Mouse);
    // The first run left nothing focused, so the number field needs the focus before the second
    // press can take it away.
    m_form->Pagina->setFocus();
    press(*m_form, m_form->B_Imprime, Press::Mouse);

    QCOMPARE(m_form->runs.size(), 2);
    QCOMPARE(m_form->runs[0].focus, nullptr);
    QCOMPARE(m_form->runs[0].observacao, QStringLiteral("curral 3"));
    // Still one after both presses: the second one started from Pagina and had nothing to commit
    // in Observacao.
    QCOMPARE(committed.count(), 1);
    QCOMPARE(m_form->runs[1].focus, nullptr);
    QCOMPARE(numberLeft.count(), 1);
}

void PrintFormTest::secondPressDuringRunIsRefused_data()
{
    addButtonPressRows();
}

void PrintFormTest::secondPressDuringRunIsRefused()
{
    QFETCH(bool, visualiza);
    QFETCH(Press, how);

    // The run waits in a nested event loop, as it does while the preview window is open, and the
    // user presses again from there.
    QWidget *focusAfterRefusedPress = m_form->Observacao;
    // The hook refers to locals of this test by reference, so it is cleared below before they go
    // out of scope.
    m_form->during = [&](QObject *) {
        if (m_form->runs.size() > 1)
            return; // a guard that let the press through; the count below shows it
        QEventLoop previewLoop;
        QTimer::singleShot(0, m_form.get(), [&] {
            m_form->Observacao->setFocus();
            press(*m_form, visualiza ? m_form->B_Visualiza : m_form->B_Imprime, how);
            // The variable starts out non-null, so the null expected below can only come from
            // here: even a refused press drops the focus.
            focusAfterRefusedPress = m_form->focusWidget();
            previewLoop.quit();
        });
        previewLoop.exec();
    };

    // Returns only after the nested loop has quit, so the refused press has already happened when
    // the checks run.
    press(*m_form, m_form->B_Visualiza, Press::Programmatic);

    QCOMPARE(m_form->runs.size(), 1);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(focusAfterRefusedPress, nullptr);

    // The run is over: the next press works again.
    m_form->during = nullptr;
    press(*m_form, m_form->B_Imprime, Press::Programmatic);
    QCOMPARE(m_form->runs.size(), 2);
}

void PrintFormTest::errorOfRunReachesTheErrorHandler()
{
    m_form->during = [](QObject *) {
        throw platform::DatabaseError(QStringLiteral("ORA-00942: tabela ou visão não existe"));
    };
    press(*m_form, m_form->B_Visualiza, Press::Mouse);
    QCOMPARE(m_messages, QStringList{QStringLiteral("ORA-00942: tabela ou visão não existe")});

    m_form->during = nullptr;
    press(*m_form, m_form->B_Visualiza, Press::Mouse);
    // The throwing run counts as well, and the second one shows that an exception does not leave
    // the form refusing presses.
    QCOMPARE(m_form->runs.size(), 2);
    QCOMPARE(m_messages.size(), 1);
}

void PrintFormTest::closing_data()
{
    QTest::addColumn<int>("how");

    QTest::newRow("button") << 0;
    QTest::newRow("accelerator") << 1;
    QTest::newRow("menu item") << 2;
    QTest::newRow("unwired close handler") << 3;
}

void PrintFormTest::closing()
{
    QFETCH(int, how);

    switch (how) {
    case 0:
        QTest::mouseClick(m_form->B_Sair, Qt::LeftButton);
        break;
    case 1: {
        QSignalSpy clicked(m_form->B_Sair, &QToolButton::clicked);
        QTest::keyClick(m_form->Observacao, Qt::Key_S, Qt::AltModifier);
        QVERIFY(clicked.wait());
        break;
    }
    case 2:
        m_form->Sair1->trigger();
        break;
    default:
        // Called directly with the form as Sender, so closing must not depend on which object
        // asked for it.
        m_form->ToolButton6Click(m_form.get());
    }
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->runs.isEmpty());
}

void PrintFormTest::sairEndsTheModalLoop()
{
    m_form->hide();
    // Queued before exec(), which blocks; the click has to end that loop or the test would never
    // return.
    QTimer::singleShot(0, m_form.get(), [this] { m_form->B_Sair->click(); });
    m_form->exec();
    QVERIFY(!m_form->isVisible());
}

void PrintFormTest::configureShowsThePrintDialog()
{
    bool shown = false;
    // The handler blocks while the dialog is open, so visibility is read from inside its loop, and
    // reject() then lets the handler return.
    QTimer::singleShot(0, m_form.get(), [this, &shown] {
        shown = m_form->PrintDialog1->isVisible();
        m_form->PrintDialog1->reject();
    });
    m_form->B_ConfiguraClick(m_form.get());
    QVERIFY(shown);
    QVERIFY(m_form->isVisible());
}

void PrintFormTest::baseHandlersDoNothing()
{
    // A plain form without a report handler: pressing must neither close it nor report an error.
    TCF_Print_Form7 plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    plain.B_Visualiza->click();
    plain.Imprime1->trigger();
    QVERIFY(plain.isVisible());
    QVERIFY(m_messages.isEmpty());
}

// Set NAVRO_FORMS_SCREENSHOT to a file name to keep a picture of the window for a look.
void PrintFormTest::screenshot()
{
    m_form->Pagina->setValue(1234.5);
    const QImage picture = m_form->grab().toImage();
    // grab() works in device pixels: a form 554 wide at a ratio of 2 gives a picture 1108 wide.
    QCOMPARE(picture.size(), m_form->size() * m_form->devicePixelRatio());
    // The tool-bar strip is white above its bottom line; the form below it is not.
    QCOMPARE(QColor(picture.pixel(400, 3)), QColor(Qt::white));
    QCOMPARE(QColor(picture.pixel(400, 20)), QColor(Qt::white));
    QVERIFY(QColor(picture.pixel(400, 60)) != QColor(Qt::white));
    const QByteArray file = qgetenv("NAVRO_FORMS_SCREENSHOT");
    if (!file.isEmpty())
        QVERIFY(picture.save(QString::fromLocal8Bit(file)));
}

QTEST_MAIN(PrintFormTest)
#include "PrintFormTest.moc"
