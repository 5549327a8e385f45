#pragma once

#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/MonitorLayout.h"
#include "platform/MousePointer.h"
#include "platform/PlatformServices.h"
#include "platform/ScreenGrabber.h"
#include "support/FakeScreenCursor.h"

#include <QImage>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Stand-ins for the system services, so that widget tests see everything a
// window asks of the system and can answer dialogs themselves.
namespace fakes {

class Clipboard final : public platform::Clipboard {
public:
    void setImage(const QImage& picture) override {
        m_image = picture;
        m_text.clear();
        m_owned = true;
        ++m_writes;
    }
    void setText(const QString& text) override {
        m_image = QImage();
        m_text = text;
        m_owned = true;
        ++m_writes;
    }
    QImage image() const override { return m_image; }
    QString text() const { return m_text; }
    void clear() override { m_image = QImage(); }
    bool ownsContents() const override { return m_owned; }
    int writes() const { return m_writes; }
    // Another program copies something of its own.
    void takenByOtherProgram(const QImage& theirs) {
        m_image = theirs;
        m_owned = false;
    }

private:
    QImage m_image;
    QString m_text;
    bool m_owned = false;
    int m_writes = 0;
};

struct ShownMessage {
    QString text;
    platform::MessageIcon icon = platform::MessageIcon::Information;
    QString title;
    QString command;
    QString offer;
};

class MessageBoxes final : public platform::MessageBoxes {
public:
    bool notify(const platform::Notice& notice, platform::MessageIcon icon,
                const QString& title) override {
        shown.push_back({notice.text, icon, title, notice.command, notice.offer});
        if (onShow) {
            onShow();
        }
        return !notice.offer.isEmpty() && takeOffers;
    }
    std::vector<ShownMessage> shown;
    // The user takes every offer a box makes.
    bool takeOffers = false;
    // Runs while the box would be open: what the user might do meanwhile.
    std::function<void()> onShow;
};

class MousePointer final : public platform::MousePointer {
public:
    void set(platform::PointerShape shape) override {
        m_shape = shape;
        history.push_back(shape);
    }
    platform::PointerShape current() const override { return m_shape; }
    std::vector<platform::PointerShape> history;

private:
    platform::PointerShape m_shape = platform::PointerShape::Default;
};

class FileDialogs final : public platform::FileDialogs {
public:
    std::optional<QString> getSaveFileName(const platform::SaveDialogRequest& request) override {
        requests.push_back(request);
        if (whileOpen) {
            whileOpen();
        }
        if (answers.empty()) {
            return std::nullopt;
        }
        const bool chosen = answers.front().has_value();
        const QString name = chosen ? *answers.front() : QString();
        answers.pop_front();
        if (!chosen) {
            return std::nullopt;
        }
        return name;
    }
    // Each call takes the next answer; nothing (cancel) when none is left.
    std::deque<std::optional<QString>> answers;
    std::vector<platform::SaveDialogRequest> requests;
    // Runs while the dialog would be open: what the user or others do then.
    std::function<void()> whileOpen;
};

// A noisy picture: every pixel differs from its neighbours, so an off-by-one
// copy or a lossy step shows up in a pixel comparison.
inline QImage noisyPicture(int width, int height, unsigned seed = 1) {
    QImage picture(width, height, QImage::Format_RGB32);
    unsigned state = seed;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    return picture;
}

// All services at once, with a fixed screen picture.
struct Services {
    explicit Services(QImage screenPicture = noisyPicture(640, 480))
        : screen(std::move(screenPicture)), monitors(screen.picture()) {}

    platform::FixedScreenGrabber screen;
    platform::FixedMonitorLayout monitors;
    Clipboard clipboard;
    MessageBoxes messages;
    MousePointer pointer;
    FileDialogs fileDialogs;
    fakes::ScreenCursor cursor;
    // Offscreen windows keep the size they are given: nothing goes full screen.
    platform::PlatformServices services{screen,      clipboard, messages, pointer,
                                        fileDialogs, cursor,    monitors, false};
};

} // namespace fakes
