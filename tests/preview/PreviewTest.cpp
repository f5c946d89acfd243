#include "SmallDisk.h"

#include "controls/NumEdit.h"
#include "engine/Report.h"
#include "engine/Viewer.h"
#include "forms/C_Print_Form7.h"
#include "platform/ErrorHandler.h"
#include "platform/Errors.h"
#include "preview/FindBar.h"
#include "preview/PageThumbnails.h"
#include "preview/TableFileWriter.h"
#include "preview/U_Preview7.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <cerrno>

namespace {

constexpr engine::Length mm = 1000;

// Rows of 10 mm on A4 portrait pages, 28 to a page (120 rows make 5 pages), each page taller
// than the window at page width, so that there is always something to scroll.
constexpr int rowsPerPage = 28;

std::unique_ptr<engine::Report> pagedReport(int *generations, int rowCount = 120)
{
    auto report = std::make_unique<engine::Report>();
    report->page = engine::PageSetup::a4(engine::PageSetup::Orientation::Portrait);
    std::vector<QVariantList> rows;
    for (int i = 1; i <= rowCount; ++i)
        rows.push_back({QStringLiteral("Linha %1").arg(i)});
    report->source = std::make_shared<engine::TableSource>(QStringList{QStringLiteral("N")}, rows);
    report->detail.height = 10 * mm;
    auto *text = report->detail.add<engine::DataText>();
    text->setGeometry(0, 0, 60 * mm, 5 * mm);
    text->field = QStringLiteral("N");
    report->beforePrint = [generations] { ++*generations; };
    return report;
}

// A report form's table writer that notes each file it is asked for ("csv PATH", "xlsx PATH"),
// and runs during beside it (to look at the viewer, or to fail).
class NotingWriter : public preview::TableFileWriter
{
public:
    void writeWorkbook(const QString &path) override { note(QStringLiteral("xlsx"), path); }
    void writeCsv(const QString &path) override { note(QStringLiteral("csv"), path); }

    QStringList calls;
    std::function<void()> during;

private:
    void note(const QString &type, const QString &path)
    {
        calls << type + QLatin1Char(' ') + path;
        if (during)
            during();
    }
};

// Runs action on the file dialog once it is open, on the dialog's own modal loop.
void whenFileDialogOpens(std::function<void(QFileDialog &)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
        }
    });
    timer->start();
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

    int generations = 0;
    std::unique_ptr<engine::Report> report;
    std::unique_ptr<TCF_Preview7> preview;
    QStringList errors;

    engine::Viewer &viewer() { return *preview->ppViewer1; }

    void waitForAllPages() { QTRY_VERIFY_WITH_TIMEOUT(!viewer().isGenerating(), 10000); }

    preview::PageThumbnails &thumbnails() { return *preview->Miniaturas; }

    void chooseZoom(const QString &item)
    {
        preview->AdrockComboBox1->setCurrentText(item);
        QCOMPARE(preview->AdrockComboBox1->currentText(), item);
        preview->AdrockComboBox1Change(preview->AdrockComboBox1);
    }

    // Notches of a wheel (positive: away from the user) over a point of the page area.
    void turnWheel(int notches, Qt::KeyboardModifiers modifiers, QPointF at = {})
    {
        QWidget *area = viewer().viewport();
        if (at.isNull())
            at = QPointF(area->width() / 2.0, area->height() / 2.0);
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(),
                          QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
    }

    int bottom() { return viewer().verticalRange() - viewer().clientHeight(); }

    void showNewPreview()
    {
        preview = std::make_unique<TCF_Preview7>();
        preview->ppViewer1->setReport(report.get());
        preview->resize(941, 658);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    }

private slots:
    void initTestCase()
    {
        // The settings a case writes to see that the window reads none go to a throwaway folder.
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        generations = 0;
        errors.clear();
        platform::setErrorPresenter([this](const QString &text) { errors << text; });
        report = pagedReport(&generations);
        showNewPreview();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(preview->NumEdit1));
        waitForAllPages();
    }

    void cleanup()
    {
        preview.reset();
        report.reset();
        platform::setErrorPresenter({});
    }

    void opensOnPageOneAndGeneratesOnce()
    {
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        QCOMPARE(preview->NumEdit1->Value(), 1.0);
        QCOMPARE(viewer().AbsolutePageNo(), 1);
        QVERIFY(viewer().pageCount() > 3);
        QCOMPARE(viewer().zoomSetting(), engine::Viewer::ZoomSetting::PageWidth);
        QCOMPARE(generations, 1);
        QVERIFY(!preview->L_Status->text().isEmpty());

        // Leaving the page box and coming back does not generate again.
        preview->AdrockComboBox1->setFocus();
        QTRY_VERIFY(preview->AdrockComboBox1->hasFocus());
        preview->NumEdit1->setFocus();
        QTRY_VERIFY(preview->NumEdit1->hasFocus());
        QCOMPARE(generations, 1);
    }

    void typedPageNumberAndEnter()
    {
        QTest::keyClicks(preview->NumEdit1, QStringLiteral("3"));
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        QCOMPARE(viewer().AbsolutePageNo(), 3);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);
    }

    void pageKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectedPage"); // 0: the last page
        QTest::addColumn<QString>("expectedPosition");
        QTest::newRow("Ctrl+End goes to the last page")
            << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << "any";
        QTest::newRow("Ctrl+Home goes to the first page")
            << int(Qt::Key_Home) << int(Qt::ControlModifier) << 1 << "any";
        QTest::newRow("End only scrolls")
            << int(Qt::Key_End) << int(Qt::NoModifier) << 2 << "bottom";
        QTest::newRow("Home only scrolls")
            << int(Qt::Key_Home) << int(Qt::NoModifier) << 2 << "top";
        QTest::newRow("Ctrl+Shift+Home only scrolls")
            << int(Qt::Key_Home) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2 << "top";
    }
    void pageKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expectedPage);
        QFETCH(QString, expectedPosition);
        // Start in the middle of page 2.
        viewer().GotoPage(2);
        viewer().setVerticalPosition((viewer().verticalRange() - viewer().clientHeight()) / 2);
        QVERIFY(viewer().verticalRange() - viewer().clientHeight() > 0);

        QTest::keyClick(preview->NumEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(viewer().AbsolutePageNo(), expectedPage ? expectedPage : viewer().pageCount());
        if (expectedPosition == QLatin1String("top"))
            QCOMPARE(viewer().verticalPosition(), 0);
        else if (expectedPosition == QLatin1String("bottom"))
            QCOMPARE(viewer().verticalPosition(),
                     viewer().verticalRange() - viewer().clientHeight());
    }

    void pageDownAtTheBottomTurnsThePage()
    {
        viewer().GotoPage(2);
        QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown);
        QCOMPARE(viewer().AbsolutePageNo(), 2);
        QVERIFY(viewer().verticalPosition() > 0);
        QTest::keyClick(preview->NumEdit1, Qt::Key_End);
        QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown);
        QCOMPARE(viewer().AbsolutePageNo(), 3);
        QCOMPARE(viewer().verticalPosition(), 0);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);

        // And Page Up at the top shows the previous page from its bottom.
        QTest::keyClick(preview->NumEdit1, Qt::Key_PageUp);
        QCOMPARE(viewer().AbsolutePageNo(), 2);
        QCOMPARE(viewer().verticalPosition(), viewer().verticalRange() - viewer().clientHeight());
    }

    // A page shorter than the view is at its bottom at once: Page Down turns to the next page.
    void pageDownOnAShortPageTurnsThePage()
    {
        preview->AdrockComboBox1->setCurrentIndex(1);
        preview->AdrockComboBox1Change(preview->AdrockComboBox1);
        QVERIFY(viewer().verticalRange() - viewer().clientHeight() <= 0);
        QTest::keyClick(preview->NumEdit1, Qt::Key_PageDown);
        QCOMPARE(viewer().AbsolutePageNo(), 2);
    }

    void arrowsScroll()
    {
        QTest::keyClick(preview->NumEdit1, Qt::Key_Down);
        QCOMPARE(viewer().verticalPosition(), viewer().verticalIncrement());
        QTest::keyClick(preview->NumEdit1, Qt::Key_Up);
        QCOMPARE(viewer().verticalPosition(), 0);
    }

    void escapeClosesFromAnyControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("page box") << "NumEdit1";
        QTest::newRow("zoom list") << "AdrockComboBox1";
    }
    void escapeClosesFromAnyControl()
    {
        QFETCH(QString, control);
        auto *widget = preview->findChild<QWidget *>(control);
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        QTest::keyClick(widget, Qt::Key_Escape);
        QTRY_VERIFY(!preview->isVisible());
    }

    void zoomChoiceReturnsFocusToThePageBox()
    {
        preview->AdrockComboBox1->setFocus();
        QTRY_VERIFY(preview->AdrockComboBox1->hasFocus());
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_Down);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Página Inteira"));
        QCOMPARE(viewer().zoomSetting(), engine::Viewer::ZoomSetting::WholePage);
        QTRY_VERIFY(preview->NumEdit1->hasFocus());
        QCOMPARE(generations, 1);
    }

    void normalSizeEqualsHundredPercent()
    {
        const auto scaleFor = [this](const QString &item) {
            preview->AdrockComboBox1->setCurrentText(item);
            preview->AdrockComboBox1Change(preview->AdrockComboBox1);
            return viewer().scale();
        };
        const double normal = scaleFor(QStringLiteral("Tamanho Normal"));
        QCOMPARE(scaleFor(QStringLiteral("50%")) * 2, normal);
        QCOMPARE(scaleFor(QStringLiteral("100%")), normal);
    }

    void ctrlWheelZoomsAroundThePointer_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("notches");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one notch in") << "75%" << 1 << "100%";
        QTest::newRow("one notch out") << "75%" << -1 << "50%";
        QTest::newRow("two notches in stop at the largest step") << "Tamanho Normal" << 2 << "150%";
        QTest::newRow("in at the largest step stays") << "150%" << 1 << "150%";
        QTest::newRow("out at the smallest step stays") << "10%" << -1 << "10%";
    }
    void ctrlWheelZoomsAroundThePointer()
    {
        QFETCH(QString, from);
        QFETCH(int, notches);
        QFETCH(QString, shown);
        chooseZoom(from);
        viewer().setVerticalPosition(bottom() / 2);
        const QPointF pointer(viewer().clientWidth() / 3.0, viewer().clientHeight() / 3.0);
        // The height on the page under the pointer, in micrometres.
        const auto underPointer = [&] {
            return (pointer.y() + viewer().verticalPosition() - viewer().deadSpace()) /
                   viewer().scale();
        };
        const double before = underPointer();

        turnWheel(notches, Qt::ControlModifier, pointer);
        QCOMPARE(preview->AdrockComboBox1->currentText(), shown);
        QCOMPARE(viewer().shownPercentage(), shown.chopped(1).toDouble());
        if (shown != from && viewer().verticalPosition() > 0 &&
            viewer().verticalPosition() < bottom())
            QVERIFY2(std::abs(underPointer() - before) * viewer().scale() <= 1.0,
                     qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(underPointer())));
        QCOMPARE(viewer().AbsolutePageNo(), 1);
    }

    // Past the bottom of a page the wheel goes on to the next page from its top; past the top
    // to the previous page from its bottom; in between it only scrolls; nothing past the last.
    void wheelPastThePageEdgeTurnsIt()
    {
        viewer().GotoPage(2);
        turnWheel(-1, Qt::NoModifier);
        QCOMPARE(viewer().AbsolutePageNo(), 2);
        QVERIFY(viewer().verticalPosition() > 0);

        viewer().setVerticalPosition(bottom());
        turnWheel(-1, Qt::NoModifier);
        QCOMPARE(viewer().AbsolutePageNo(), 3);
        QCOMPARE(viewer().verticalPosition(), 0);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);

        turnWheel(1, Qt::NoModifier);
        QCOMPARE(viewer().AbsolutePageNo(), 2);
        QCOMPARE(viewer().verticalPosition(), bottom());

        viewer().LastPage();
        viewer().setVerticalPosition(bottom());
        turnWheel(-1, Qt::NoModifier);
        QCOMPARE(viewer().AbsolutePageNo(), viewer().pageCount());
        viewer().FirstPage();
        turnWheel(1, Qt::NoModifier);
        QCOMPARE(viewer().AbsolutePageNo(), 1);
    }

    void pageAreaKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<int>("expectedPage"); // 0: the last page
        QTest::addColumn<QString>("expectedPosition");
        QTest::newRow("Page Down inside the page scrolls")
            << int(Qt::Key_PageDown) << "top" << 2 << "lower";
        QTest::newRow("Page Down at the bottom turns the page")
            << int(Qt::Key_PageDown) << "bottom" << 3 << "top";
        QTest::newRow("Page Up at the top turns back")
            << int(Qt::Key_PageUp) << "top" << 1 << "bottom";
        QTest::newRow("Home goes to the first page") << int(Qt::Key_Home) << "bottom" << 1 << "top";
        QTest::newRow("End goes to the last page") << int(Qt::Key_End) << "top" << 0 << "top";
        QTest::newRow("the arrows still scroll") << int(Qt::Key_Down) << "top" << 2 << "lower";
    }
    void pageAreaKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, startAt);
        QFETCH(int, expectedPage);
        QFETCH(QString, expectedPosition);
        viewer().GotoPage(2);
        QTest::mouseClick(viewer().viewport(), Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_VERIFY(viewer().hasFocus());
        viewer().setVerticalPosition(startAt == QLatin1String("top") ? 0 : bottom());

        QTest::keyClick(&viewer(), Qt::Key(key));
        QCOMPARE(viewer().AbsolutePageNo(), expectedPage ? expectedPage : viewer().pageCount());
        QCOMPARE(preview->NumEdit1->Value(), double(viewer().AbsolutePageNo()));
        if (expectedPosition == QLatin1String("top"))
            QCOMPARE(viewer().verticalPosition(), 0);
        else if (expectedPosition == QLatin1String("bottom"))
            QCOMPARE(viewer().verticalPosition(), bottom());
        else
            QVERIFY(viewer().verticalPosition() > 0);
    }

    // At the window's restored size every command of the tool bar shows, none pushed into the
    // tool bar's overflow menu.
    void toolBarShowsEveryCommandWhenRestored()
    {
        QCOMPARE(preview->size(), QSize(941, 658));
        const auto buttons =
            preview->ToolBar1->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
        QStringList hidden;
        for (const QToolButton *button : buttons) {
            // The overflow menu's own button shows only when something did not fit.
            const bool overflowButton = button->objectName().startsWith(QLatin1String("qt_"));
            if (!overflowButton && !button->isVisible())
                hidden << button->objectName();
        }
        QCOMPARE(hidden, QStringList());
    }

    // The page area takes the focus only from a click: Tab still goes from the page box to the
    // zoom list.
    void pageAreaIsNoTabStop()
    {
        QTest::keyClick(preview->NumEdit1, Qt::Key_Tab);
        QTRY_VERIFY(preview->AdrockComboBox1->hasFocus());
        QVERIFY(!(viewer().focusPolicy() & Qt::TabFocus));
    }

    // A right click into the page area opens the pop-up menu and leaves the keyboard where it
    // was: Home after the menu still does what it does in the page box. Only a left click gives
    // the page area the focus.
    void onlyALeftClickFocusesThePageArea_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("focusesThePageArea");
        QTest::newRow("right click") << int(Qt::RightButton) << false;
        QTest::newRow("middle click") << int(Qt::MiddleButton) << false;
        QTest::newRow("left click") << int(Qt::LeftButton) << true;
    }
    void onlyALeftClickFocusesThePageArea()
    {
        QFETCH(int, button);
        QFETCH(bool, focusesThePageArea);
        viewer().GotoPage(2);
        viewer().setVerticalPosition(bottom() / 2);
        QTest::mouseClick(viewer().viewport(), Qt::MouseButton(button), {}, QPoint(50, 50));
        if (preview->PopupMenu1->isVisible())
            preview->PopupMenu1->close();
        QTRY_VERIFY(!preview->PopupMenu1->isVisible());
        QWidget *expected = focusesThePageArea ? static_cast<QWidget *>(&viewer())
                                               : static_cast<QWidget *>(preview->NumEdit1);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        press(Qt::Key_Home);
        // In the page box Home scrolls to the top of the page; in the page area it goes to page 1.
        QCOMPARE(viewer().AbsolutePageNo(), focusesThePageArea ? 1 : 2);
        QCOMPARE(viewer().verticalPosition(), 0);
    }

    // Keys pressed where the focus is, as the user presses them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Orange pixels (the colour of the matches' badges) in a page's thumbnail cell.
    int badgePixels(int pageNumber)
    {
        thumbnails().ensureVisible(pageNumber);
        const QImage column = thumbnails().viewport()->grab().toImage();
        const QRect cell = thumbnails().cellRect(pageNumber).intersected(column.rect());
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = column.pixelColor(x, y);
                count += c.red() > 230 && c.green() > 120 && c.green() < 180 && c.blue() < 80;
            }
        }
        return count;
    }

    // Ctrl+F, a text, F3 and Enter through the matches across the pages, Esc back to the page box.
    void findBoxWalksTheMatches()
    {
        QVERIFY(!preview->Panel5->isVisible());
        press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(preview->Panel5->isVisible());
        QTRY_VERIFY(preview->Panel5->E_Localizar->hasFocus());
        // Linha 11 on page 1, Linha 110 to 112 on page 4 and 113 to 119 on page 5.
        preview->Panel5->E_Localizar->insert(QStringLiteral("LÍNHA  11"));
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Ocorrência 1 de 11"));
        QCOMPARE(viewer().AbsolutePageNo(), 1);
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int occurrence, page;
        } steps[] = {
            {Qt::Key_F3, Qt::NoModifier, 2, 4},    {Qt::Key_Return, Qt::NoModifier, 3, 4},
            {Qt::Key_F3, Qt::NoModifier, 4, 4},    {Qt::Key_F3, Qt::NoModifier, 5, 5},
            {Qt::Key_F3, Qt::ShiftModifier, 4, 4}, {Qt::Key_Return, Qt::ShiftModifier, 3, 4}};
        for (const auto &step : steps) {
            press(step.key, step.modifiers);
            QCOMPARE(preview->L_Status->text(),
                     QStringLiteral("Ocorrência %1 de 11").arg(step.occurrence));
            QCOMPARE(viewer().AbsolutePageNo(), step.page);
            QCOMPARE(preview->NumEdit1->Value(), double(step.page));
        }
        // The thumbnails mark the pages with matches.
        QVERIFY(badgePixels(4) > 0);
        QVERIFY(badgePixels(5) > 0);
        QCOMPARE(badgePixels(2), 0);

        // Esc closes the box, not the window; the focus goes back where it was.
        press(Qt::Key_Escape);
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->Panel5->isVisible());
        QTRY_VERIFY(preview->NumEdit1->hasFocus());
        QVERIFY(viewer().matches().empty());
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 4 de 5"));
        QCOMPARE(badgePixels(4), 0);

        // F3 with the box closed opens it on the text kept.
        press(Qt::Key_F3);
        QVERIFY(preview->Panel5->isVisible());
        QCOMPARE(viewer().matches().size(), size_t(11));
        QTRY_VERIFY(preview->Panel5->E_Localizar->hasFocus());
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!preview->isVisible());
        QVERIFY(errors.isEmpty());
    }

    void findBoxSaysWhenNothingIsFound()
    {
        preview->NumEdit1->setValue(3);
        preview->NumEdit1Exit(preview->NumEdit1);
        preview->B_Localizar->click();
        QTRY_VERIFY(preview->Panel5->E_Localizar->hasFocus());
        QTest::keyClicks(preview->Panel5->E_Localizar, QStringLiteral("Jatai"));
        QCOMPARE(preview->Panel5->Label5->text(), QStringLiteral("Nada encontrado"));
        QCOMPARE(viewer().AbsolutePageNo(), 3);
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 3 de 5"));
        press(Qt::Key_F3);
        QCOMPARE(viewer().AbsolutePageNo(), 3);
        // Found again once the text is mended.
        preview->Panel5->E_Localizar->setText(QStringLiteral("linha 60"));
        QCOMPARE(preview->Panel5->Label5->text(), QStringLiteral("Localizar"));
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Ocorrência 1 de 1"));
        QCOMPARE(viewer().AbsolutePageNo(), 3);
    }

    // Every preview opens at page width with the thumbnails shown, whatever an earlier one chose
    // and whatever the user's settings hold; the zoom list, Ctrl+wheel and "Miniaturas" change
    // only the window that is open, and nothing is written to the user's settings.
    void opensAtPageWidthWithThumbnailsEveryTime()
    {
        QSettings earlier(QStringLiteral("V95396_IR20391"), QStringLiteral("Visualizacao"));
        earlier.setValue(QStringLiteral("zoom/escolha"), QStringLiteral("Página Inteira"));
        earlier.setValue(QStringLiteral("miniaturas/visiveis"), false);
        earlier.sync();
        const auto opensAsTheTemplateSays = [this] {
            QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
            QCOMPARE(viewer().zoomSetting(), engine::Viewer::ZoomSetting::PageWidth);
            QVERIFY(thumbnails().isVisible());
            QVERIFY(preview->B_Miniaturas->isChecked());
        };
        showNewPreview();
        opensAsTheTemplateSays();
        earlier.clear();
        earlier.sync();

        chooseZoom(QStringLiteral("50%"));
        turnWheel(1, Qt::ControlModifier);
        preview->B_Miniaturas->click();
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("75%"));
        QCOMPARE(viewer().zoomPercentage(), 75);
        QVERIFY(!thumbnails().isVisible());
        QSettings after(QStringLiteral("V95396_IR20391"), QStringLiteral("Visualizacao"));
        QCOMPARE(after.allKeys(), QStringList());

        // The same window shown again, and the next one.
        preview->hide();
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        opensAsTheTemplateSays();
        preview->B_Miniaturas->click();
        showNewPreview();
        opensAsTheTemplateSays();
    }

    void shortcutsMoveTheFocus()
    {
        QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(preview->AdrockComboBox1->hasFocus());
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(preview->NumEdit1->hasFocus());
    }

    // A page number beyond the report goes to its nearest page, which the box then shows.
    void pageBoxShowsThePageShown_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");
        QTest::newRow("beyond the last page, on the last") << 5 << "99" << 5;
        QTest::newRow("beyond the last page, on another") << 2 << "99" << 5;
        QTest::newRow("zero on the first page") << 1 << "0" << 1;
        QTest::newRow("zero on another page") << 3 << "0" << 1;
    }
    void pageBoxShowsThePageShown()
    {
        QFETCH(int, from);
        QFETCH(QString, typed);
        QFETCH(int, shown);
        QCOMPARE(viewer().pageCount(), 5);
        viewer().GotoPage(from);
        preview->NumEdit1->selectAll();
        QTest::keyClicks(preview->NumEdit1, typed);
        QCOMPARE(preview->NumEdit1->text(), typed);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        QCOMPARE(viewer().AbsolutePageNo(), shown);
        QCOMPARE(preview->NumEdit1->Value(), double(shown));
        QCOMPARE(preview->NumEdit1->text(), QString::number(shown));
        QVERIFY(errors.isEmpty());
    }

    void pageBoxValueThatIsNoIntegerShowsAnError()
    {
        viewer().GotoPage(2);
        preview->NumEdit1->setText(QStringLiteral("2,5"));
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        QCOMPARE(errors.value(0), QStringLiteral("'2,5' não é um valor inteiro válido"));
        QCOMPARE(viewer().AbsolutePageNo(), 2);
    }

    // The engine only reports an error of a page laid out in the background; the window shows
    // it through the central handler, once, and keeps the pages done before it.
    void errorOfALaterPageIsShownByTheWindow()
    {
        preview.reset();
        auto rows = std::make_shared<int>(0);
        report->detail.beforePrint = [rows] {
            if (++*rows == 60)
                throw platform::Error(QStringLiteral("falha na linha 60"));
        };
        preview = std::make_unique<TCF_Preview7>();
        preview->ppViewer1->setReport(report.get());
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_COMPARE(viewer().AbsolutePageNo(), 1);
        waitForAllPages();
        QTRY_COMPARE(errors, QStringList{QStringLiteral("falha na linha 60")});
        QVERIFY(viewer().pageCount() >= 1);
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Erro ao gerar o relatório"));
    }

    void ctrlPPrintsFromAnywhere()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        viewer().setPrinterChooser([&](QPrinter &printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        preview->AdrockComboBox1->setFocus();
        QTRY_VERIFY(preview->AdrockComboBox1->hasFocus());
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QTRY_VERIFY(QFile(file).size() > 0);
        QCOMPARE(generations, 2); // printing generates the report again for the printer
    }

    void savePdfWritesTheShownReport_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("archive");
        QTest::newRow("PDF") << int(engine::PdfFormat::Plain) << false;
        QTest::newRow("PDF/A (arquivo)") << int(engine::PdfFormat::Archive) << true;
    }

    void savePdfWritesTheShownReport()
    {
        QFETCH(int, format);
        QFETCH(bool, archive);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("saved.pdf"));
        QString suggested, suggestedArchive;
        preview->setPdfFileChooser(
            [&](QWidget *, const QString &proposal, const QString &archiveProposal) {
                suggested = proposal;
                suggestedArchive = archiveProposal;
                return TCF_Preview7::PdfFileChoice{file, engine::PdfFormat(format)};
            });
        preview->B_SalvarPdf->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(suggested, engine::documentsFile(QStringLiteral("Report.pdf")));
        QCOMPARE(suggestedArchive, engine::documentsFile(QStringLiteral("ReportArchive.pdf")));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(bytes.contains("<pdfaid:part>1</pdfaid:part>"), archive);
    }

    // Once "Salvar PDF" has written a file, of whichever type, the status line names it; a save
    // that fails shows its error box and names no file.
    void statusLineNamesTheFileSaved_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fails");
        using Table = TCF_Preview7::TableType;
        QTest::newRow("PDF") << int(engine::PdfFormat::Plain) << int(Table::None) << "dia.pdf"
                             << false;
        QTest::newRow("PDF/A (arquivo)")
            << int(engine::PdfFormat::Archive) << int(Table::None) << "dia-arquivo.pdf" << false;
        QTest::newRow("Pasta de trabalho (.xlsx)")
            << int(engine::PdfFormat::Plain) << int(Table::Workbook) << "dia.xlsx" << false;
        QTest::newRow("CSV") << int(engine::PdfFormat::Plain) << int(Table::Csv) << "dia.csv"
                             << false;
        QTest::newRow("PDF into a folder that is not there")
            << int(engine::PdfFormat::Plain) << int(Table::None) << "falta/dia.pdf" << true;
        QTest::newRow("CSV that the writer cannot write")
            << int(engine::PdfFormat::Plain) << int(Table::Csv) << "dia.csv" << true;
    }
    void statusLineNamesTheFileSaved()
    {
        QFETCH(int, format);
        QFETCH(int, table);
        QFETCH(QString, name);
        QFETCH(bool, fails);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        NotingWriter writer;
        if (fails) {
            writer.during = [] {
                throw platform::InOutError(QStringLiteral("Não foi possível gravar o arquivo"));
            };
        }
        preview->setTableFileWriter(&writer);
        preview->setPdfFileChooser([&](QWidget *, const QString &, const QString &) {
            return TCF_Preview7::PdfFileChoice{file, engine::PdfFormat(format),
                                               TCF_Preview7::TableType(table)};
        });
        preview->B_SalvarPdf->click();
        const QString named =
            QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(file));
        if (fails) {
            QCOMPARE(errors.size(), 1);
            QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 1 de 5"));
        } else {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            QCOMPARE(preview->L_Status->text(), named);
        }
        // Paging shows the page again.
        viewer().NextPage();
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 2 de 5"));
    }

    // Imprime's print dialog proposes a PDF file in the documents folder; a dialog that chooses
    // the file output gets the pages written by the same writer as "Salvar PDF" (with the
    // report's properties), and a file that cannot be written is an error, not a half file.
    void printToFileWritesThePdf()
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("printed.pdf"));
        QString proposed;
        viewer().setPrinterChooser([&](QPrinter &printer, int) {
            proposed = printer.outputFileName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        });
        preview->B_Imprime->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(proposed, engine::documentsFile(QStringLiteral("Report.pdf")));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.contains("<xmp:CreatorTool>V95396_IR20391</xmp:CreatorTool>"));
        // The chosen range: two page objects.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        QCOMPARE(QString::fromLatin1(bytes).count(page), 2);

        file = dir.filePath(QStringLiteral("missing/folder/printed.pdf"));
        preview->B_Imprime->click();
        QCOMPARE(errors.size(), 1);
        QVERIFY(!QFile::exists(file));
    }

    // A click on a thumbnail goes to its page as the page box does: the box, the status line and
    // the mark follow, and the keyboard stays in the page box.
    void thumbnailClickGoesToThePage()
    {
        QVERIFY(thumbnails().isVisible());
        QCOMPARE(thumbnails().thumbnailCount(), viewer().pageCount());
        QSignalSpy pageChanges(&viewer(), &engine::Viewer::pageChanged);
        thumbnails().ensureVisible(4);
        QTest::mouseClick(thumbnails().viewport(), Qt::LeftButton, {},
                          thumbnails().cellRect(4).center());
        QCOMPARE(viewer().AbsolutePageNo(), 4);
        QCOMPARE(pageChanges.count(), 1);
        QCOMPARE(preview->NumEdit1->Value(), 4.0);
        QVERIFY2(preview->L_Status->text().startsWith(QStringLiteral("Página 4 de ")),
                 qPrintable(preview->L_Status->text()));
        QVERIFY(preview->NumEdit1->hasFocus());
        QVERIFY(errors.isEmpty());

        // Below the last thumbnail nothing happens.
        thumbnails().ensureVisible(viewer().pageCount());
        const QPoint below =
            thumbnails().cellRect(viewer().pageCount()).bottomLeft() + QPoint(5, 5);
        if (thumbnails().viewport()->rect().contains(below)) {
            QTest::mouseClick(thumbnails().viewport(), Qt::LeftButton, {}, below);
            QCOMPARE(viewer().AbsolutePageNo(), 4);
        }
    }

    // Neither the column nor anything in it takes the focus: Tab goes from the page box to the
    // zoom list and back, as without thumbnails.
    void thumbnailColumnIsNoTabStop()
    {
        QList<QWidget *> column = thumbnails().findChildren<QWidget *>();
        column << &thumbnails();
        for (const QWidget *widget : std::as_const(column))
            QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), qPrintable(widget->objectName()));
        QTest::keyClick(preview->NumEdit1, Qt::Key_Tab);
        QTRY_VERIFY(preview->AdrockComboBox1->hasFocus());
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_Tab);
        QTRY_VERIFY(preview->NumEdit1->hasFocus());
    }

    // "Miniaturas" hides the column and shows it again, in the window that is open.
    void thumbnailColumnShowsAndHides()
    {
        for (const bool shown : {false, true}) {
            QCOMPARE(preview->B_Miniaturas->isChecked(), !shown);
            preview->B_Miniaturas->click();
            QCOMPARE(thumbnails().isVisible(), shown);
            QCOMPARE(preview->B_Miniaturas->isChecked(), shown);
        }
    }

    // A day of 100 pages: the column follows the pages as they are laid out, renders only the
    // thumbnails in sight, and holds all 100 in under 5 MB.
    void hundredThumbnailsAreLazyAndSmall()
    {
        preview.reset();
        report = pagedReport(&generations, 100 * rowsPerPage);
        preview = std::make_unique<TCF_Preview7>();
        preview->ppViewer1->setReport(report.get());
        QList<int> mismatches;
        connect(&viewer(), &engine::Viewer::pageCountChanged, this, [&] {
            if (thumbnails().thumbnailCount() != viewer().pageCount())
                mismatches << viewer().pageCount();
        });
        preview->resize(941, 658);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        waitForAllPages();
        QCOMPARE(viewer().pageCount(), 100);
        QCOMPARE(thumbnails().thumbnailCount(), 100);
        QVERIFY2(mismatches.isEmpty(), qPrintable(QString::number(mismatches.size())));

        const int inSight = thumbnails().viewport()->height() /
                                (thumbnails().cellRect(2).top() - thumbnails().cellRect(1).top()) +
                            2;
        QTRY_VERIFY(thumbnails().renderedCount() > 0);
        QTest::qWait(50);
        QVERIFY2(thumbnails().renderedCount() <= inSight,
                 qPrintable(QString::number(thumbnails().renderedCount())));

        for (int page = 1; page <= 100; ++page) {
            thumbnails().ensureVisible(page);
            QTRY_VERIFY(thumbnails().renderedCount() >= page);
        }
        QTRY_COMPARE(thumbnails().renderedCount(), 100);
        QVERIFY2(thumbnails().memoryUsage() < 5 * 1024 * 1024,
                 qPrintable(QString::number(thumbnails().memoryUsage())));
    }

    void savePdfOnAFullDiskShowsTheError_data()
    {
        QTest::addColumn<bool>("fullDevice");
        QTest::newRow("full disk, earlier file in place") << false;
        QTest::newRow("/dev/full") << true;
    }

    // Saving onto a full stick or share: the error box names the file and the cause, and a file
    // saved there before is left as it was.
    void savePdfOnAFullDiskShowsTheError()
    {
        QFETCH(bool, fullDevice);
        const FullTarget target(fullDevice, QStringLiteral("Report.pdf"),
                                QByteArray("%PDF-1.4 salvo antes"));
        if (!target.skipReason().isEmpty())
            QSKIP(qPrintable(target.skipReason()));
        const QString &file = target.path();
        preview->setPdfFileChooser([&](QWidget *, const QString &, const QString &) {
            return TCF_Preview7::PdfFileChoice{file};
        });
        preview->B_SalvarPdf->click();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(file), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(qt_error_string(ENOSPC)), qPrintable(errors.first()));
        QVERIFY(target.earlierStateKept());
    }

    // "Salvar PDF" offers the two PDF types; a report whose form gave a table writer also offers
    // the workbook and CSV. Each type proposes its own file in the documents folder, and the
    // type chosen with the name typed reaches the writer, with that type's extension.
    void saveDialogOffersTheTypesOfTheReport_data()
    {
        QTest::addColumn<bool>("withWriter");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("proposed");
        const QStringList pdfTypes{QStringLiteral("PDF (*.pdf)"),
                                   QStringLiteral("PDF/A (arquivo) (*.pdf)")};
        const QStringList pdfFiles{QStringLiteral("Report.pdf"),
                                   QStringLiteral("ReportArchive.pdf")};
        QTest::newRow("without a table writer") << false << pdfTypes << pdfFiles;
        QTest::newRow("with a table writer")
            << true
            << pdfTypes + QStringList{QStringLiteral("Pasta de trabalho (.xlsx) (*.xlsx)"),
                                      QStringLiteral("CSV (*.csv)")}
            << pdfFiles + QStringList{QStringLiteral("Report.xlsx"), QStringLiteral("Report.csv")};
    }
    void saveDialogOffersTheTypesOfTheReport()
    {
        QFETCH(bool, withWriter);
        QFETCH(QStringList, types);
        QFETCH(QStringList, proposed);
        NotingWriter writer;
        if (withWriter)
            preview->setTableFileWriter(&writer);
        QTemporaryDir dir;
        QStringList shownTypes, shownFiles;
        whenFileDialogOpens([&](QFileDialog &dialog) {
            shownTypes = dialog.nameFilters();
            // The user goes to the list of types (the name box keeps its text while it has the
            // focus) and steps through it.
            auto *typeList = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            if (typeList)
                typeList->setFocus(Qt::TabFocusReason);
            for (int type = 0; typeList && type < shownTypes.size(); ++type) {
                if (type > 0)
                    QTest::keyClick(typeList, Qt::Key_Down);
                shownFiles << QFileInfo(dialog.selectedFiles().value(0)).fileName();
            }
            // The last type with a name of the user's own, without its extension.
            dialog.selectFile(dir.filePath(QStringLiteral("dia")));
            static_cast<QDialog &>(dialog).accept(); // QFileDialog's own, by its public base
        });
        preview->B_SalvarPdf->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(shownTypes, types);
        QCOMPARE(shownFiles, proposed);
        if (withWriter) {
            QCOMPARE(writer.calls, QStringList{"csv " + dir.filePath(QStringLiteral("dia.csv"))});
        } else {
            // The archive type, as a PDF.
            QFile pdf(dir.filePath(QStringLiteral("dia.pdf")));
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.readAll().contains("<pdfaid:part>1</pdfaid:part>"));
        }
    }

    void tablesAreWrittenOnceAllPagesAreLaidOut_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("call");
        QTest::newRow("Pasta de trabalho (.xlsx)")
            << int(TCF_Preview7::TableType::Workbook) << "xlsx";
        QTest::newRow("CSV") << int(TCF_Preview7::TableType::Csv) << "csv";
    }
    // The form reads the legends again for the tables, as the summary band does: the writer is
    // called only when the whole report is laid out, even when the user saves at once.
    void tablesAreWrittenOnceAllPagesAreLaidOut()
    {
        QFETCH(int, table);
        QFETCH(QString, call);
        preview.reset();
        report = pagedReport(&generations, 40 * rowsPerPage);
        showNewPreview();
        QTRY_COMPARE(viewer().AbsolutePageNo(), 1);
        NotingWriter writer;
        bool generating = true;
        int pages = 0;
        writer.during = [&] {
            generating = viewer().isGenerating();
            pages = viewer().pageCount();
        };
        preview->setTableFileWriter(&writer);
        const QString file = QStringLiteral("/tmp/escolhido");
        preview->setPdfFileChooser([&](QWidget *, const QString &, const QString &) {
            return TCF_Preview7::PdfFileChoice{file, engine::PdfFormat::Plain,
                                               TCF_Preview7::TableType(table)};
        });
        preview->B_SalvarPdf->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(writer.calls, QStringList{call + ' ' + file});
        QVERIFY(!generating);
        QCOMPARE(pages, 40);
        QVERIFY(!QFile::exists(file));
    }

    void tableSaveFailuresReachTheUser_data()
    {
        QTest::addColumn<bool>("withWriter");
        QTest::addColumn<QString>("message");
        QTest::newRow("the writer fails")
            << true << "Não foi possível gravar o arquivo /x/dia.csv: sem espaço";
        QTest::newRow("a report without a table writer")
            << false << "Este relatório só pode ser salvo em PDF: não foi gravado /x/dia.csv.";
    }
    // A table type that cannot be written is one error box that says why; the preview stays.
    void tableSaveFailuresReachTheUser()
    {
        QFETCH(bool, withWriter);
        QFETCH(QString, message);
        NotingWriter writer;
        writer.during = [] {
            throw platform::InOutError(
                QStringLiteral("Não foi possível gravar o arquivo /x/dia.csv: sem espaço"));
        };
        if (withWriter)
            preview->setTableFileWriter(&writer);
        preview->setPdfFileChooser([&](QWidget *, const QString &, const QString &) {
            return TCF_Preview7::PdfFileChoice{QStringLiteral("/x/dia.csv"),
                                               engine::PdfFormat::Plain,
                                               TCF_Preview7::TableType::Csv};
        });
        preview->B_SalvarPdf->click();
        QCOMPARE(errors, QStringList{message});
        QCOMPARE(writer.calls.size(), withWriter ? 1 : 0);
        QVERIFY(preview->isVisible());
    }

    // The print-form base shows the report modally and releases the window afterwards.
    void printFormPreviewShowsAndReleases()
    {
        preview.reset();
        generations = 0;
        TCF_Print_Form7 form;
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(CF_Preview7 && CF_Preview7->isVisible());
            QTRY_VERIFY(CF_Preview7->ppViewer1->AbsolutePageNo() == 1);
            QTest::keyClick(CF_Preview7->NumEdit1, Qt::Key_Escape);
        });
        form.Preview(&form, *report);
        QCOMPARE(generations, 1);
        QTRY_VERIFY(CF_Preview7.isNull());
    }

    // A form hands its table writer through the print-form base; the preview saves with it.
    void printFormPreviewHandsOverTheTableWriter()
    {
        preview.reset();
        TCF_Print_Form7 form;
        NotingWriter writer;
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(CF_Preview7 && CF_Preview7->isVisible());
            CF_Preview7->setPdfFileChooser([](QWidget *, const QString &, const QString &) {
                return TCF_Preview7::PdfFileChoice{QStringLiteral("/tmp/r01.xlsx"),
                                                   engine::PdfFormat::Plain,
                                                   TCF_Preview7::TableType::Workbook};
            });
            CF_Preview7->B_SalvarPdf->click();
            CF_Preview7->B_Sair->click();
        });
        form.Preview(&form, *report, &writer);
        QCOMPARE(writer.calls, QStringList{QStringLiteral("xlsx /tmp/r01.xlsx")});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QTRY_VERIFY(CF_Preview7.isNull());
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
