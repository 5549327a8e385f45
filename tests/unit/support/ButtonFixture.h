#pragma once

// Shared pieces of the button control's tests: strips with one solid colour
// per cell, a record of the events raised, and pointer moves (QTest moves the
// real cursor instead of sending a move when no button is held).

#include "support/FakeScreenCursor.h"
#include "unshipped/Picture.h"
#include "unshipped/controls/ButtonControl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>
#include <array>
#include <memory>

namespace buttontest {

// One colour per cell; none is a system face colour.
inline constexpr std::array<QRgb, 12> kCellColors = {
    0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff, 0xff00ffff,
    0xff800000, 0xff008000, 0xff000080, 0xff808000, 0xff800080, 0xff008080};

// 8 x 8 pixel cells side by side. Its HIMETRIC width gives cells of 8 pixels
// both over 5 (40 px) and over 10 (80 px).
inline QImage solidStrip(int cells, int cellSize = 8) {
    QImage strip(cells * cellSize, cellSize, QImage::Format_RGB32);
    for (int i = 0; i < cells; ++i) {
        for (int y = 0; y < cellSize; ++y) {
            for (int x = 0; x < cellSize; ++x) {
                strip.setPixel(i * cellSize + x, y, kCellColors[static_cast<size_t>(i)]);
            }
        }
    }
    return strip;
}

// A strip whose pixel (x, y) has red x and green y, so a cell shows where in
// the strip it was cut from.
inline QImage positionStrip(int width, int height) {
    QImage strip(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            strip.setPixel(x, y, qRgb(x, y, 0x80));
        }
    }
    return strip;
}

// The cell whose colour the control shows at `at`, or -1 for none (a clear
// face).
inline int shownFace(const unshipped::controls::ButtonControl& control, QPoint at = {1, 1}) {
    const QRgb shown = control.Image().image().pixel(at) | 0xff000000;
    for (size_t i = 0; i < kCellColors.size(); ++i) {
        if (kCellColors[i] == shown) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Records the name of every event the control raises, in order.
class EventLog {
public:
    explicit EventLog(unshipped::controls::ButtonControl& control) {
        using B = unshipped::controls::ButtonControl;
        QObject::connect(&control, &B::Click, [this] { names << "Click"; });
        QObject::connect(&control, &B::MouseDown,
                         [this](qint16&, qint16&, float&, float&) { names << "MouseDown"; });
        QObject::connect(&control, &B::KeyDown, [this](qint16&, qint16&) { names << "KeyDown"; });
        QObject::connect(&control, &B::KeyUP, [this](qint16&, qint16&) { names << "KeyUP"; });
        QObject::connect(&control, &B::KeyPress, [this](qint16&) { names << "KeyPress"; });
        QObject::connect(&control, &B::MouseUp,
                         [this](qint16&, qint16&, float&, float&) { names << "MouseUp"; });
        QObject::connect(&control, &B::MouseMove,
                         [this](qint16&, qint16&, float&, float&) { names << "MouseMove"; });
        QObject::connect(&control, &B::MouseOut, [this] { names << "MouseOut"; });
        QObject::connect(&control, &B::MouseOver, [this] { names << "MouseOver"; });
        QObject::connect(&control, &B::DBClick, [this] { names << "DBClick"; });
    }
    QStringList names;
};

inline void sendMove(QWidget& widget, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(widget.mapToGlobal(pos)),
                     Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// A shown button of `style` with one solid cell per face, 40 x 30 pixels,
// and the pointer away from it.
inline std::unique_ptr<unshipped::controls::ButtonControl> shownButton(fakes::ScreenCursor& cursor,
                                                                       qint32 style = 0) {
    auto control = std::make_unique<unshipped::controls::ButtonControl>(cursor);
    control->resize(40, 30);
    control->setStyle(style);
    control->setBackPicture(unshipped::Picture(solidStrip(style == 0 ? 5 : 10)));
    control->show();
    return control;
}

} // namespace buttontest
