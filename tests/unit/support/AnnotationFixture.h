#pragma once

#include "capture/CaptureOverlay.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

// An overlay over a known screen picture with a region already chosen, and
// mouse events delivered straight to its handlers.
class AnnotationFixture : public ::testing::Test {
protected:
    static constexpr int kLeft = 100, kTop = 80, kWidth = 300, kHeight = 200;
    using Button = capture::ToolbarButton;
    static constexpr Button kArrow = Button::Arrow, kText = Button::Text,
                            kEllipse = Button::Ellipse, kRectangle = Button::Rectangle;
    static constexpr Button kUndo = Button::Undo, kRedo = Button::Redo,
                            kCopyExit = Button::CopyAndExit, kSave = Button::Save,
                            kExit = Button::Exit;

    void SetUp() override {
        overlay = std::make_unique<capture::CaptureOverlay>(services.services);
        // The test owns the window; closing it must not delete it as well.
        overlay->setAttribute(Qt::WA_DeleteOnClose, false);
        original = overlay->surface().image();
        auto& shape = overlay->controls().regionOutline;
        shape.move(kLeft, kTop, kWidth, kHeight);
        shape.show();
        overlay->state().region.mode = capture::RegionMode::Move;
    }

    capture::Toolbar& toolbar() { return overlay->controls().toolbar; }
    capture::PropertyBar& propertyBar() { return overlay->controls().propertyBar; }
    const QImage& picture() { return overlay->surface().image(); }

    void click(capture::ToolbarButton button) { toolbar().click(button); }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, overlay->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(overlay.get(), &event);
    }

    // Press, a few moves, release: as a person drags.
    void drag(QPointF from, QPointF to) {
        send(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step) {
            send(QEvent::MouseMove, from + (to - from) * step / 4.0);
        }
        send(QEvent::MouseButtonRelease, to);
    }

    void clickAt(QPointF at) {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }

    // What the window itself shows, without the bars and the region
    // outline: backing image plus anything drawn straight on it.
    QImage shown() {
        auto& shape = overlay->controls().regionOutline;
        const bool outlined = shape.visible();
        shape.hide();
        QImage image(overlay->size(), QImage::Format_RGB32);
        overlay->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        shape.setVisible(outlined);
        return image;
    }

    fakes::Services services;
    std::unique_ptr<capture::CaptureOverlay> overlay;
    QImage original;
};

// Pixels of `actual` that differ from `expected`, counted; the first few are
// reported so a failure shows where.
inline int countDifferences(const QImage& actual, const QImage& expected) {
    EXPECT_EQ(actual.size(), expected.size());
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < std::min(a.height(), e.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), e.width()); ++x) {
            if (a.pixel(x, y) != e.pixel(x, y)) {
                if (count < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                                  << a.pixel(x, y) << " not " << e.pixel(x, y);
                }
                ++count;
            }
        }
    }
    return count;
}
