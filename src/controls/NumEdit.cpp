#include "controls/NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

namespace {

constexpr QChar CtrlC(3);
constexpr QChar Backspace(8);
constexpr QChar CtrlV(22);
constexpr QChar CtrlX(24);
constexpr QChar Enter(13);
constexpr QChar Escape(27);
constexpr QChar DeleteWord(0x7f);

// QLineEdit keeps this many pixels between its contents rectangle and the text.
constexpr int TextMargin = 2;

// The characters a key press types, as the keyboard produces them: a control character for
// Backspace (the delete-word character with Ctrl), Enter, Escape and Ctrl+letter, the typed text
// otherwise, which may hold several characters at once (a keyboard tool or a compose step can send
// a whole string in one event). With Alt held (AltGr comes as Ctrl and Alt together) a key types
// just the text it brings, which the edit would otherwise take unfiltered. Keys that type nothing
// (arrows, Home, Delete, Shift+Insert) answer no text and are not filtered.
QString typedText(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (!(modifiers & Qt::AltModifier)) {
        switch (event.key()) {
        case Qt::Key_Backspace:
            return (modifiers & Qt::ControlModifier) ? DeleteWord : Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Enter;
        case Qt::Key_Escape:
            return Escape;
        default:
            break;
        }
        if (modifiers & Qt::ControlModifier) {
            if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
                return QChar(event.key() - Qt::Key_A + 1);
            return {};
        }
    }
    const QString text = event.text();
    if (text.size() == 1 && (text.at(0) < QChar(' ') || text.at(0) == DeleteWord))
        return {};
    return text;
}

// Whether the focus moves between the box and another control, rather than to another window or a
// pop-up menu and back.
bool movesBetweenControls(const QFocusEvent &event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

// The text with its caret and selection, to be put back as it was.
struct EditState
{
    QString text;
    int caret = 0;
    int selectionStart = -1;
    int selectionLength = 0;

    explicit EditState(const QLineEdit &edit)
        : text(edit.text()), caret(edit.cursorPosition()), selectionStart(edit.selectionStart()),
          selectionLength(static_cast<int>(edit.selectedText().size()))
    {}

    void restore(QLineEdit &edit) const
    {
        if (edit.text() == text)
            return;
        edit.setText(text);
        if (selectionLength == 0)
            edit.setCursorPosition(caret);
        else if (caret == selectionStart)
            edit.setSelection(selectionStart + selectionLength, -selectionLength);
        else
            edit.setSelection(selectionStart, selectionLength);
    }
};

bool isNonPrinting(QChar key)
{
    return key == CtrlC || key == Backspace || key == CtrlV || key == CtrlX;
}

// A number as decimal digits: what the box's text spells, or a value's shortest decimal form.
struct DecimalDigits
{
    bool negative = false;
    QString integer;
    QString fraction;
    bool separatorSeen = false;
};

// The reading rule: every digit, the first decimal separator, a "-" in first place; anything
// else is skipped.
DecimalDigits readDigits(const QString &text, QChar separator)
{
    DecimalDigits digits;
    for (const QChar c : text) {
        if (c >= QChar('0') && c <= QChar('9'))
            (digits.separatorSeen ? digits.fraction : digits.integer).append(c);
        else if (c == separator)
            digits.separatorSeen = true;
    }
    digits.negative =
        text.startsWith(QChar('-')) &&
        (!digits.integer.isEmpty() || !digits.fraction.isEmpty() || digits.separatorSeen);
    return digits;
}

// The digits the value is written with: the shortest that read back as the same double, so that
// 1.005 is the 1,005 the program meant and not the binary number just below it.
DecimalDigits digitsOf(double value)
{
    const QString shortest = QString::number(qAbs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QChar('.'));
    DecimalDigits digits;
    digits.negative = value < 0;
    digits.integer = shortest.left(point < 0 ? shortest.size() : point);
    digits.fraction = point < 0 ? QString() : shortest.mid(point + 1);
    return digits;
}

double valueOf(const DecimalDigits &digits)
{
    const QString number =
        QStringLiteral("0") + digits.integer + QChar('.') + digits.fraction + QChar('0');
    const double value = number.toDouble();
    return digits.negative ? -value : value;
}

// Adds one to the number the digits spell; answers whether a carry is left over in front.
bool incremented(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QChar('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = QChar('0');
    }
    return true;
}

// The digits in fixed-point form with the given decimals, rounded half away from zero on the
// decimal digits themselves: the rounding the user does in their head.
QString roundedFixed(DecimalDigits digits, int decimals, QChar separator)
{
    const bool roundsUp =
        digits.fraction.size() > decimals && digits.fraction.at(decimals) >= QChar('5');
    digits.fraction = digits.fraction.left(decimals).leftJustified(decimals, QChar('0'));
    QString number = digits.integer + digits.fraction;
    if (roundsUp && incremented(number))
        number.prepend(QChar('1'));
    QString integer = number.left(number.size() - decimals);
    while (integer.size() > 1 && integer.startsWith(QChar('0')))
        integer.remove(0, 1);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    // A number that rounds to zero is written without a sign.
    const bool zero =
        std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c == QChar('0'); });
    QString text = (digits.negative && !zero ? QStringLiteral("-") : QString()) + integer;
    if (decimals > 0)
        text += separator + number.right(decimals);
    return text;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    setDecimals(2);
}

QChar TNumEdit::decimalSeparator() const
{
    return QLocale().decimalPoint().at(0);
}

double TNumEdit::Value() const
{
    const QString text = this->text();
    if (text == objectName())
        return 0;
    return valueOf(readDigits(text, decimalSeparator()));
}

QString TNumEdit::fixedText(double value) const
{
    if (!std::isfinite(value))
        return QString::number(value, 'f', FDecimals);
    return roundedFixed(digitsOf(value), FDecimals, decimalSeparator());
}

QString TNumEdit::fixedText() const
{
    if (text() == objectName())
        return fixedText(0.0);
    return roundedFixed(readDigits(text(), decimalSeparator()), FDecimals, decimalSeparator());
}

void TNumEdit::showFixed(const QString &fixed)
{
    setText(fixed);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setValue(double value)
{
    showFixed(fixedText(value));
}

void TNumEdit::setDecimals(int decimals)
{
    FDecimals = qBound(0, decimals, 255);
    // The digits in the box are the number the user sees: those are rounded, not a double read
    // from them.
    showFixed(fixedText());
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == FAlignment)
        return;
    FAlignment = horizontal;
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

QString TNumEdit::paintedText() const
{
    const QString fixed = fixedText();
    if (!FShowSeparator)
        return fixed;
    // The rounded digits read back as a double that the locale writes with the same digits.
    return QLocale().toString(valueOf(readDigits(fixed, decimalSeparator())), 'f', FDecimals);
}

void TNumEdit::beep()
{
    QApplication::beep();
}

bool TNumEdit::inRange() const
{
    if (FMaxValue == 0 && FMinValue == 0)
        return true;
    const double value = Value();
    return FMinValue <= value && value <= FMaxValue;
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // Coming back from another window or from a pop-up menu is no entry into the box, just as
    // going there was no leaving: the text and the caret stay as the user left them. The focus
    // that a window gives the box when it opens is an entry all the same.
    if (m_retakingFocus || (m_entered && !movesBetweenControls(*event))) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    setText(fixedText());
    QLineEdit::focusInEvent(event);
    emit OnEnter(this);
    selectAll();
    m_selectAllOnPress = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    m_selectAllOnPress = false;
    const bool leaving = movesBetweenControls(*event);
    if (leaving && !inRange()) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
            emit OnOutOfRange(this);
        else
            beep();
        selectAll();
        m_retakingFocus = true;
        setFocus(Qt::OtherFocusReason);
        m_retakingFocus = false;
        return;
    }
    update();
    QLineEdit::focusOutEvent(event);
    if (leaving) {
        m_entered = false;
        emit OnExit(this);
    }
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    // The click that brought the focus selects the whole number; later clicks place the caret.
    const bool selectAllAfter = m_selectAllOnPress && event->button() == Qt::LeftButton;
    m_selectAllOnPress = false;
    QLineEdit::mousePressEvent(event);
    if (selectAllAfter)
        selectAll();
}

bool TNumEdit::wholeTextSelected() const
{
    return selectionStart() <= 0 && selectedText().size() == text().size();
}

int TNumEdit::caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

QChar TNumEdit::reject()
{
    beep();
    return {};
}

QChar TNumEdit::filterKey(QChar key)
{
    const QChar separator = decimalSeparator();

    // Only digits, the separator, the sign and the editing keys get through.
    if (key == QChar(',') || key == QChar('.'))
        key = separator;
    const bool accepted = isNonPrinting(key) || key == QChar(',') || key == QChar('-') ||
                          key == QChar('.') || (key >= QChar('0') && key <= QChar('9'));
    if (!accepted)
        return reject();
    // Nothing may be typed in front of the minus sign.
    if (Value() < 0 && caret() == 0 && !hasSelectedText() && key != QChar('-'))
        return reject();
    if (key == separator && FDecimals == 0)
        return reject();

    // "-" toggles the sign wherever the caret is, keeping the caret on the same digit; typed over
    // the whole text it simply replaces it.
    if (key == QChar('-') && !wholeTextSelected()) {
        const int position = caret();
        const qsizetype length = text().size();
        const double value = Value();
        if (value > 0)
            setText(QChar('-') + text());
        else if (value < 0)
            setText(text().mid(1));
        setCursorPosition(position + static_cast<int>(text().size() - length));
        return {};
    }

    if (key == separator && !wholeTextSelected()) {
        const qsizetype existing = text().indexOf(separator);
        if (existing >= 0) {
            setCursorPosition(static_cast<int>(existing) + 1);
            return {};
        }
        // The new separator may be followed by at most Decimals digits.
        const int position = caret();
        if (position + FDecimals < text().size()) {
            setText(text().left(position + FDecimals));
            setCursorPosition(position);
        }
    }

    // A full decimal part keeps its length: a digit typed inside it pushes the last digit out, and
    // at its end there is room for no key but Backspace, a paste included. Inside it, Backspace and
    // the clipboard keys type nothing of their own, so they are left to the edit untouched.
    const qsizetype separatorAt = text().indexOf(separator);
    const int position = caret();
    if (separatorAt >= 0 && position > separatorAt &&
        text().size() - separatorAt - 1 >= FDecimals && !hasSelectedText()) {
        if (position >= text().size()) {
            if (key != Backspace)
                return reject();
        } else if (!isNonPrinting(key)) {
            setText(text().left(text().size() - 1));
            setCursorPosition(position);
        }
    }
    return key;
}

QRect TNumEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

bool TNumEdit::fitsWidth(const QString &text) const
{
    // The edit scrolls its text once the text and the caret behind it no longer fit between its
    // margins; the box is not to scroll.
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    const int room = textArea().width() - 2 * TextMargin - caretWidth - 1;
    return qRound(QFontMetricsF(font()).horizontalAdvance(text)) <= room;
}

QString TNumEdit::textTyping(QChar key) const
{
    QString result = text();
    if (hasSelectedText())
        return result.replace(selectionStart(), selectedText().size(), key);
    return result.insert(cursorPosition(), key);
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typing = typedText(*event);
    if (typing.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typing.size() > 1) {
        typeEach(typing);
        event->accept();
        return;
    }
    const QChar typed = typing.at(0);
    // The filter may already have changed the text to make room for the key; a key the box has
    // no room for leaves it as it was.
    const EditState before(*this);
    const QChar key = filterKey(typed);
    if (key.isNull()) {
        event->accept();
        return;
    }
    if (!isNonPrinting(key) && !fitsWidth(textTyping(key))) {
        before.restore(*this);
        event->accept();
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The key now types another character (the locale's decimal separator for "." or ",").
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(key),
                       event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void TNumEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly() || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Text that an input method commits is typed: every character goes through the key filter as
    // if it had come from the keyboard. The composition shown so far goes away first; a new one
    // that the event starts is shown after the typed characters.
    QInputMethodEvent endComposition;
    QLineEdit::inputMethodEvent(&endComposition);
    if (event->replacementLength() > 0)
        setSelection(cursorPosition() + event->replacementStart(), event->replacementLength());
    typeEach(event->commitString());
    if (!event->preeditString().isEmpty()) {
        QInputMethodEvent composition(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&composition);
    }
    event->accept();
}

void TNumEdit::typeEach(const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        keyPressEvent(&press);
    }
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    // The value sits where the edit puts its own text, so it does not jump when the focus moves.
    const QRect contents = textArea();
    const QString text = paintedText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(text);
    int left = contents.left() + TextMargin;
    if (FAlignment & Qt::AlignRight)
        left = contents.right() - width - TextMargin + 1;
    else if (FAlignment & Qt::AlignHCenter)
        left = (contents.left() + contents.right() + 1 - width) / 2;
    const int top = contents.top() + (contents.height() - metrics.height() + 1) / 2;

    painter.setClipRect(contents);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(left, top, width, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     text);
}
