#pragma once

#include <QPoint>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace platform {

// Which kind of pointer event a device position is asked for.
enum class PointerEventKind { Press, Release, Move };

// Where the mouse pointer is on the screen, read from the system rather than
// from an event, and which of our windows lies under it.
class ScreenCursor {
public:
    virtual ~ScreenCursor() = default;
    virtual QPoint position() const = 0;
    virtual QWidget* widgetAt(const QPoint& screenPosition) const = 0;

    // The same in device pixels of the desktop, where the window system tells
    // them. Qt 6.4's X11 plugin rounds every pointer position to a whole
    // logical pixel, so at a ratio of 1.5 only two device pixels in three can
    // be pointed at through Qt; the X server itself counts device pixels.
    // Nothing where the system does not tell them.
    virtual std::optional<QPoint> devicePosition() const { return std::nullopt; }
    // Where the pointer was at the input event of this kind that the window
    // system stamped `timestamp` (QInputEvent::timestamp()), in device pixels
    // of the desktop; nothing when that event was not seen.
    virtual std::optional<QPoint> deviceEventPosition(PointerEventKind kind,
                                                      quint64 timestamp) const {
        (void)kind;
        (void)timestamp;
        return std::nullopt;
    }
};

class QtScreenCursor final : public ScreenCursor {
public:
    QPoint position() const override;
    QWidget* widgetAt(const QPoint& screenPosition) const override;
};

} // namespace platform
