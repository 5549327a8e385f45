#pragma once

#include "platform/ScreenCursor.h"

#include <QAbstractNativeEventFilter>
#include <array>
#include <cstdint>

struct xcb_connection_t;

namespace platform::x11 {

// The pointer in the X server's own pixels. Qt 6.4's X11 plugin hands every
// pointer event on in whole logical pixels, which at a ratio of 1.25, 1.5 or 2
// drops the device pixel the pointer is on; the events themselves carry it
// (XInput 2 as 16.16 fixed point, core events as whole pixels). This filter
// sees each event before Qt does and keeps the latest few, so the overlay can
// take the device position of the very event Qt reports, matched by its
// timestamp and kind.
class XcbScreenCursor final : public ScreenCursor, public QAbstractNativeEventFilter {
public:
    explicit XcbScreenCursor(xcb_connection_t* connection);
    ~XcbScreenCursor() override;

    QPoint position() const override;
    QWidget* widgetAt(const QPoint& screenPosition) const override;
    std::optional<QPoint> devicePosition() const override;
    std::optional<QPoint> deviceEventPosition(PointerEventKind kind,
                                              quint64 timestamp) const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Sample {
        PointerEventKind kind = PointerEventKind::Move;
        std::uint32_t time = 0;
        QPoint position;
        bool valid = false;
    };
    void note(PointerEventKind kind, std::uint32_t time, QPoint position);

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
    // XInput's major opcode: its events come as generic events carrying it.
    std::uint8_t m_xinputOpcode = 0;
    QtScreenCursor m_qt;
    // Qt hands events on after reading a whole batch of them, so the latest
    // alone may already be a later one; a handful covers any batch the
    // overlay's moves make.
    std::array<Sample, 64> m_samples{};
    std::size_t m_next = 0;
};

} // namespace platform::x11
