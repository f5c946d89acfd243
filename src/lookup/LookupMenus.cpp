#include "lookup/LookupMenus.h"

#include "platform/ErrorHandler.h"

#include <QAbstractScrollArea>
#include <QAction>

namespace lookup {

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, const QString &key)
{
    QAction *action = menu->addAction(key.isEmpty() ? caption : caption + QLatin1Char('\t') + key);
    action->setObjectName(name);
    return action;
}

LookupMenus lookupMenus(QWidget *dialog, const MenuActions &actions)
{
    LookupMenus menus;
    menus.formMenu = new QMenu(dialog);
    menus.formMenu->setObjectName(QStringLiteral("PopupMenu1"));
    menus.search = menuItem(menus.formMenu, QStringLiteral("Pesquisar1"),
                            QStringLiteral("&Localizar"), QStringLiteral("F3"));
    menus.formMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    menus.ok = menuItem(menus.formMenu, QStringLiteral("OK1"), QStringLiteral("OK"),
                        QStringLiteral("Enter"));
    menus.cancel = menuItem(menus.formMenu, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                            QStringLiteral("Esc"));
    menus.searchBoxMenu = new QMenu(dialog);
    menus.searchBoxMenu->setObjectName(QStringLiteral("PopupMenu2"));
    menus.locate = menuItem(menus.searchBoxMenu, QStringLiteral("Localizar1"),
                            QStringLiteral("Localizar"), QStringLiteral("Enter"));

    QObject::connect(menus.search, &QAction::triggered, dialog,
                     [search = actions.search] { platform::runReportingErrors(search); });
    QObject::connect(menus.ok, &QAction::triggered, dialog, [ok = actions.ok] { ok(); });
    QObject::connect(menus.cancel, &QAction::triggered, dialog,
                     [cancel = actions.cancel] { cancel(); });
    QObject::connect(menus.locate, &QAction::triggered, dialog,
                     [locate = actions.locate] { platform::runReportingErrors(locate); });
    return menus;
}

void popUpOnRequest(QWidget *widget, QMenu *menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the place in its viewport.
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    QWidget *origin = area ? area->viewport() : widget;
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [origin, menu](const QPoint &at) { menu->popup(origin->mapToGlobal(at)); });
}

} // namespace lookup
