#include "preview/PageAreaKeys.h"

#include "engine/Viewer.h"
#include "platform/ErrorHandler.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace preview {

PageAreaKeys::PageAreaKeys(engine::Viewer &viewer, std::function<void(int key)> pageBoxKey,
                           QObject *parent)
    : QObject(parent), m_viewer(viewer), m_pageBoxKey(std::move(pageBoxKey))
{
    // The focus comes from a left click alone (see eventFilter); the area is no tab stop.
    m_viewer.setFocusPolicy(Qt::NoFocus);
    m_viewer.installEventFilter(this);
    m_viewer.viewport()->installEventFilter(this);
}

PageAreaKeys::~PageAreaKeys()
{
    m_viewer.removeEventFilter(this);
    m_viewer.viewport()->removeEventFilter(this);
}

bool PageAreaKeys::keyDown(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_pageBoxKey(key);
        return true;
    case Qt::Key_Home:
        m_viewer.FirstPage();
        return true;
    case Qt::Key_End:
        m_viewer.LastPage();
        return true;
    default:
        return false;
    }
}

bool PageAreaKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewer.viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        m_viewer.setFocus(Qt::MouseFocusReason);
    if (watched == &m_viewer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        bool handled = false;
        platform::runReportingErrors([&] { handled = keyDown(key); });
        if (handled)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace preview
