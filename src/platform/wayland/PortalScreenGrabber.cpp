#include "platform/wayland/PortalScreenGrabber.h"

#include "common/Trace.h"
#include "platform/wayland/FocusedOutputProbe.h"
#include "platform/wayland/PortalRequest.h"

#include <QDBusArgument>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcPortalGrab, "zelcap.grab.portal")

namespace platform::wayland {

PortalScreenGrabber::PortalScreenGrabber(QDBusConnection bus, OutputFinder findOutput)
    : m_bus(std::move(bus)), m_findOutput(std::move(findOutput)) {
    if (!m_findOutput) {
        m_findOutput = [] { return probeFocusedOutput(kProbeTimeoutMs); };
    }
}

PortalScreenGrabber::~PortalScreenGrabber() {
    relax();
}

namespace {

const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

// The picture a Screenshot answer names, read, and its file deleted: nobody
// else wants it, and an answer that came after we stopped waiting would
// otherwise leave it behind for good (GNOME writes ~/Screenshot.png).
QImage takePicture(const QVariantMap& results, QString* error) {
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    const QString file = uri.toLocalFile();
    QImageReader reader(file);
    QImage picture = reader.read();
    if (!file.isEmpty() && !QFile::remove(file)) {
        qCWarning(lcPortalGrab) << "cannot delete the screenshot file" << file;
    }
    if (picture.isNull() && error) {
        *error = reader.errorString();
    }
    return picture;
}

std::unique_ptr<PortalRequest> newScreenshotRequest(const QDBusConnection& bus) {
    auto request = std::make_unique<PortalRequest>(
        bus, [](const QVariantMap& results) { takePicture(results, nullptr); });
    const QVariantMap options{{QStringLiteral("interactive"), false}};
    request->start(kScreenshotInterface, QStringLiteral("Screenshot"), {QString(), options});
    return request;
}

// Whether the desktop keeps a "no" to screenshots for this program. The
// response code alone does not tell a denial from a breakdown: GNOME 43
// answers a denial with 2, the code every desktop uses for its own errors,
// and KDE, which never asks, answers its failures (no ~/Pictures) with 1.
QDBusMessage permissionStoreCall(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), method);
    // The screenshot portal's table and entry.
    call << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    return call;
}

// The app ids under which the permission store holds a denial of ours. Its
// answer is kept for the program's app id, which is empty for a program
// outside a sandbox that was not started from its desktop entry; that entry
// is shared by every such program.
QStringList deniedIds(const QDBusConnection& bus) {
    const QDBusMessage reply = callPortal(bus, permissionStoreCall(QStringLiteral("Lookup")),
                                          PortalRequest::kMethodTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {}; // no table: nobody was ever asked
    }
    const auto apps = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().constFirst());
    QStringList denied;
    for (const QString& app : {QString(), QGuiApplication::desktopFileName()}) {
        if (apps.value(app).contains(QStringLiteral("no")) && !denied.contains(app)) {
            denied << app;
        }
    }
    return denied;
}

bool deniedByPermission(const QDBusConnection& bus) {
    return !deniedIds(bus).isEmpty();
}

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
        common::trace("grab-shot");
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
    if (m_asked || m_asking) {
        return;
    }
    // Only the asking matters: the picture is thrown away.
    m_asking = newScreenshotRequest(m_bus);
    QObject::connect(m_asking.get(), &PortalRequest::answered, m_asking.get(),
                     [this] { onPermissionAnswered(); });
}

void PortalScreenGrabber::onPermissionAnswered() {
    QImage picture;
    m_failure = conclude(m_asking->reply(), &picture);
    m_asked = m_failure == GrabFailure::None;
    // Ends while its own signal is delivered.
    m_asking.release()->deleteLater();
}

bool PortalScreenGrabber::forgetRefusal() {
    const QStringList denied = deniedIds(m_bus);
    if (denied.isEmpty()) {
        // Forgotten already (by another start of ours): the next arming asks.
        m_asked = false;
        return true;
    }
    bool forgotten = true;
    for (const QString& app : denied) {
        QDBusMessage remove = permissionStoreCall(QStringLiteral("DeletePermission"));
        remove << app;
        const QDBusMessage reply = callPortal(m_bus, remove, PortalRequest::kMethodTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCWarning(lcPortalGrab)
                << "cannot forget the denial of app id" << app << ":" << reply.errorMessage();
            forgotten = false;
        } else {
            qCInfo(lcPortalGrab) << "the denial of screenshots to app id" << app << "is forgotten";
        }
    }
    m_asked = false;
    return forgotten;
}

void PortalScreenGrabber::relax() {
    if (m_asking) {
        // Its answer no longer concerns us, only its file does.
        m_asking->disconnect();
        PortalRequest::abandon(std::move(m_asking));
    }
    if (m_waiting) {
        m_waiting->cancel();
    }
}

QImage PortalScreenGrabber::shootDesktop() {
    if (m_waiting) {
        // Asked again while the desktop has not answered: the user gives up
        // the wait, and may ask afresh.
        m_waiting->cancel();
        m_failure = GrabFailure::Busy;
        return {};
    }
    if (m_asking) {
        // The desktop is still asking the user from when capture was armed.
        m_failure = GrabFailure::Busy;
        return {};
    }
    m_waiting = newScreenshotRequest(m_bus);
    m_waiting->wait();
    std::unique_ptr<PortalRequest> request = std::move(m_waiting);
    QImage picture;
    m_failure = conclude(request->reply(), &picture);
    if (m_failure == GrabFailure::Cancelled) {
        PortalRequest::abandon(std::move(request));
    }
    if (m_failure == GrabFailure::None) {
        m_asked = true;
    }
    return picture;
}

GrabFailure PortalScreenGrabber::conclude(const PortalReply& reply, QImage* picture) {
    switch (reply.outcome) {
    case PortalOutcome::Success: {
        QString error;
        *picture = takePicture(reply.results, &error);
        if (picture->isNull()) {
            qCWarning(lcPortalGrab) << "cannot read the screenshot" << reply.results << error;
            return GrabFailure::Failed;
        }
        return GrabFailure::None;
    }
    case PortalOutcome::Refused:
    case PortalOutcome::Failed:
        if (deniedByPermission(m_bus)) {
            qCWarning(lcPortalGrab)
                << "screenshots are denied to this program (response" << reply.response << ")";
            return GrabFailure::Refused;
        }
        qCWarning(lcPortalGrab) << "the screenshot request failed: response" << reply.response
                                << reply.error;
        return GrabFailure::Failed;
    case PortalOutcome::NoAnswer:
        qCWarning(lcPortalGrab) << "the portal did not take the screenshot request" << reply.error;
        return GrabFailure::NoAnswer;
    case PortalOutcome::Cancelled:
        qCInfo(lcPortalGrab) << "the wait for the screenshot was given up";
        return GrabFailure::Cancelled;
    }
    return GrabFailure::Failed;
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

} // namespace platform::wayland
