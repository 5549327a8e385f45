#include "platform/wayland/PortalScreenGrabber.h"

#include "common/Trace.h"
#include "platform/wayland/FocusedOutputProbe.h"
#include "platform/wayland/PortalRequest.h"

#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcPortalGrab, "zelcap.grab.portal")

namespace platform {

PortalScreenGrabber::PortalScreenGrabber(QDBusConnection bus, int timeoutMs,
                                         OutputFinder findOutput)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs), m_findOutput(std::move(findOutput)) {
    if (!m_findOutput) {
        m_findOutput = [] { return probeFocusedOutput(kProbeTimeoutMs); };
    }
}

namespace {

// The part of the desktop the portal's picture shows: every output.
QRect desktopArea(const std::vector<Monitor>& monitors) {
    QRect area;
    for (const Monitor& each : monitors) {
        area |= each.geometry;
    }
    return area;
}

} // namespace

QImage PortalScreenGrabber::grab(const Monitor& monitor) {
    QImage desktop = shootDesktop();
    return desktop.isNull()
               ? desktop
               : cut(std::move(desktop), monitor, desktopArea(QtMonitorLayout().monitors()));
}

FrozenMonitor PortalScreenGrabber::grabWorkingMonitor(const MonitorLayout& layout, QPoint) {
    const std::vector<Monitor> monitors = layout.monitors();
    Monitor monitor = monitors.empty() ? Monitor{} : monitors.front();
    QImage desktop = shootDesktop();
    if (desktop.isNull()) {
        return {monitor, {}};
    }
    if (monitors.size() > 1) {
        platform::trace("grab-shot");
        const QString name = m_findOutput();
        for (const Monitor& each : monitors) {
            if (each.name == name) {
                monitor = each;
            }
        }
    }
    return {monitor, cut(std::move(desktop), monitor, desktopArea(monitors))};
}

void PortalScreenGrabber::prepare() {
    if (m_asked) {
        return;
    }
    m_asked = true;
    // Only the asking matters: the picture is thrown away.
    shootDesktop();
}

QImage PortalScreenGrabber::shootDesktop() {
    if (m_waiting) {
        m_failure = GrabFailure::Busy;
        return {};
    }
    m_waiting = true;
    PortalRequest portal(m_bus);
    const QVariantMap options{{QStringLiteral("interactive"), false}};
    const PortalReply reply =
        portal.call(QStringLiteral("org.freedesktop.portal.Screenshot"),
                    QStringLiteral("Screenshot"), {QString(), options}, m_timeoutMs);
    m_waiting = false;
    switch (reply.outcome) {
    case PortalOutcome::Success:
        break;
    case PortalOutcome::Refused:
        qCWarning(lcPortalGrab) << "the screenshot was refused";
        m_failure = GrabFailure::Refused;
        return {};
    case PortalOutcome::NoAnswer:
        qCWarning(lcPortalGrab) << "no answer to the screenshot request" << reply.error;
        m_failure = GrabFailure::NoAnswer;
        return {};
    case PortalOutcome::Failed:
        qCWarning(lcPortalGrab) << "the screenshot request failed:" << reply.error;
        m_failure = GrabFailure::Failed;
        return {};
    }
    const QUrl uri(reply.results.value(QStringLiteral("uri")).toString());
    const QString file = uri.toLocalFile();
    QImageReader reader(file);
    QImage picture = reader.read();
    if (!file.isEmpty() && !QFile::remove(file)) {
        qCWarning(lcPortalGrab) << "cannot delete the screenshot file" << file;
    }
    if (picture.isNull()) {
        qCWarning(lcPortalGrab) << "cannot read the screenshot" << uri << reader.errorString();
        m_failure = GrabFailure::Failed;
        return {};
    }
    m_failure = GrabFailure::None;
    m_asked = true;
    return picture;
}

QImage PortalScreenGrabber::cut(QImage picture, const Monitor& monitor, QRect desktop) {
    // The portal shoots every output together, at one scale for the whole
    // desktop whatever each output's own: xdg-desktop-portal-wlr runs grim,
    // which draws the layout at its highest output scale, so a 1x output
    // beside a 2x one comes out upscaled. The picture's scale is its size
    // over the desktop's logical size, not the monitor's ratio.
    const qreal ratio = monitor.devicePixelRatio;
    const QSize pixels(qRound(monitor.geometry.width() * ratio),
                       qRound(monitor.geometry.height() * ratio));
    if (!desktop.isEmpty() && !pixels.isEmpty()) {
        const qreal scale = qreal(picture.width()) / desktop.width();
        // A picture of another shape is not of this desktop: the layout
        // changed meanwhile, or the portal's file was someone else's
        // (xdg-desktop-portal-wlr 0.7 writes every picture to /tmp/out.png).
        if (qAbs(qreal(picture.height()) / desktop.height() - scale) >= kSameScale) {
            qCWarning(lcPortalGrab) << "the portal's picture" << picture.size()
                                    << "does not show the desktop" << desktop;
        }
        const QPointF origin = QPointF(monitor.geometry.topLeft() - desktop.topLeft()) * scale;
        const QPoint from(qRound(origin.x()), qRound(origin.y()));
        if (qAbs(scale - ratio) < kSameScale) {
            if (!from.isNull() || picture.size() != pixels) {
                picture = picture.copy(QRect(from, pixels));
            }
        } else {
            // Drawn at another scale than the monitor's own: back to the
            // monitor's device pixels, which the overlay shows one to one.
            const QSize drawn(qRound(monitor.geometry.width() * scale),
                              qRound(monitor.geometry.height() * scale));
            qCDebug(lcPortalGrab) << "the portal drew" << monitor.name << "at a scale of" << scale
                                  << "instead of" << ratio;
            picture = picture.copy(QRect(from, drawn))
                          .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (picture.format() != QImage::Format_RGB32) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace platform
