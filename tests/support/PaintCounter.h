#pragma once
// Counts the paint events a widget gets (install it as the widget's event filter).

#include <QEvent>
#include <QObject>

namespace testing_support {

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace testing_support
