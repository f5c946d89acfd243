#include "controls/DateEdit.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

constexpr QChar Slash('/');

// The digit or slash a key press types, or a null character. Ctrl alone makes a shortcut and Alt
// alone an accelerator; AltGr (Ctrl and Alt together) types the slash of the Brazilian keyboard.
QChar dateCharacter(const QKeyEvent &event)
{
    const bool control = event.modifiers() & Qt::ControlModifier;
    const bool alt = event.modifiers() & Qt::AltModifier;
    if (control != alt || event.text().size() != 1)
        return {};
    const QChar c = event.text().at(0);
    return (c >= QChar('0') && c <= QChar('9')) || c == Slash ? c : QChar();
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_Meta;
}

// The year of a typing, once two slashes have closed day and month.
QString yearTyped(const QString &typed)
{
    return typed.count(Slash) == 2 ? typed.mid(typed.lastIndexOf(Slash) + 1) : QString();
}

// Why a whole date typed as day, month and year is no date the box takes.
QString whyNoDate(const QString &typed, const QDate &first, const QDate &last)
{
    const QStringList parts = typed.split(Slash);
    const int day = parts.at(0).toInt();
    const int month = parts.at(1).toInt();
    const int year = parts.at(2).toInt();
    if (month < 1 || month > 12)
        return QStringLiteral("Não existe o mês %1.").arg(month);
    const QString range = QStringLiteral("A data deve estar entre %1 e %2.")
                              .arg(first.toString(QStringLiteral("dd/MM/yyyy")),
                                   last.toString(QStringLiteral("dd/MM/yyyy")));
    const QDate firstOfMonth(year, month, 1);
    if (!firstOfMonth.isValid()) // the calendar has no year 0
        return range;
    if (day < 1 || day > firstOfMonth.daysInMonth()) {
        QString monthName = QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(month);
        monthName[0] = monthName[0].toUpper();
        return QStringLiteral("%1 de %2 não tem o dia %3.").arg(monthName).arg(year).arg(day);
    }
    return range;
}

} // namespace

namespace controls {

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A click lands on the text box inside the spin box, which the spin box does not see.
    lineEdit()->installEventFilter(this);
}

bool DateEdit::hasTypedText() const
{
    return m_typed && lineEdit()->text() == *m_typed;
}

// A date the program set, the calendar's included, replaces the typing on the screen: from then
// on the box shows its date again.
bool DateEdit::typing()
{
    if (m_typed && lineEdit()->text() != *m_typed)
        m_typed.reset();
    return m_typed.has_value();
}

QDate DateEdit::checkedDate(const QString &caption)
{
    if (!typing())
        return date();
    const QString typed = *m_typed;
    setFocus(Qt::OtherFocusReason);
    lineEdit()->selectAll();
    const QString expected = QStringLiteral("Digite a data no formato dd/mm/aaaa.");
    if (typed.isEmpty())
        throw platform::Error(
            QStringLiteral("Data não informada em \"%1\". %2").arg(caption, expected));
    // The user typed a whole date as asked, one that does not exist: the form is not the fault.
    if (yearTyped(typed).size() == 4)
        throw platform::Error(
            QStringLiteral("Data inválida em \"%1\": \"%2\". %3")
                .arg(caption, typed, whyNoDate(typed, minimumDate(), maximumDate())));
    throw platform::Error(
        QStringLiteral("Data incompleta em \"%1\": \"%2\". %3").arg(caption, typed, expected));
}

void DateEdit::beep()
{
    QApplication::beep();
}

bool DateEdit::startsWholeDate() const
{
    const QLineEdit *edit = lineEdit();
    if (edit->hasSelectedText() && edit->selectedText() == edit->text())
        return true;
    switch (m_nextDigit) {
    case NextDigit::StartsAfterFocus:
        return true;
    case NextDigit::StartsAfterClick:
        return !edit->hasSelectedText();
    case NextDigit::EditsTheSection:
        break;
    }
    return false;
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    if (m_typed && input == *m_typed)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateEdit::fixup(QString &input) const
{
    if (m_typed && input == *m_typed)
        return;
    QDateEdit::fixup(input);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Qt's date box would go on to the date's next part: Tab leaves the box.
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Holding Shift or Ctrl is no key of its own yet.
    if (isModifierKey(event->key())) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QChar c = dateCharacter(*event);
    if (!c.isNull()) {
        if (startsWholeDate()) {
            m_typed = QString();
            showTyped();
        }
        m_nextDigit = NextDigit::EditsTheSection;
        if (typing()) {
            type(c);
            event->accept();
        } else {
            QDateEdit::keyPressEvent(event);
        }
        return;
    }
    if (!typing()) {
        // A shortcut (copy, select all) or a letter, which the box refuses, is no move inside
        // the date.
        const bool printable = !event->text().isEmpty() && event->text().at(0).isPrint();
        if (!(event->modifiers() & Qt::ControlModifier) && !printable)
            m_nextDigit = NextDigit::EditsTheSection;
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    m_nextDigit = NextDigit::EditsTheSection;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (m_typed->isEmpty())
            beep();
        m_typed->chop(1);
        showTyped();
        event->accept();
        return;
    case Qt::Key_Escape:
        dropTyped();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The spin box would put its date back; the typing stays for the window's check.
        event->ignore();
        return;
    default:
        break;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        beep();
        event->accept();
        return;
    }
    // A move inside the box (arrows, Home, End, Up, Down, Delete) goes back to the date's parts.
    dropTyped();
    QDateEdit::keyPressEvent(event);
}

// Day and month take one or two digits, the year four; after two digits of the day or the month
// the slash comes by itself, and a slash typed after it is taken as that one.
void DateEdit::type(QChar c)
{
    QString typed = *m_typed;
    const qsizetype slashes = typed.count(Slash);
    const qsizetype partLength = typed.size() - (typed.lastIndexOf(Slash) + 1);
    if (c == Slash) {
        if (typed.endsWith(Slash))
            return;
        if (typed.isEmpty() || slashes == 2) {
            beep();
            return;
        }
        typed += Slash;
    } else {
        if (slashes < 2 && partLength == 2) {
            typed += Slash;
        } else if (slashes == 2 && partLength == 4) {
            beep();
            return;
        }
        typed += c;
    }
    m_typed = typed;
    showTyped();
    if (yearTyped(typed).size() != 4)
        return;
    const QStringList parts = typed.split(Slash);
    const QDate date(parts.at(2).toInt(), parts.at(1).toInt(), parts.at(0).toInt());
    // A date that does not exist stays as typed, for the check to refuse.
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return;
    m_typed.reset();
    setDate(date);
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
}

void DateEdit::showTyped()
{
    // Kept from the spin box, which would read the typing as an edit of the date's parts.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(*m_typed);
    lineEdit()->setCursorPosition(int(m_typed->size()));
}

void DateEdit::dropTyped()
{
    m_typed.reset();
    // The same date again: no change is signalled, the text is the date's.
    setDateTime(dateTime());
}

template <typename Handler> void DateEdit::keepingTyped(Handler handler)
{
    const bool shown = typing();
    handler();
    if (shown)
        showTyped();
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    keepingTyped([&] { QDateEdit::focusInEvent(event); });
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        // The press that follows decides.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // Back from another window or a menu: the user goes on where they were.
        return;
    default:
        break;
    }
    m_nextDigit = NextDigit::StartsAfterFocus;
    if (typing())
        lineEdit()->selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    keepingTyped([&] { QDateEdit::focusOutEvent(event); });
}

void DateEdit::showEvent(QShowEvent *event)
{
    keepingTyped([&] { QDateEdit::showEvent(event); });
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_nextDigit = NextDigit::StartsAfterClick;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_nextDigit = NextDigit::EditsTheSection;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace controls
