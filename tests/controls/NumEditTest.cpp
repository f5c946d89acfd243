/*
 * Sends key, input method, mouse and focus events to a numeric edit box and compares its text,
 * caret, beep count, signals and painted picture with what is expected. QtTest runs init() and
 * cleanup() around each data row, so a row starts with a new box, a beep count of its own and the
 * focus on the neighbouring line edit. The two typing tables share addTypingColumns() for their
 * layout and checkTyping() for the run, which plays a key script through type(). Expected texts
 * use a comma before the decimals and a period between thousands. Order matters in most tests:
 * entering the box and changing its decimals both rewrite the text, so the text under test goes in
 * after those steps.
 */
#include "controls/NumEdit.h"
#include "CountingNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Types a key script into the widget: "\b" is Backspace, "^C" Ctrl+C, "^\b" Ctrl+Backspace, "\r"
// Enter, "~x" the character x typed with AltGr (which comes with Ctrl and Alt held), "@x" the key
// of x with Alt, "{text}" text committed by an input method, "[text]" one key event that brings all
// of text, anything else the character's own key.
void type(QWidget *widget, const QString &script)
{
    // A token of several characters moves i on inside its branch, and the loop's own ++i then
    // steps past the token's last character.
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // A '^' that ends the script has no partner and falls through to the last branch, where it
        // is typed as itself.
        if (c == QChar('^') && i + 1 < script.size()) {
            const QChar next = script.at(++i);
            // The letter after '^' has to be a capital, because the key is counted from 'A': "^V"
            // gives 'V' - 'A' = 21 and so Key_A + 21, which is Key_V.
            const auto key = next == QChar('\b')
                                 ? Qt::Key_Backspace
                                 : static_cast<Qt::Key>(Qt::Key_A + (next.unicode() - 'A'));
            QTest::keyClick(widget, key, Qt::ControlModifier);
        } else if ((c == QChar('~') || c == QChar('@')) && i + 1 < script.size()) {
            const QChar typed = script.at(++i);
            const Qt::KeyboardModifiers modifiers =
                c == QChar('~') ? Qt::ControlModifier | Qt::AltModifier : Qt::AltModifier;
            // The text is passed along explicitly, so the widget sees the character although Ctrl
            // or Alt is held. The upper-case code serves as the key because Qt's key values match
            // Latin-1 in that range, for instance 'a' to 0x41, Key_A.
            QTest::sendKeyEvent(QTest::Click, widget,
                                static_cast<Qt::Key>(typed.toUpper().unicode()), QString(typed),
                                modifiers);
        } else if (c == QChar('{')) {
            // The script must close the brace, since the end position drives both the cut and the
            // jump. For "{34}" at i = 0 the end is 3, and mid(1, 2) takes "34".
            const qsizetype end = script.indexOf(QChar('}'), i);
            QInputMethodEvent commit;
            commit.setCommitString(script.mid(i + 1, end - i - 1));
            // sendEvent() delivers before it returns, so the event can live on the stack.
            QApplication::sendEvent(widget, &commit);
            i = end;
        } else if (c == QChar('[')) {
            const qsizetype end = script.indexOf(QChar(']'), i);
            // Key_unknown leaves the widget nothing but the text to go by, so a filter that looked
            // at key codes alone would not pass these cases.
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown,
                                script.mid(i + 1, end - i - 1), Qt::NoModifier);
            i = end;
        } else if (c == QChar('\b')) {
            QTest::keyClick(widget, Qt::Key_Backspace);
        } else if (c == QChar('\r')) {
            QTest::keyClick(widget, Qt::Key_Return);
        } else {
            // toLatin1() gives 0 for a character outside Latin-1, so such a character has to be
            // written with one of the token forms.
            QTest::keyClick(widget, c.toLatin1());
        }
    }
}

// Rows list their values in exactly this order, and checkTyping() fetches them by these names, so
// a change here has to be made in the tables and the checker too.
void addTypingColumns()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    // Zero means a bare caret; otherwise the selection starts at the caret column and runs to the
    // right, so 3 and 1 on "12,34" select the '3'.
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<int>("expectedBeeps");
}

} // namespace

// QtTest finds the tests as private slots: a slot ending in _data fills the table for the slot of
// the same name without the suffix. The helpers in the plain private section are not slots, so
// they are not run as tests.
class NumEditTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void typingIntoANarrowBox_data();
    void typingIntoANarrowBox();
    void readingValue_data();
    void readingValue();
    void writingValue_data();
    void writingValue();
    void changingDecimals();
    void loweringDecimalsRoundsTheDigits_data();
    void loweringDecimalsRoundsTheDigits();
    void everyHalfRoundsUp();
    void focusEntryNormalisesAndSelects();
    void otherWindowOrMenuIsNoEntryOrExit_data();
    void otherWindowOrMenuIsNoEntryOrExit();
    void switchingWindowsKeepsTheText();
    void openingWindowEntersTheBox();
    void rangeCheckOnExit_data();
    void rangeCheckOnExit();
    void outOfRangeSignalReplacesBeep();
    void firstClickSelectsAll();
    void unfocusedPainting_data();
    void unfocusedPainting();
    void paintedAlignment_data();
    void paintedAlignment();

private:
    // Owns both controls below through Qt's parent link, so the two raw pointers are valid from
    // init() until cleanup() and must not be deleted or kept beyond that.
    std::unique_ptr<QWidget> m_window;
    CountingNumEdit *m_edit = nullptr;
    // Gives the focus a place to be before the box is entered and a place to go when it is left.
    QLineEdit *m_other = nullptr;

    void focusEdit();
    void checkTyping();
};

// Builds the window afresh for each row, so decimals, range limits and the beep count cannot leak
// from one row into the next.
void NumEditTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_edit = new CountingNumEdit(m_window.get());
    // The rows called "the control's name" set exactly this text, so the name here and the text
    // there have to stay equal.
    m_edit->setObjectName(QStringLiteral("NumEdit1"));
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->show();
    // hasFocus() is true only inside the active window, and activation may arrive late from the
    // window system. Without the wait below, the focus checks would depend on timing.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The box comes first in the window and could hold the focus after activation. Moving it away
    // makes a later focusEdit() a real entry.
    m_other->setFocus();
    // What Ctrl+V pastes in the typing cases.
    QApplication::clipboard()->setText(QStringLiteral("9"));
}

void NumEditTest::cleanup()
{
    // Deletes the box and the line edit with their parent.
    m_window.reset();
}

// Enters the box with a reason that is neither a window switch nor a pop-up, so the box treats it
// as an entry: it normalises its text and selects it.
void NumEditTest::focusEdit()
{
    m_edit->setFocus(Qt::OtherFocusReason);
    QVERIFY(m_edit->hasFocus());
}

void NumEditTest::typing_data()
{
    addTypingColumns();

    // A full decimal part keeps its length; at its end there is no room.
    QTest::newRow("digit at start") << 2 << "12,34" << 0 << 0 << "5"
                                    << "512,34" << 1 << 0;
    QTest::newRow("digit inside integer part") << 2 << "12,34" << 1 << 0 << "5"
                                               << "152,34" << 2 << 0;
    QTest::newRow("digit before separator") << 2 << "12,34" << 2 << 0 << "5"
                                            << "125,34" << 3 << 0;
    // Inserting gives "12,534", one decimal too many, so the last digit drops out and "12,53" is
    // left with the caret behind the new 5.
    QTest::newRow("digit after separator shifts decimals") << 2 << "12,34" << 3 << 0 << "5"
                                                           << "12,53" << 4 << 0;
    QTest::newRow("digit between decimals") << 2 << "12,34" << 4 << 0 << "5"
                                            << "12,35" << 5 << 0;
    // With the caret behind the last decimal there is no digit to its right that could be pushed
    // out, so the key is refused with a beep.
    QTest::newRow("digit at end of full decimals") << 2 << "12,34" << 5 << 0 << "5"
                                                   << "12,34" << 5 << 1;
    QTest::newRow("digit into short decimals") << 2 << "12,3" << 4 << 0 << "5"
                                               << "12,35" << 5 << 0;
    // The selected 3 makes way for the 5, so the 4 stays; nothing needs to be pushed out.
    QTest::newRow("digit over selected decimal") << 2 << "12,34" << 3 << 1 << "5"
                                                 << "12,54" << 4 << 0;
    QTest::newRow("digit over whole text") << 2 << "12,34" << 0 << 5 << "7"
                                           << "7" << 1 << 0;

    // Backspace and the clipboard keys never push a decimal out.
    QTest::newRow("backspace at end of full decimals") << 2 << "12,34" << 5 << 0 << "\b"
                                                       << "12,3" << 4 << 0;
    QTest::newRow("backspace inside full decimals") << 2 << "12,34" << 4 << 0 << "\b"
                                                    << "12,4" << 3 << 0;
    QTest::newRow("copy inside full decimals") << 2 << "12,34" << 4 << 0 << "^C"
                                               << "12,34" << 4 << 0;
    // The pasted 9 leaves three decimals where the setting allows two: a paste is not trimmed the
    // way a typed digit is.
    QTest::newRow("paste inside full decimals") << 2 << "12,34" << 4 << 0 << "^V"
                                                << "12,394" << 5 << 0;
    // At the end of a full decimal part every key but Backspace is refused, the clipboard's too.
    QTest::newRow("paste at end of full decimals") << 2 << "12,34" << 5 << 0 << "^V"
                                                   << "12,34" << 5 << 1;
    QTest::newRow("cut at end of full decimals") << 2 << "12,34" << 5 << 0 << "^X"
                                                 << "12,34" << 5 << 1;
    QTest::newRow("copy at end of full decimals") << 2 << "12,34" << 5 << 0 << "^C"
                                                  << "12,34" << 5 << 1;
    // Selecting "34" also leaves the caret behind the last decimal, but the selection makes room,
    // so this paste is not refused.
    QTest::newRow("paste over selected decimals") << 2 << "12,34" << 3 << 2 << "^V"
                                                  << "12,9" << 4 << 0;
    QTest::newRow("paste into short decimals") << 2 << "12,3" << 4 << 0 << "^V"
                                               << "12,39" << 5 << 0;

    // The separator.
    QTest::newRow("separator cuts to decimals") << 2 << "12345" << 1 << 0 << ","
                                                << "1,23" << 2 << 0;
    // The comma stands at index 4, so the caret lands at 5, just behind it, and the text stays as
    // it was.
    QTest::newRow("separator jumps to existing one") << 2 << "1234,5" << 1 << 0 << ","
                                                     << "1234,5" << 5 << 0;
    QTest::newRow("separator before existing one") << 2 << "12,34" << 2 << 0 << ","
                                                   << "12,34" << 3 << 0;
    QTest::newRow("separator at end") << 2 << "12" << 2 << 0 << ","
                                      << "12," << 3 << 0;
    QTest::newRow("period types the decimal separator") << 2 << "12" << 2 << 0 << "."
                                                        << "12," << 3 << 0;
    QTest::newRow("period jumps to existing separator") << 2 << "1,5" << 0 << 0 << "."
                                                        << "1,5" << 2 << 0;
    QTest::newRow("separator with no decimals beeps") << 0 << "12" << 2 << 0 << ","
                                                      << "12" << 2 << 1;
    QTest::newRow("period with no decimals beeps") << 0 << "12" << 2 << 0 << "."
                                                   << "12" << 2 << 1;

    // The sign toggles wherever the caret is and keeps it on the same digit.
    QTest::newRow("minus on positive") << 2 << "12,34" << 2 << 0 << "-"
                                       << "-12,34" << 3 << 0;
    // The sign shifts the caret from 2 to 3 with its digit, and removing it shifts the caret back
    // to 2.
    QTest::newRow("minus twice") << 2 << "12,34" << 2 << 0 << "--"
                                 << "12,34" << 2 << 0;
    QTest::newRow("minus on negative") << 2 << "-12,34" << 4 << 0 << "-"
                                       << "12,34" << 3 << 0;
    // Zero takes no sign, and the key counts as accepted: the text is unchanged and there is no
    // beep.
    QTest::newRow("minus on zero") << 2 << "0,00" << 1 << 0 << "-"
                                   << "0,00" << 1 << 0;
    // Unlike the row above, the selected zero is replaced, which lets a user start a negative
    // number over the text that entering the box has selected.
    QTest::newRow("minus over whole text") << 2 << "0,00" << 0 << 4 << "-"
                                           << "-" << 1 << 0;
    QTest::newRow("minus into empty text") << 2 << "" << 0 << 0 << "-5"
                                           << "-5" << 2 << 0;

    // Nothing goes in front of the minus sign.
    QTest::newRow("digit before minus") << 2 << "-12,34" << 0 << 0 << "5"
                                        << "-12,34" << 0 << 1;
    // Minus is the one key accepted in front of the sign, since it toggles rather than inserts.
    // The caret is already at 0 and stays there.
    QTest::newRow("minus before minus") << 2 << "-12,34" << 0 << 0 << "-"
                                        << "12,34" << 0 << 0;
    QTest::newRow("backspace before minus") << 2 << "-12,34" << 0 << 0 << "\b"
                                            << "-12,34" << 0 << 1;

    // Everything else beeps.
    QTest::newRow("letter") << 2 << "12" << 2 << 0 << "a"
                            << "12" << 2 << 1;
    QTest::newRow("space") << 2 << "12" << 2 << 0 << " "
                           << "12" << 2 << 1;
    QTest::newRow("enter") << 2 << "12" << 2 << 0 << "\r"
                           << "12" << 2 << 1;
    QTest::newRow("select all key") << 2 << "12" << 2 << 0 << "^A"
                                    << "12" << 2 << 1;
    // Ctrl+Backspace types the delete-word character, which is not among the accepted keys.
    QTest::newRow("ctrl+backspace") << 2 << "12,34" << 5 << 0 << "^\b"
                                    << "12,34" << 5 << 1;
    // The refused key must leave the selected text alone as well; the caret at 2 is the end of the
    // selection.
    QTest::newRow("ctrl+backspace over a selection") << 2 << "12,34" << 0 << 2 << "^\b"
                                                     << "12,34" << 2 << 1;

    // Characters typed with AltGr go through the same filter.
    QTest::newRow("AltGr superscript two") << 2 << "12" << 2 << 0 << "~²"
                                           << "12" << 2 << 1;
    QTest::newRow("AltGr section sign") << 2 << "12" << 2 << 0 << "~§"
                                        << "12" << 2 << 1;
    QTest::newRow("AltGr degree sign") << 2 << "12" << 2 << 0 << "~°"
                                       << "12" << 2 << 1;
    QTest::newRow("AltGr period types the decimal separator") << 2 << "12" << 2 << 0 << "~."
                                                              << "12," << 3 << 0;
    QTest::newRow("AltGr digit at end of full decimals") << 2 << "12,34" << 5 << 0 << "~5"
                                                         << "12,34" << 5 << 1;

    // Alt alone types no control character, but the text it brings is filtered as well.
    QTest::newRow("Alt with a letter") << 2 << "12" << 2 << 0 << "@a"
                                       << "12" << 2 << 1;

    // So does text that an input method commits, character by character.
    QTest::newRow("committed digits") << 2 << "12" << 2 << 0 << "{34}"
                                      << "1234" << 4 << 0;
    // The 3 and the 4 go in and the letter between them beeps once; a refused character does not
    // end the rest of the commit.
    QTest::newRow("committed letter among digits") << 2 << "12" << 2 << 0 << "{3a4}"
                                                   << "1234" << 4 << 1;
    // This character is a digit to Unicode, so QChar::isDigit() would accept it; the filter has to
    // take the ASCII digits alone.
    QTest::newRow("committed full-width digit") << 2 << "12" << 2 << 0 << "{１}"
                                                << "12" << 2 << 1;
    QTest::newRow("committed period and digit") << 2 << "12" << 2 << 0 << "{.5}"
                                                << "12,5" << 4 << 0;
    QTest::newRow("committed digit shifts decimals") << 2 << "12,34" << 3 << 0 << "{5}"
                                                     << "12,53" << 4 << 0;
    QTest::newRow("committed digit over whole text") << 2 << "12,34" << 0 << 5 << "{7}"
                                                     << "7" << 1 << 0;
    // The 4 fills the second decimal, then the 5 and the 6 are each refused at the end, which
    // makes two beeps.
    QTest::newRow("committed digits past full decimals") << 2 << "12,3" << 4 << 0 << "{456}"
                                                         << "12,34" << 5 << 2;
    QTest::newRow("committed minus toggles the sign") << 2 << "12" << 1 << 0 << "{-}"
                                                      << "-12" << 2 << 0;

    // One key event that brings several characters types each of them through the filter.
    QTest::newRow("one key, two letters") << 2 << "12" << 2 << 0 << "[ab]"
                                          << "12" << 2 << 2;
    QTest::newRow("one key, letters around a digit") << 2 << "12" << 2 << 0 << "[a5b]"
                                                     << "125" << 3 << 2;
    QTest::newRow("one key, period and digit") << 2 << "12" << 2 << 0 << "[.5]"
                                               << "12,5" << 4 << 0;
    QTest::newRow("one key, digits past full decimals") << 2 << "12,3" << 4 << 0 << "[456]"
                                                        << "12,34" << 5 << 2;
    // Two toggles cancel out: the caret goes from 1 to 2 and back to 1.
    QTest::newRow("one key, two minus signs") << 2 << "12" << 1 << 0 << "[--]"
                                              << "12" << 1 << 0;
    // The 7 replaces the selection, so the letter is then judged against the new text "7" and
    // beeps without bringing the old text back.
    QTest::newRow("one key over the whole text") << 2 << "12,34" << 0 << 5 << "[7a]"
                                                 << "7" << 1 << 1;
}

void NumEditTest::typing()
{
    checkTyping();
}

// The box does not scroll: a character that would make its text wider than the box is refused,
// without a beep and without any change the filter made to make room for it.
void NumEditTest::typingIntoANarrowBox_data()
{
    // A box about half a digit wider than this text needs.
    QTest::addColumn<QString>("fitting");
    // The width column is declared first, so each row below starts with its fitting text, followed
    // by the shared columns.
    addTypingColumns();

    // Five of the seven digits fit. The last two vanish without a beep, unlike a digit refused for
    // want of decimals.
    QTest::newRow("digits up to the width") << "12345" << 0 << "" << 0 << 0 << "1234567"
                                            << "12345" << 5 << 0;
    QTest::newRow("digit into a full box") << "12345" << 0 << "12345" << 0 << 0 << "9"
                                           << "12345" << 0 << 0;
    QTest::newRow("room again after backspace") << "12345" << 0 << "12345" << 5 << 0 << "\b9"
                                                << "12349" << 5 << 0;
    // The width that counts is that of the text after the replacement, so a full box still lets
    // one digit take the place of another.
    QTest::newRow("digit over a selected digit") << "12345" << 0 << "12345" << 1 << 1 << "9"
                                                 << "19345" << 2 << 0;
    QTest::newRow("committed digits up to the width") << "12345" << 0 << "1" << 1 << 0 << "{234567}"
                                                      << "12345" << 5 << 0;
    // Pushing out the 4 before measuring keeps the text at five characters; measured before that,
    // "12,534" would be too wide.
    QTest::newRow("digit shifting a full decimal part") << "12,34" << 2 << "12,34" << 3 << 0 << "5"
                                                        << "12,53" << 4 << 0;
    // In the integer part the digit would lengthen the text to "512,34", so it is refused and both
    // decimals stay.
    QTest::newRow("refused digit keeps the decimals") << "12,34" << 2 << "12,34" << 0 << 0 << "5"
                                                      << "12,34" << 0 << 0;
    // A text set by the program may be wider than the box; typing into it is still refused, and
    // the decimal that the filter pushed out to make room comes back.
    QTest::newRow("refused digit puts the pushed-out decimal back")
        << "123" << 2 << "12345,67" << 6 << 0 << "9"
        << "12345,67" << 6 << 0;
    // The sign toggle rewrites the text as a whole; it is not typing.
    QTest::newRow("sign toggle in a full box") << "12345" << 0 << "12345" << 2 << 0 << "-"
                                               << "-12345" << 3 << 0;
}

// Sizes the box from its own font instead of fixed pixels, so the same number of digits fits
// whatever font and style the platform uses.
void NumEditTest::typingIntoANarrowBox()
{
    QFETCH(QString, fitting);
    const QFontMetrics metrics = m_edit->fontMetrics();
    // Frame, text margins, caret: what the box needs besides the text.
    const int frame =
        2 * m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    // Each margin counts for both sides. With a frame width of 2, the sum is 4 + 4 + 2 = 10
    // pixels.
    const int around = frame + 2 * 2 + 2;
    // Half a zero of slack absorbs small differences in measuring but is too little for one more
    // digit.
    m_edit->setFixedWidth(metrics.horizontalAdvance(fitting) +
                          metrics.horizontalAdvance(QChar('0')) / 2 + around);
    // Applies the new width at once. The layout would otherwise wait for the event loop, and the
    // keys could be judged against the old width.
    m_window->layout()->activate();
    checkTyping();
}

// Sets up the current row, plays its keys and compares the outcome. The names are looked up in the
// running test's own table, which is why both typing tests can call it.
void NumEditTest::checkTyping()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selectionLength);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    QFETCH(int, expectedBeeps);

    // Decimals come first because changing them rewrites the text. The focus comes before the text
    // for the same reason: entering the box would turn "12,3" into "12,30" and select it.
    m_edit->setDecimals(decimals);
    focusEdit();
    m_edit->setText(text);
    // setSelection() leaves the caret at the far end of the selection, so the caret column then
    // names its start and not where the caret stands.
    if (selectionLength > 0)
        m_edit->setSelection(caret, selectionLength);
    else
        m_edit->setCursorPosition(caret);

    type(m_edit, keys);

    QCOMPARE(m_edit->text(), expected);
    QCOMPARE(m_edit->cursorPosition(), expectedCaret);
    // The count runs from the creation of the box, so this also shows that the setup steps made no
    // beep.
    QCOMPARE(m_edit->beeps, expectedBeeps);
}

// The rows pin down the reading rule: digits count, the first comma starts the decimals, a minus
// counts only as the very first character, and other characters are skipped.
void NumEditTest::readingValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    // Skipping the letters would leave 1, but a text equal to the object name reads as zero.
    QTest::newRow("the control's name") << "NumEdit1" << 0.0;
    QTest::newRow("negative fraction") << "-0,5" << -0.5;
    QTest::newRow("minus not first") << "12-3" << 123.0;
    QTest::newRow("thousands separators") << "1.234,56" << 1234.56;
    // The first comma separates, the second is skipped, and the 3 carries on as the second
    // decimal.
    QTest::newRow("later separators skipped") << "1,2,3" << 1.23;
    QTest::newRow("letters skipped") << "a1b2" << 12.0;
    QTest::newRow("trailing separator") << "12," << 12.0;
    // The space takes the first place, so the minus behind it is skipped like a letter and the
    // result is positive.
    QTest::newRow("space before minus") << " -5" << 5.0;
}

void NumEditTest::readingValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);

    m_edit->setText(text);
    // QCOMPARE allows doubles a small relative difference, but where zero is expected nothing but
    // zero passes.
    QCOMPARE(m_edit->Value(), value);
}

void NumEditTest::writingValue_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 2 << 0.0 << "0,00";
    QTest::newRow("negative, no decimals") << 0 << -3.0 << "-3";
    QTest::newRow("no thousands separators") << 2 << 1234.5 << "1234,50";
    QTest::newRow("negative fraction") << 2 << -0.5 << "-0,50";
    // The sign is decided after rounding: no digit other than zero is left, so no minus is
    // written.
    QTest::newRow("negative that rounds to zero") << 2 << -0.001 << "0,00";
    // The value's decimal digits are rounded, half away from zero, not its binary neighbour.
    QTest::newRow("1.005") << 2 << 1.005 << "1,01";
    QTest::newRow("0.015") << 2 << 0.015 << "0,02";
    // The double nearest to 2.675 lies just below it, so rounding the binary value would give
    // "2,67".
    QTest::newRow("2.675") << 2 << 2.675 << "2,68";
    QTest::newRow("-1.005") << 2 << -1.005 << "-1,01";
    QTest::newRow("half to no decimals") << 0 << 2.5 << "3";
    QTest::newRow("negative half to no decimals") << 0 << -2.5 << "-3";
    QTest::newRow("carry into the integer part") << 2 << 9.995 << "10,00";
    // The third decimal is 4, so the value rounds down. Rounding in two steps, first to 1.005,
    // would wrongly end at "1,01".
    QTest::newRow("below a half") << 2 << 1.00499999 << "1,00";
    // Very small and very large values, often printed with an exponent, must still come out as
    // plain digits.
    QTest::newRow("tiny") << 2 << 1e-7 << "0,00";
    QTest::newRow("more decimals than the value has") << 4 << 0.1 << "0,1000";
    // 1e20 is beyond a 64-bit integer, so the digits cannot be produced by way of one.
    QTest::newRow("large") << 2 << 1e20 << "100000000000000000000,00";
}

void NumEditTest::writingValue()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, text);

    // setValue() formats with the decimals in force at that moment, so they are set first.
    m_edit->setDecimals(decimals);
    m_edit->setValue(value);
    QCOMPARE(m_edit->text(), text);
}

void NumEditTest::changingDecimals()
{
    m_edit->setText(QStringLiteral("1,26"));
    m_edit->setDecimals(1);
    QCOMPARE(m_edit->text(), QStringLiteral("1,3"));
    // Rounding to "1,3" has dropped the 6 for good; raising the decimals again pads with zeros and
    // does not bring back "1,260".
    m_edit->setDecimals(3);
    QCOMPARE(m_edit->text(), QStringLiteral("1,300"));
}

void NumEditTest::loweringDecimalsRoundsTheDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0,015") << "0,015" << 2 << "0,02";
    QTest::newRow("1,005") << "1,005" << 2 << "1,01";
    QTest::newRow("0,005") << "0,005" << 2 << "0,01";
    QTest::newRow("2,675") << "2,675" << 2 << "2,68";
    QTest::newRow("below a half") << "1,0049" << 2 << "1,00";
    // The digit behind the third decimal is the 5, so the 4 goes up to 5; the trailing zero plays
    // no part.
    QTest::newRow("a half further down") << "1,00450" << 3 << "1,005";
    // The carry runs through both nines and the separator and makes the integer part one digit
    // longer.
    QTest::newRow("carry through nines") << "9,995" << 2 << "10,00";
    QTest::newRow("carry to one decimal") << "99,95" << 1 << "100,0";
    QTest::newRow("to no decimals") << "2,5" << 0 << "3";
    QTest::newRow("negative, half away from zero") << "-1,005" << 2 << "-1,01";
    QTest::newRow("negative to no decimals") << "-2,5" << 0 << "-3";
    QTest::newRow("negative that rounds to zero") << "-0,004" << 2 << "0,00";
    // A double keeps about 17 significant digits and this text has 23, so the rounding has to work
    // on the text and not on its value.
    QTest::newRow("more digits than a double holds")
        << "12345678901234567890,125" << 2 << "12345678901234567890,13";
    // Rewriting the text drops the zeros in front as well: "007,12" with a 5 behind it becomes
    // "7,13".
    QTest::newRow("leading zeros") << "007,125" << 2 << "7,13";
    QTest::newRow("thousands separators") << "1.234,565" << 2 << "1234,57";
    QTest::newRow("the control's name") << "NumEdit1" << 1 << "0,0";
}

void NumEditTest::loweringDecimalsRoundsTheDigits()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);

    // Six is above every target in the table, so the second call always lowers the setting. The
    // text is put in between the two calls so that it reaches the second one with its digits
    // unchanged.
    m_edit->setDecimals(6);
    m_edit->setText(text);
    m_edit->setDecimals(decimals);
    QCOMPARE(m_edit->text(), expected);
}

// Every half of the last decimal rounds up, whatever binary number lies nearest to it.
void NumEditTest::everyHalfRoundsUp()
{
    // Covers 0,005 to 9,995 in steps of a hundredth.
    for (int hundredths = 0; hundredths < 1000; ++hundredths) {
        // The three-digit padding keeps small fractions in place: 7 gives 7 * 10 + 5 = 75, written
        // "0,075", and the expected text is "0,08". The last step, 999, gives "9,995" and "10,00".
        const QString text = QStringLiteral("%1,%2")
                                 .arg(hundredths / 100)
                                 .arg(hundredths % 100 * 10 + 5, 3, 10, QChar('0'));
        const int up = hundredths + 1;
        const QString expected =
            QStringLiteral("%1,%2").arg(up / 100).arg(up % 100, 2, 10, QChar('0'));
        // The previous pass ended with two decimals, so they have to go up to three before they
        // can be lowered again.
        m_edit->setDecimals(3);
        m_edit->setText(text);
        m_edit->setDecimals(2);
        QCOMPARE(m_edit->text(), expected);
        // Written as a value, the same number rounds the same way.
        m_edit->setValue(QString(text).replace(QChar(','), QChar('.')).toDouble());
        QCOMPARE(m_edit->text(), expected);
    }
}

void NumEditTest::focusEntryNormalisesAndSelects()
{
    // The spy has to exist before the focus moves, or the entry would go uncounted. No decimals
    // are set here, so the second decimal in "1234,50" comes from the box's default.
    QSignalSpy entered(m_edit, &TNumEdit::OnEnter);
    m_edit->setText(QStringLiteral("1.234,5"));
    focusEdit();
    QCOMPARE(m_edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(m_edit->selectedText(), m_edit->text());
    QCOMPARE(entered.count(), 1);
}

void NumEditTest::otherWindowOrMenuIsNoEntryOrExit_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("movesBetweenControls");

    QTest::newRow("another window") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("pop-up menu") << int(Qt::PopupFocusReason) << false;
    QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("mouse") << int(Qt::MouseFocusReason) << true;
}

// Going to another window or a pop-up menu and back leaves the text and the caret alone: no range
// check, no normalised text, no selection, neither OnExit nor OnEnter. Going to another control
// and back is a leaving and an entry.
void NumEditTest::otherWindowOrMenuIsNoEntryOrExit()
{
    QFETCH(int, reason);
    QFETCH(bool, movesBetweenControls);

    // The box is entered before the text is set, since the entry would already have normalised it.
    focusEdit();
    // 1234.5 lies inside this range, so a real exit passes the check and emits OnExit; a value
    // outside would hold the focus and spoil the count.
    m_edit->setMinValue(1);
    m_edit->setMaxValue(10000);
    m_edit->setText(QStringLiteral("1.234,5"));
    m_edit->setCursorPosition(2);
    // Created after focusEdit(), so the entry made by the setup is not counted.
    QSignalSpy entered(m_edit, &TNumEdit::OnEnter);
    QSignalSpy exited(m_edit, &TNumEdit::OnExit);

    // The events are handed straight to the box with the reason under test. The application's
    // focus does not move, so the outcome rests on how the box treats the reason.
    QFocusEvent out(QEvent::FocusOut, static_cast<Qt::FocusReason>(reason));
    QApplication::sendEvent(m_edit, &out);
    QFocusEvent in(QEvent::FocusIn, static_cast<Qt::FocusReason>(reason));
    QApplication::sendEvent(m_edit, &in);

    QCOMPARE(exited.count(), movesBetweenControls ? 1 : 0);
    QCOMPARE(entered.count(), movesBetweenControls ? 1 : 0);
    if (movesBetweenControls) {
        QCOMPARE(m_edit->text(), QStringLiteral("1234,50"));
        QCOMPARE(m_edit->selectedText(), m_edit->text());
    } else {
        QCOMPARE(m_edit->text(), QStringLiteral("1.234,5"));
        QVERIFY(!m_edit->hasSelectedText());
        QCOMPARE(m_edit->cursorPosition(), 2);
    }
}

// Does with real windows what the previous test does with hand-made events, so the reasons that Qt
// itself supplies are covered too.
void NumEditTest::switchingWindowsKeepsTheText()
{
    focusEdit();
    m_edit->setText(QStringLiteral("1.234,5"));
    m_edit->setCursorPosition(2);
    QSignalSpy entered(m_edit, &TNumEdit::OnEnter);

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Makes sure that the box did lose the focus; otherwise the unchanged text below would prove
    // nothing.
    QVERIFY(!m_edit->hasFocus());
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // Nothing here sets the focus: Qt gives it back to the control that had it when the window was
    // last active.
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(entered.count(), 0);
    QCOMPARE(m_edit->text(), QStringLiteral("1.234,5"));
    QCOMPARE(m_edit->cursorPosition(), 2);
}

// The focus that a window gives its first control when it opens is an entry like any other.
void NumEditTest::openingWindowEntersTheBox()
{
    QWidget window;
    auto *edit = new CountingNumEdit(&window);
    // Set before the window is shown, so that the entry finds a text to normalise.
    edit->setText(QStringLiteral("1.234,5"));
    QSignalSpy entered(edit, &TNumEdit::OnEnter);

    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QVERIFY(edit->hasFocus());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(edit->text(), QStringLiteral("1234,50"));
    QCOMPARE(edit->selectedText(), edit->text());
}

// With both limits at zero there is no range. As soon as one of them is not zero both apply, so 0
// to 10 refuses -1 and -5 to 0 refuses 1. The limits themselves are allowed.
void NumEditTest::rangeCheckOnExit_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("passes");

    QTest::newRow("no range") << 0.0 << 0.0 << -99.0 << true;
    QTest::newRow("inside") << 1.0 << 10.0 << 10.0 << true;
    QTest::newRow("above") << 1.0 << 10.0 << 11.0 << false;
    QTest::newRow("below") << 1.0 << 10.0 << 0.5 << false;
    QTest::newRow("only maximum, negative") << 0.0 << 10.0 << -1.0 << false;
    QTest::newRow("only maximum, zero") << 0.0 << 10.0 << 0.0 << true;
    QTest::newRow("only minimum, above zero") << -5.0 << 0.0 << 1.0 << false;
}

void NumEditTest::rangeCheckOnExit()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(bool, passes);

    m_edit->setMinValue(minValue);
    m_edit->setMaxValue(maxValue);
    m_edit->setValue(value);
    QSignalSpy exited(m_edit, &TNumEdit::OnExit);
    focusEdit();
    // Clears the selection made on entry, so that a selection found at the end must come from the
    // refused exit.
    m_edit->setCursorPosition(0);

    m_other->setFocus(Qt::TabFocusReason);

    // No events are processed between setFocus() and these checks, so a refusing box must have the
    // focus back by the time that call returns.
    QCOMPARE(m_edit->hasFocus(), !passes);
    QCOMPARE(m_other->hasFocus(), passes);
    QCOMPARE(exited.count(), passes ? 1 : 0);
    QCOMPARE(m_edit->beeps, passes ? 0 : 1);
    // A value out of range is kept as typed and is not pulled to the nearest limit.
    QCOMPARE(m_edit->Value(), value);
    if (!passes)
        QCOMPARE(m_edit->selectedText(), m_edit->text());
}

void NumEditTest::outOfRangeSignalReplacesBeep()
{
    m_edit->setMinValue(1);
    m_edit->setMaxValue(10);
    m_edit->setValue(11);
    // The spy connects to the signal, and having a receiver is what silences the beep; the range
    // test above has no such connection and expects one beep.
    QSignalSpy outOfRange(m_edit, &TNumEdit::OnOutOfRange);
    focusEdit();

    m_other->setFocus(Qt::TabFocusReason);

    QCOMPARE(outOfRange.count(), 1);
    // The signal's argument is the box itself, so one receiver can serve several boxes.
    QCOMPARE(outOfRange.at(0).at(0).value<TNumEdit *>(), m_edit);
    QCOMPARE(m_edit->beeps, 0);
    // A receiver replaces the beep but not the refusal: the focus still stays in the box.
    QVERIFY(m_edit->hasFocus());
}

void NumEditTest::firstClickSelectsAll()
{
    m_edit->setValue(1234.5);
    m_other->setFocus();
    const QPoint inside(m_edit->width() / 2, m_edit->height() / 2);

    // A line edit normally puts the caret where it is clicked, which would undo the selection made
    // on entry; the click that brings the focus has to leave it standing.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, inside);
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->selectedText(), QStringLiteral("1234,50"));

    // The box already has the focus, so this click acts as usual: it places the caret and drops
    // the selection.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, inside);
    QVERIFY(!m_edit->hasSelectedText());
}

void NumEditTest::unfocusedPainting_data()
{
    QTest::addColumn<bool>("showSeparator");
    QTest::addColumn<QString>("painted");

    QTest::newRow("with separators") << true << "1.234,50";
    QTest::newRow("without separators") << false << "1234,50";
}

void NumEditTest::unfocusedPainting()
{
    QFETCH(bool, showSeparator);
    QFETCH(QString, painted);

    m_edit->setShowSeparator(showSeparator);
    m_edit->setValue(1234.5);
    // The thousands separators are painted while the box is without focus, so the test must not
    // have entered it.
    QVERIFY(!m_edit->hasFocus());
    QCOMPARE(m_edit->paintedText(), painted);
    // Painting works on a copy with separators; the stored text stays without them, whatever the
    // setting.
    QCOMPARE(m_edit->text(), QStringLiteral("1234,50"));

    // What reaches the screen follows the setting: the two renderings differ.
    const QImage shown = m_edit->grab().toImage();
    // Only this setting changes between the two pictures, so a difference in pixels comes from the
    // separators.
    m_edit->setShowSeparator(!showSeparator);
    QVERIFY(m_edit->grab().toImage() != shown);
}

void NumEditTest::paintedAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    // Where the painted digits lie, as fractions of the box's width.
    QTest::newRow("left") << int(Qt::AlignLeft) << 0.0 << 0.4;
    QTest::newRow("right") << int(Qt::AlignRight) << 0.6 << 1.0;
    QTest::newRow("centred") << int(Qt::AlignHCenter) << 0.3 << 0.7;
}

void NumEditTest::paintedAlignment()
{
    // Kept as an int in the table and cast back to the flag type before it is used.
    QFETCH(int, alignment);
    QFETCH(double, from);
    QFETCH(double, to);

    m_edit->setFixedWidth(200);
    m_edit->setAlignment(static_cast<Qt::Alignment>(alignment));
    m_edit->setValue(7);
    QVERIFY(!m_edit->hasFocus());

    const QImage image = m_edit->grab().toImage();
    // The middle row crosses the digits, so scanning this single line is enough to find where they
    // begin and end.
    const int row = image.height() / 2;
    // Leaves out the columns at both edges, where a dark frame line would be taken for text.
    const int border = 4;
    int first = -1;
    int last = -1;
    for (int x = border; x < image.width() - border; ++x) {
        // Dark pixels count as text, which presumes dark digits on a light background; the
        // threshold lets the greyer edges of smoothed glyphs count too.
        if (QColor(image.pixel(x, row)).lightness() < 160) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    // first stays at -1 when no dark pixel is found, so an empty picture fails here and not with a
    // confusing position below.
    QVERIFY(first >= 0);
    // The limits are fractions of the picture's own width, so they hold on scaled displays as
    // well. In a picture 200 pixels wide, centred digits must lie between 60 and 140.
    QVERIFY2(first >= from * image.width() && last <= to * image.width(),
             qPrintable(QStringLiteral("%1..%2 of %3").arg(first).arg(last).arg(image.width())));
}

// Supplies main() with a QApplication, which widgets need. The include below has to follow the
// class, because the generated code refers to its definition in this source file.
QTEST_MAIN(NumEditTest)
#include "NumEditTest.moc"
