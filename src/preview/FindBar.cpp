#include "preview/FindBar.h"

#include "engine/Viewer.h"
#include "platform/ErrorHandler.h"
#include "preview/ToolBarLook.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace preview {

FindBar::FindBar(engine::Viewer *viewer, QWidget *fallbackFocus, QWidget *parent)
    : QFrame(parent), m_viewer(viewer), m_fallbackFocus(fallbackFocus)
{
    setObjectName(QStringLiteral("Panel5"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    hide();
    Label5 = look::navyLabel(this, QStringLiteral("Label5"), QStringLiteral("Localizar"), {7, 2});
    Label5->setMinimumWidth(160);
    E_Localizar = new QLineEdit(this);
    E_Localizar->setObjectName(QStringLiteral("E_Localizar"));
    E_Localizar->setGeometry(7, 19, 160, 24);
    E_Localizar->setFont(look::uiFont(8, false));
    E_Localizar->setToolTip(
        QStringLiteral("Texto a localizar: Enter ou F3 vai à próxima ocorrência, Shift+F3 à "
                       "anterior, Esc fecha"));
    E_Localizar->setClearButtonEnabled(true);
    E_Localizar->installEventFilter(this);
    SpeedButton7 = look::groupButton(this, QStringLiteral("SpeedButton7"),
                                     QStringLiteral("Ocorrência anterior (Shift+F3)"),
                                     QStyle::SP_ArrowUp, {171, 19});
    SpeedButton8 = look::groupButton(this, QStringLiteral("SpeedButton8"),
                                     QStringLiteral("Próxima ocorrência (F3)"),
                                     QStyle::SP_ArrowDown, {198, 19});

    const auto reporting = [this](void (FindBar::*handler)(QObject *), QObject *sender) {
        return [=, this] { platform::runReportingErrors([=, this] { (this->*handler)(sender); }); };
    };
    connect(SpeedButton7, &QToolButton::clicked, this,
            reporting(&FindBar::SpeedButton7Click, SpeedButton7));
    connect(SpeedButton8, &QToolButton::clicked, this,
            reporting(&FindBar::SpeedButton8Click, SpeedButton8));
    connect(E_Localizar, &QLineEdit::textChanged, this,
            reporting(&FindBar::E_LocalizarChange, E_Localizar));
    connect(m_viewer, &engine::Viewer::matchesChanged, this,
            [this] { ppViewer1MatchesChange(m_viewer); });
}

FindBar::~FindBar()
{
    E_Localizar->removeEventFilter(this);
    E_Localizar->disconnect(this);
    if (m_viewer)
        m_viewer->disconnect(this);
}

void FindBar::open()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused != E_Localizar)
        m_focusBefore = focused;
    const bool opening = !isOpen();
    show();
    E_Localizar->setFocus(Qt::ShortcutFocusReason);
    E_Localizar->selectAll();
    if (opening)
        E_LocalizarChange(E_Localizar);
}

void FindBar::findNext()
{
    if (!isOpen())
        open();
    else
        SpeedButton8Click(this);
}

void FindBar::findPrevious()
{
    if (!isOpen())
        open();
    else
        SpeedButton7Click(this);
}

QString FindBar::occurrence() const
{
    const int current = m_viewer->currentMatch();
    if (!isOpen() || current < 0)
        return {};
    return QStringLiteral("Ocorrência %1 de %2").arg(current + 1).arg(m_viewer->matches().size());
}

void FindBar::E_LocalizarChange(QObject *)
{
    if (isOpen())
        m_viewer->find(E_Localizar->text());
}

void FindBar::E_LocalizarExit(QObject *)
{
    hide();
    m_viewer->find(QString());
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else if (m_fallbackFocus)
        m_fallbackFocus->setFocus(Qt::OtherFocusReason);
}

bool FindBar::E_LocalizarKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_Escape:
        E_LocalizarExit(Sender);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Shift & Qt::ShiftModifier)
            SpeedButton7Click(Sender);
        else
            SpeedButton8Click(Sender);
        return true;
    default:
        return false;
    }
}

void FindBar::SpeedButton7Click(QObject *)
{
    m_viewer->findPrevious();
}

void FindBar::SpeedButton8Click(QObject *)
{
    m_viewer->findNext();
}

void FindBar::ppViewer1MatchesChange(QObject *)
{
    const bool searching = isOpen() && !E_Localizar->text().trimmed().isEmpty();
    const bool nothing = searching && m_viewer->matches().empty();
    Label5->setText(nothing ? QStringLiteral("Nada encontrado") : QStringLiteral("Localizar"));
    Label5->setStyleSheet(nothing ? QStringLiteral("color: darkred; font-weight: bold;")
                                  : QStringLiteral("color: navy;"));
    E_Localizar->setStyleSheet(nothing ? QStringLiteral("background: #ffe0e0;") : QString());
    emit occurrenceChanged();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != E_Localizar)
        return QFrame::eventFilter(watched, event);
    const bool keyEvent =
        event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (!keyEvent)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Esc in the box closes the box, not the window; Enter goes to the next match.
    if (event->type() == QEvent::ShortcutOverride && key->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        bool handled = false;
        platform::runReportingErrors(
            [&] { handled = E_LocalizarKeyDown(E_Localizar, key->key(), key->modifiers()); });
        if (handled)
            return true;
    }
    // The window's shortcuts win over the box's own keys (Ctrl+Z is no undo here).
    if (yieldToWindowShortcut(*window(), event))
        return true;
    return QFrame::eventFilter(watched, event);
}

bool yieldToWindowShortcut(const QWidget &window, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    for (const QAction *action : window.actions()) {
        if (action->shortcut() == pressed) {
            event->ignore();
            return true;
        }
    }
    return false;
}

} // namespace preview
