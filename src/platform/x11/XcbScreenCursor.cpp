/*
 * Keeps the X server's device-pixel position of recent pointer events, so that a Qt pointer event
 * can be matched back to it. The native filter records each XInput 2 or core press, release and
 * motion into a 64-slot ring before Qt handles the event. deviceEventPosition() then searches that
 * ring by kind and timestamp. Logical positions and widget lookups pass straight to the Qt cursor,
 * while devicePosition() asks the server directly.
 */
#include "platform/x11/XcbScreenCursor.h"

#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <cmath>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform::x11 {

namespace {

// The whole device pixel the hot spot is on: a pointer moved by a device
// with acceleration can stand between pixels, and the server draws it at the
// pixel the fixed-point value falls in.
int wholePixel(xcb_input_fp1616_t value) {
    // Floor, not truncation, keeps negative values right: 1.5 in 16.16 (98304) gives 1, and -0.5
    // (-32768) gives -1 where a plain cast would give 0.
    return static_cast<int>(std::floor(static_cast<double>(value) / 65536.0));
}

} // namespace

XcbScreenCursor::XcbScreenCursor(xcb_connection_t* connection) : m_connection(connection) {
    // Pointer queries go to the first screen's root window.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // When XInput is absent the opcode stays 0, and generic events are then ignored.
    if (const xcb_query_extension_reply_t* xinput =
            xcb_get_extension_data(connection, &xcb_input_id);
        xinput && xinput->present) {
        m_xinputOpcode = xinput->major_opcode;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The application may already be gone when this is destroyed.
XcbScreenCursor::~XcbScreenCursor() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
}

QPoint XcbScreenCursor::position() const {
    return m_qt.position();
}

QWidget* XcbScreenCursor::widgetAt(const QPoint& screenPosition) const {
    return m_qt.widgetAt(screenPosition);
}

std::optional<QPoint> XcbScreenCursor::devicePosition() const {
    const XcbReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!reply || !reply->same_screen) {
        return std::nullopt;
    }
    return QPoint(reply->root_x, reply->root_y);
}

std::optional<QPoint> XcbScreenCursor::deviceEventPosition(PointerEventKind kind,
                                                           quint64 timestamp) const {
    // Newest first: Qt merges a burst of moves into the last of them.
    for (std::size_t i = 1; i <= m_samples.size(); ++i) {
        // Walks back from the slot before m_next: with m_next at 3, i = 1 reads slot 2, the
        // newest, and i = 64 reads slot 3, the oldest.
        const Sample& sample = m_samples[(m_next + m_samples.size() - i) % m_samples.size()];
        // Slots never written stay invalid, so a fresh ring matches nothing.
        if (sample.valid && sample.kind == kind && sample.time == timestamp) {
            return sample.position;
        }
    }
    return std::nullopt;
}

void XcbScreenCursor::note(PointerEventKind kind, std::uint32_t time, QPoint position) {
    // Overwrites the oldest sample once all 64 slots are used.
    m_samples[m_next] = {kind, time, position, true};
    m_next = (m_next + 1) % m_samples.size();
}

bool XcbScreenCursor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off.
    switch (event->response_type & 0x7f) {
    case XCB_GE_GENERIC: {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (m_xinputOpcode == 0 || generic->extension != m_xinputOpcode) {
            break;
        }
        // Motion, press and release share one layout.
        const auto* pointer = static_cast<const xcb_input_button_press_event_t*>(message);
        const QPoint at(wholePixel(pointer->root_x), wholePixel(pointer->root_y));
        switch (generic->event_type) {
        case XCB_INPUT_BUTTON_PRESS:
            note(PointerEventKind::Press, pointer->time, at);
            break;
        case XCB_INPUT_BUTTON_RELEASE:
            note(PointerEventKind::Release, pointer->time, at);
            break;
        case XCB_INPUT_MOTION:
            note(PointerEventKind::Move, pointer->time, at);
            break;
        default:
            break;
        }
        break;
    }
    // Core events already carry whole device pixels.
    case XCB_BUTTON_PRESS: {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        note(PointerEventKind::Press, press->time, QPoint(press->root_x, press->root_y));
        break;
    }
    case XCB_BUTTON_RELEASE: {
        const auto* release = static_cast<const xcb_button_release_event_t*>(message);
        note(PointerEventKind::Release, release->time, QPoint(release->root_x, release->root_y));
        break;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* motion = static_cast<const xcb_motion_notify_event_t*>(message);
        note(PointerEventKind::Move, motion->time, QPoint(motion->root_x, motion->root_y));
        break;
    }
    default:
        break;
    }
    // Qt handles every event as before.
    return false;
}

} // namespace platform::x11
