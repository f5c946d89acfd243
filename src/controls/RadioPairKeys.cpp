#include "controls/RadioPairKeys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>

namespace controls {

RadioPairKeys::RadioPairKeys(QButtonGroup *pair) : QObject(pair), m_pair(pair)
{
    for (QAbstractButton *button : pair->buttons())
        button->installEventFilter(this);
    connect(pair, &QButtonGroup::buttonToggled, this, [this] { placeTabStop(); });
    placeTabStop();
}

bool RadioPairKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return false;
    }
    const QList<QAbstractButton *> buttons = m_pair->buttons();
    const qsizetype at = buttons.indexOf(static_cast<QAbstractButton *>(watched));
    if (at < 0)
        return false;
    QAbstractButton *next = buttons.at((at + step + buttons.size()) % buttons.size());
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    if (!next->isChecked())
        next->click();
    return true;
}

void RadioPairKeys::placeTabStop()
{
    const QList<QAbstractButton *> buttons = m_pair->buttons();
    QAbstractButton *stop = m_pair->checkedButton();
    if (!stop && !buttons.isEmpty())
        stop = buttons.first();
    for (QAbstractButton *button : buttons)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace controls
