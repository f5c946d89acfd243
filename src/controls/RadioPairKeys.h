#pragma once

#include <QObject>

class QButtonGroup;

namespace controls {

// The keys of an exclusive pair of radio buttons as the plant's users know them from their other
// windows: the pair is one stop in the tab order, at its checked button, so that a Space after Tab
// changes nothing; the arrow keys move to the pair's other button, round from the last to the
// first, and check it. Owned by the group, it lives as long as the group does.
class RadioPairKeys : public QObject
{
public:
    explicit RadioPairKeys(QButtonGroup *pair);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeTabStop();

    QButtonGroup *m_pair;
};

} // namespace controls
