#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStyle>

class QFrame;
class QLabel;
class QToolBar;
class QToolButton;
class QWidget;

// The look of the preview's tool bar, shared by the window and the pieces beside it: the
// window's font, the sunken group panels with their navy captions, the flat buttons.
namespace preview::look {

// Controls inside the style-sheeted tool bar do not inherit the window's font: each gets it here.
QFont uiFont(int pointSize, bool bold);

QFrame *groupPanel(QWidget *parent, const QString &name, const QRect &geometry);
QLabel *navyLabel(QWidget *parent, const QString &name, const QString &text, QPoint at);

// A command of the tool bar: its picture above its navy bold caption, 65 x 50, never taking the
// focus (the page box keeps it).
QToolButton *commandButton(QToolBar *toolBar, const QString &name, const QString &caption,
                           const QString &hint, QStyle::StandardPixmap picture);
// The window's own commands are as wide as their captions need and no wider, so that at the
// window's restored width every one still shows in the tool bar.
void widenToCaption(QToolButton *button);
// A picture-only button of a group panel (page group, find box), 25 x 25 at that point.
QToolButton *groupButton(QWidget *group, const QString &name, const QString &hint,
                         QStyle::StandardPixmap picture, QPoint at);

} // namespace preview::look
