/*
 * Builds the controls of a tool bar with their names, fonts, colours and sizes already set, so
 * that callers add only positions and handlers. Each builder gives its control the parent passed
 * in, and that parent deletes it. uiFont is the one source of the font for captions and command
 * buttons.
 */
#include "preview/ToolBarLook.h"

#include "platform/Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace preview::look {

QFont uiFont(int pointSize, bool bold)
{
    QFont font = platform::formFont(pointSize);
    font.setBold(bold);
    return font;
}

QFrame *groupPanel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel *navyLabel(QWidget *parent, const QString &name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    label->setFont(uiFont(8, false));
    label->move(at);
    return label;
}

QToolButton *commandButton(QToolBar *toolBar, const QString &name, const QString &caption,
                           const QString &hint, QStyle::StandardPixmap picture)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(toolBar->style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(65, 50);
    button->setFont(uiFont(8, true));
    button->setStyleSheet(QStringLiteral("color: navy;"));
    button->setFocusPolicy(Qt::NoFocus);
    // The widget is appended, so the order of the calls is the order of the buttons on screen.
    toolBar->addWidget(button);
    return button;
}

void widenToCaption(QToolButton *button)
{
    // Measured with the button's own font, so caption and font must be set before. With 12 pixels
    // of margin a caption of 70 needs 82 and the button grows from 65 to 82; one of 40 needs 52
    // and it stays at 65.
    const int captionWidth = button->fontMetrics().horizontalAdvance(button->text()) + 12;
    button->setFixedWidth(std::max(button->width(), captionWidth));
}

QToolButton *groupButton(QWidget *group, const QString &name, const QString &hint,
                         QStyle::StandardPixmap picture, QPoint at)
{
    auto *button = new QToolButton(group);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(group->style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setGeometry(QRect(at, QSize(25, 25)));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace preview::look
