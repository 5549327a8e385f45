/*
 * Lists the desktop's monitors and tells which one lies under a point. QtMonitorLayout builds each
 * Monitor from a QScreen when it is asked, taking the device size from the injected MonitorPixels
 * where it knows the screen. It turns Qt's screen signals into monitorAdded, monitorRemoved and
 * monitorChanged by name. FixedMonitorLayout instead compares a new list it is handed with the old
 * one, by name.
 */
#include "platform/MonitorLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {

// The first monitor with that name, or null; the pointer lives only as long as the vector does.
const Monitor* findByName(const std::vector<Monitor>& monitors, const QString& name) {
    auto it = std::find_if(monitors.begin(), monitors.end(),
                           [&](const Monitor& monitor) { return monitor.name == name; });
    return it == monitors.end() ? nullptr : &*it;
}

} // namespace

Monitor MonitorLayout::monitorAt(QPoint position) const {
    const std::vector<Monitor> all = monitors();
    if (all.empty()) {
        return {};
    }
    for (const Monitor& monitor : all) {
        // An exact hit is tried on every monitor first, so the one-pixel tolerance below never
        // takes a point away from the monitor that contains it.
        if (monitor.geometry.contains(position)) {
            return monitor;
        }
    }
    // Qt rounds a device position to the nearest logical pixel: on a monitor
    // at a ratio of 2, the last column of device pixels comes out one past
    // its logical right edge. A point that near a monitor is on it.
    for (const Monitor& monitor : all) {
        const QRect& rect = monitor.geometry;
        // QRect::right() is left + width - 1: with a monitor 640 wide at x 0, right is 639, and x
        // 640 gives dx = max(-640, 1, 0) = 1, which is accepted.
        const int dx = std::max({rect.left() - position.x(), position.x() - rect.right(), 0});
        const int dy = std::max({rect.top() - position.y(), position.y() - rect.bottom(), 0});
        if (dx <= 1 && dy <= 1) {
            return monitor;
        }
    }
    // Front is the primary in QtMonitorLayout's order.
    return all.front();
}

QtMonitorLayout::QtMonitorLayout(MonitorPixels pixels) : m_pixels(std::move(pixels)) {
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // A new screen is watched before the signal, so a listener that reacts to it sees that
        // screen's later changes too.
        watch(screen);
        emit monitorAdded(screen->name());
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen* screen) { emit monitorRemoved(screen->name()); });
}

void QtMonitorLayout::watch(QScreen* screen) {
    // The screen pointer is captured so the signal carries that screen's name at the time it
    // changes.
    auto changed = [this, screen] { emit monitorChanged(screen->name()); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, changed);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
}

Monitor QtMonitorLayout::monitorOf(const QScreen& screen) const {
    const QRect geometry = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    std::optional<QSize> pixels;
    if (m_pixels) {
        pixels = m_pixels(screen.name(), geometry.topLeft());
    }
    if (!pixels) {
        // The fallback rounds: a logical width of 1707 at a ratio of 1.5 gives qRound(2560.5) =
        // 2561, one column past a 2560-pixel output.
        pixels = QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio));
    }
    return {screen.name(), geometry, ratio, *pixels};
}

std::vector<Monitor> QtMonitorLayout::monitors() const {
    std::vector<Monitor> all;
    // The primary goes first, then the other screens in Qt's order, with the primary skipped
    // there; without a primary, all come in Qt's order.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        all.push_back(monitorOf(*primary));
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            all.push_back(monitorOf(*screen));
        }
    }
    return all;
}

QScreen* QtMonitorLayout::screenOf(const Monitor& monitor) const {
    // Matched by name only, so a monitor that has since been removed gives null.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == monitor.name) {
            return screen;
        }
    }
    return nullptr;
}

// A 200 x 100 picture at a ratio of 2 gives geometry 100 x 50 and pixelSize 200 x 100.
FixedMonitorLayout::FixedMonitorLayout(const QImage& picture)
    : m_monitors{{QStringLiteral("screen-0"),
                  QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()),
                  picture.devicePixelRatio(), picture.size()}} {}

void FixedMonitorLayout::setMonitors(std::vector<Monitor> monitors) {
    // After the swap, `monitors` holds the old layout: changes and removals come first, in the old
    // order, then additions, in the new one.
    std::swap(m_monitors, monitors);
    for (const Monitor& before : monitors) {
        const Monitor* after = findByName(m_monitors, before.name);
        if (!after) {
            emit monitorRemoved(before.name);
        } else if (!(*after == before)) {
            emit monitorChanged(before.name);
        }
    }
    for (const Monitor& after : m_monitors) {
        if (!findByName(monitors, after.name)) {
            emit monitorAdded(after.name);
        }
    }
}

} // namespace platform
