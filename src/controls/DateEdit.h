#pragma once

#include <QDateEdit>
#include <optional>

namespace controls {

// A date box (dd/MM/yyyy) into which the user types a whole date, "08/12/2026" or "08122026",
// right after entering it (by Tab, or by a click anywhere in its text) or after selecting all of
// it: the digits fill day, month and year in that order and the slashes come in by themselves.
// Once the user selects a part of the date (a double-click on it, a drag) or moves with the keys
// (arrows, Home, End, Up and Down), typing edits that part only, as in Qt's own date box. The box
// is one stop in the tab order.
//
// A date typed only in part, or one that does not exist (31/02/2026), stays in the box as it was
// typed, also when the focus leaves: the box then shows no date, and checkedDate() refuses it, so
// that a form never runs with the date the box held before the user started typing. Escape, an
// arrow key or a date set by the program (the calendar included) give the box its date back.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // Whether the box shows what the user typed instead of a date.
    bool hasTypedText() const;

    // The box's date. When it shows a typing that is no whole, existing date, the box takes the
    // focus back with its text selected and the answer is a refusal (platform::Error) that names
    // the field by its caption: for a date typed in part, with the form dd/mm/aaaa; for a whole
    // date that does not exist, with the reason (no such month, no such day in that month, a
    // date outside the box's range).
    QDate checkedDate(const QString &caption);

protected:
    // The system's default beep; a refused key sounds it.
    virtual void beep();

    // The spin box reads its text as the date's parts and would put a typing right (31/02 becomes
    // 28/02); a typing is left as the user typed it.
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    // The box is one stop in the tab order, as a masked date box is: Tab and Shift+Tab go on to
    // the next or previous field, never to another part of the date.
    bool focusNextPrevChild(bool next) override;

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the next typed digit does.
    enum class NextDigit
    {
        EditsTheSection,  // Qt's own editing of the part under the caret or the selection
        StartsAfterFocus, // a whole date, whatever part Qt selected on entering
        StartsAfterClick, // a whole date, unless the user selected a part since
    };

    bool startsWholeDate() const;
    bool typing();
    void type(QChar c);
    void showTyped();
    // Gives the box its date back, dropping the typing.
    void dropTyped();
    // Runs one of the spin box's own handlers, which put the date's text back; what the user
    // typed stays shown.
    template <typename Handler> void keepingTyped(Handler handler);

    // The user's typing as the box shows it ("08/1"); none while the box shows its date.
    std::optional<QString> m_typed;
    NextDigit m_nextDigit = NextDigit::EditsTheSection;
};

} // namespace controls
