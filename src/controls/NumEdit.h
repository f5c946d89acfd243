#pragma once

#include <QLineEdit>

// A single-line box for one number. While it has the focus the user edits a plain fixed-point text
// and every typed character, also one typed with AltGr, committed by an input method or brought
// with others by one key, is filtered (digits, one decimal separator, a sign toggle, Backspace and
// the clipboard keys); the number of decimals is held to Decimals, and at the end of a full decimal
// part only Backspace gets through. The box does not scroll: it takes no typed character that would
// make its text wider than the box. Without the focus the box paints the value itself, with
// thousands separators when ShowSeparator is on. An optional range check runs when the focus
// leaves. Switching to another window or a pop-up menu and back is neither leaving nor entering.
// Separators follow the user's locale.
//
// The text is the only store of the value: Value is computed from it on every read and written
// into it on every write. Rounding to Decimals rounds the decimal digits the user sees (or the
// shortest that spell a written value), half away from zero.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // Digits and the first decimal separator of the text, negative when the text starts with "-".
    // Anything else (thousands separators, spaces, letters, a later "-") is skipped, so any text
    // reads as a number; a text equal to the control's name reads as 0.
    double Value() const;
    void setValue(double value);

    int Decimals() const { return FDecimals; }
    // Rewrites the text with the new number of decimals: lowering rounds its digits, raising pads
    // zeros.
    void setDecimals(int decimals);

    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter, for editing and for the painted value.
    Qt::Alignment Alignment() const { return FAlignment; }
    void setAlignment(Qt::Alignment alignment);

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // Both 0: no range check.
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }

    // What the box paints while it does not have the focus.
    QString paintedText() const;

signals:
    // The range check failed on leaving the box; without a receiver the box beeps instead.
    void OnOutOfRange(TNumEdit *Sender);
    // The focus entered the box (after the text was normalised, before it is selected).
    void OnEnter(TNumEdit *Sender);
    // The focus left the box and the range check passed.
    void OnExit(TNumEdit *Sender);

protected:
    // The system's default beep; a rejected key and an unanswered range failure sound it.
    virtual void beep();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The value, or the number the text spells, in fixed-point form with Decimals decimals.
    QString fixedText(double value) const;
    QString fixedText() const;
    // Puts a fixed-point text into the box, all of it selected while the box has the focus.
    void showFixed(const QString &fixed);
    QChar decimalSeparator() const;
    bool inRange() const;
    bool wholeTextSelected() const;
    int caret() const;
    // Where the edit puts its text: the contents rectangle inside the frame and the text margins.
    QRect textArea() const;
    // The box does not scroll: it takes no typed character that would make its text wider.
    bool fitsWidth(const QString &text) const;
    // The text once the edit has taken the key: over the selection, or in at the caret.
    QString textTyping(QChar key) const;
    // Types every character of the text through the key filter, one at a time, as if it had come
    // from the keyboard.
    void typeEach(const QString &text);
    // The key filter; answers the character the edit is to receive, or a null character.
    QChar filterKey(QChar key);
    QChar reject();

    Qt::Alignment FAlignment = Qt::AlignRight;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool m_selectAllOnPress = false;
    bool m_retakingFocus = false;
    // The focus entered the box and has not left it for another control since.
    bool m_entered = false;
};
