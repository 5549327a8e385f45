#pragma once

#include "platform/ScreenCursor.h"

#include <QPoint>
#include <optional>

namespace fakes {

// A pointer that stays where the test puts it, over the widget the test says.
class ScreenCursor final : public platform::ScreenCursor {
public:
    QPoint position() const override { return m_position; }
    QWidget* widgetAt(const QPoint&) const override { return m_widget; }
    void moveTo(QPoint position) { m_position = position; }
    void setWidgetUnderCursor(QWidget* widget) { m_widget = widget; }

    // A system that tells device pixels (X11): every event and every query
    // finds the pointer at `pixel` of the desktop until the next call.
    std::optional<QPoint> devicePosition() const override { return m_device; }
    std::optional<QPoint> deviceEventPosition(platform::PointerEventKind, quint64) const override {
        return m_device;
    }
    void moveToDevicePixel(QPoint pixel) { m_device = pixel; }

private:
    QPoint m_position;
    std::optional<QPoint> m_device;
    QWidget* m_widget = nullptr;
};

} // namespace fakes
