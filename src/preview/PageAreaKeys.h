#pragma once

#include <QObject>
#include <functional>

namespace engine {
class Viewer;
}

namespace preview {

// The keys of the preview's page area. Only a left click gives the area the focus: a right click
// for the pop-up menu leaves the keyboard where it was. With the focus there, Page Up and Page
// Down scroll and turn pages as they do in the page box, Home and End go to the first and the
// last page, as in any reader; the arrows keep scrolling as the area does by itself.
class PageAreaKeys : public QObject
{
public:
    // pageBoxKey runs a key as the page box does, for Page Up and Page Down.
    PageAreaKeys(engine::Viewer &viewer, std::function<void(int key)> pageBoxKey,
                 QObject *parent = nullptr);
    ~PageAreaKeys() override;

    // True when the key was the page area's.
    bool keyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    engine::Viewer &m_viewer;
    std::function<void(int key)> m_pageBoxKey;
};

} // namespace preview
