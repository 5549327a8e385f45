/*
 * Asks the desktop portal over D-Bus for a screenshot with no dialog, reads the file the portal
 * names, deletes it and crops it to one monitor. grab() wraps request() in a waiting flag, so a
 * grab made while one is under way returns Busy. Every failure sets m_failure for lastFailure().
 * prepare() sends one throwaway grab the first time it runs; a successful request also sets
 * m_asked, so later prepare() calls do nothing.
 */
#include "platform/PortalScreenGrabber.h"

#include "platform/PortalRequest.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QScreen>
#include <QUrl>

Q_LOGGING_CATEGORY(lcPortalGrab, "zelcap.grab.portal")

namespace platform {

PortalScreenGrabber::PortalScreenGrabber(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs) {}

QImage PortalScreenGrabber::grab(const Monitor& monitor) {
    if (m_waiting) {
        m_failure = GrabFailure::Busy;
        return {};
    }
    m_waiting = true;
    QImage picture = request(monitor);
    m_waiting = false;
    return picture;
}

void PortalScreenGrabber::prepare() {
    if (m_asked) {
        return;
    }
    m_asked = true;
    // Only the asking matters: the picture is thrown away.
    grab(Monitor{});
}

QImage PortalScreenGrabber::request(const Monitor& monitor) {
    PortalRequest portal(m_bus);
    // The empty string is the parent-window identifier; with interactive false the portal is asked
    // not to show its own dialog.
    const QVariantMap options{{QStringLiteral("interactive"), false}};
    const PortalReply reply =
        portal.call(QStringLiteral("org.freedesktop.portal.Screenshot"),
                    QStringLiteral("Screenshot"), {QString(), options}, m_timeoutMs);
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
    // The file is removed even when it could not be read, so an unreadable screenshot is not left
    // behind.
    if (!file.isEmpty() && !QFile::remove(file)) {
        qCWarning(lcPortalGrab) << "cannot delete the screenshot file" << file;
    }
    if (picture.isNull()) {
        qCWarning(lcPortalGrab) << "cannot read the screenshot" << uri << reader.errorString();
        m_failure = GrabFailure::Failed;
        return {};
    }
    // The portal shoots every output together; the overlay shows one.
    const qreal ratio = monitor.devicePixelRatio;
    if (QGuiApplication::screens().size() > 1) {
        QRect virtualArea;
        for (QScreen* each : QGuiApplication::screens()) {
            virtualArea |= each->geometry();
        }
        // The combined shot starts at the virtual area's top-left. Example: screens at (0,0) and
        // (1920,0), each 1920 x 1080, monitor at (1920,0), ratio 1: the copy spans x 1920 to 3839
        // and y 0 to 1079 of the shot.
        const QRect logical = monitor.geometry.translated(-virtualArea.topLeft());
        picture = picture.copy(QRect(logical.topLeft() * ratio, logical.size() * ratio));
    }
    if (picture.format() != QImage::Format_RGB32) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    // The ratio stays set even when nothing was cropped, so callers can work in logical pixels.
    picture.setDevicePixelRatio(ratio);
    m_failure = GrabFailure::None;
    m_asked = true;
    return picture;
}

} // namespace platform
