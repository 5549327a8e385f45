#pragma once

#include "platform/Monitor.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class QScreen;

namespace platform {

// The monitors of the desktop, and word when one comes, goes or changes, so
// that an overlay can follow the one it covers.
class MonitorLayout : public QObject {
    Q_OBJECT
public:
    // Every monitor, the primary first. Empty only while the desktop has no
    // monitor at all.
    virtual std::vector<Monitor> monitors() const = 0;
    // The Qt screen that shows the monitor, when there is one.
    virtual QScreen* screenOf(const Monitor&) const { return nullptr; }

    // The monitor under a point of the desktop (or within a pixel of it);
    // the primary when the point lies on none (a pointer the system does not
    // tell), and an empty monitor when there is none at all.
    Monitor monitorAt(QPoint position) const;

signals:
    void monitorAdded(const QString& name);
    void monitorRemoved(const QString& name);
    // Its rectangle or its device pixel ratio changed.
    void monitorChanged(const QString& name);
};

// A monitor's size in device pixels as the window system tells it, found by
// the monitor's name and its top-left corner on the root window; nothing
// when the window system does not know that monitor.
using MonitorPixels = std::function<std::optional<QSize>(const QString& name, QPoint topLeft)>;

// Qt's screens: under X11 the monitors RandR reports.
class QtMonitorLayout final : public MonitorLayout {
    Q_OBJECT
public:
    // `pixels` tells each screen's device size (X11: platform/x11/
    // RandrMonitorPixels.h). Without it, or where it knows nothing, the size
    // is Qt's logical size times the ratio, which is exact only where the
    // ratio divides the device size.
    explicit QtMonitorLayout(MonitorPixels pixels = {});
    std::vector<Monitor> monitors() const override;
    QScreen* screenOf(const Monitor& monitor) const override;

private:
    void watch(QScreen* screen);
    Monitor monitorOf(const QScreen& screen) const;

    MonitorPixels m_pixels;
};

// A layout the caller sets: tests and benchmarks inject monitors with it.
class FixedMonitorLayout final : public MonitorLayout {
    Q_OBJECT
public:
    explicit FixedMonitorLayout(std::vector<Monitor> monitors) : m_monitors(std::move(monitors)) {}
    // One monitor at the origin that shows exactly this picture.
    explicit FixedMonitorLayout(const QImage& picture);
    std::vector<Monitor> monitors() const override { return m_monitors; }
    // Replaces the layout and tells what came, went or changed, by name.
    void setMonitors(std::vector<Monitor> monitors);

private:
    std::vector<Monitor> m_monitors;
};

} // namespace platform
