#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;
class QToolButton;

namespace engine {
class Viewer;
}

namespace preview {

// Whether a key typed in one of the window's boxes is one of the window's own shortcuts (its
// actions'), which then win over the box's own keys: the box's claim to the key is withdrawn.
bool yieldToWindowShortcut(const QWidget &window, QEvent *event);

// The preview's find box, in the tool bar beside the zoom group while it is open: the text to
// find, the previous and the next match, and a caption that says when nothing is found. The
// viewer finds and marks the matches; the box asks for them and says which one is shown. Enter
// (Shift+Enter) goes to the next (previous) match; Esc closes the box and gives the focus back to
// where it was when the box opened.
class FindBar : public QFrame
{
    Q_OBJECT

public:
    // fallbackFocus gets the focus when the box closes and the control that had it is gone.
    FindBar(engine::Viewer *viewer, QWidget *fallbackFocus, QWidget *parent);
    ~FindBar() override;

    QLabel *Label5 = nullptr;
    QLineEdit *E_Localizar = nullptr;
    QToolButton *SpeedButton7 = nullptr;
    QToolButton *SpeedButton8 = nullptr;

    bool isOpen() const { return !isHidden(); }
    // Opens the box, or gives it the focus again, with its text selected; a text kept from
    // before is looked for again.
    void open();
    // The next or the previous match; with the box closed it opens on the text kept.
    void findNext();
    void findPrevious();
    // "Ocorrência 3 de 4" while the open box shows a match; empty otherwise.
    QString occurrence() const;

    void E_LocalizarChange(QObject *Sender);
    // Closes the box, ends the search and gives the focus back to where it was before.
    void E_LocalizarExit(QObject *Sender);
    // A key pressed in the box: Esc closes it, Enter (Shift+Enter) goes to the next (previous)
    // match. True when the box handled it.
    bool E_LocalizarKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    void SpeedButton7Click(QObject *Sender);
    void SpeedButton8Click(QObject *Sender);
    void ppViewer1MatchesChange(QObject *Sender);

signals:
    // What occurrence() says may have changed.
    void occurrenceChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<engine::Viewer> m_viewer;
    QPointer<QWidget> m_fallbackFocus;
    // Where the focus was when the box opened.
    QPointer<QWidget> m_focusBefore;
};

} // namespace preview
