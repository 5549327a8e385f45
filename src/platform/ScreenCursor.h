#pragma once

#include <QPoint>

class QWidget;

namespace platform {

// Where the mouse pointer is on the screen, read from the system rather than
// from an event, and which of our windows lies under it.
class ScreenCursor {
public:
    virtual ~ScreenCursor() = default;
    virtual QPoint position() const = 0;
    virtual QWidget* widgetAt(const QPoint& screenPosition) const = 0;
};

class QtScreenCursor final : public ScreenCursor {
public:
    QPoint position() const override;
    QWidget* widgetAt(const QPoint& screenPosition) const override;
};

} // namespace platform
