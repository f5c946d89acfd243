#include "lookup/ToolBarStrip.h"

#include "platform/ErrorHandler.h"

#include <QAction>
#include <QFrame>
#include <QToolBar>
#include <QToolButton>

namespace lookup {

QFrame *whitePanel(QWidget *parent, const QString &name, int height)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setFixedHeight(height);
    return panel;
}

QFrame *plainPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

ToolBarStrip toolBarStrip(QWidget *dialog, StripEmphasis emphasis, const ToolBarActions &actions)
{
    const bool allBold = emphasis == StripEmphasis::AllButtons;
    ToolBarStrip strip;
    strip.panel = whitePanel(dialog, QStringLiteral("Panel_ToolBar"), 37);
    strip.topBand = whitePanel(strip.panel, QStringLiteral("Panel_TopToolBar"), 5);
    strip.topBand->setGeometry(0, 0, 4096, 5);
    strip.toolBar = new QToolBar(strip.panel);
    strip.toolBar->setObjectName(QStringLiteral("ToolBar2"));
    strip.toolBar->setMovable(false);
    strip.toolBar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    strip.toolBar->setGeometry(0, 5, 4096, 30);
    strip.ok = speedButton(strip.toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"), true);
    strip.cancel = speedButton(strip.toolBar, QStringLiteral("B_Cancela"),
                               QStringLiteral("&Cancela"), allBold);
    strip.toolBar->addSeparator();
    strip.locate = speedButton(strip.toolBar, QStringLiteral("B_Localiza"),
                               QStringLiteral("&Localizar"), allBold);
    strip.locate->setToolTip(QStringLiteral("Localiza um registro"));
    strip.locate->setEnabled(false);
    strip.table =
        speedButton(strip.toolBar, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), allBold);
    setToolButtonShown(strip.toolBar, strip.table, false);
    strip.bevel = new QFrame(strip.panel);
    strip.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    strip.bevel->setFrameShape(QFrame::HLine);
    strip.bevel->setFrameShadow(QFrame::Sunken);
    strip.bevel->setGeometry(0, 34, 4096, 3);

    QObject::connect(strip.ok, &QToolButton::clicked, dialog, [ok = actions.ok] { ok(); });
    QObject::connect(strip.cancel, &QToolButton::clicked, dialog,
                     [cancel = actions.cancel] { cancel(); });
    QObject::connect(strip.locate, &QToolButton::clicked, dialog,
                     [locate = actions.locate] { platform::runReportingErrors(locate); });
    return strip;
}

QToolButton *speedButton(QToolBar *toolBar, const QString &name, const QString &caption,
                         bool emphasised)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(65, 26);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (emphasised) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        // Navy while the button acts; disabled, the style's own disabled text says so.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 128));
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 128));
        button->setPalette(palette);
    }
    toolBar->addWidget(button);
    return button;
}

void setToolButtonShown(QToolBar *toolBar, QToolButton *button, bool shown)
{
    for (QAction *action : toolBar->actions()) {
        if (toolBar->widgetForAction(action) == button)
            action->setVisible(shown);
    }
}

} // namespace lookup
