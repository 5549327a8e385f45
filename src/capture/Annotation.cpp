#include "capture/Annotation.h"

#include "capture/OverlayContext.h"
#include "capture/snapshot/SnapshotHistory.h"
#include "common/Units.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>

namespace capture {

namespace {

// A line edit keeps 2 px beside its text on either side and a pixel for the
// caret; a box only as wide as the text would scroll its first characters
// out of view.
constexpr int kTextEditSlack = 5;
constexpr int kTextEditStartWidth = 25;

} // namespace

Annotation::Annotation(OverlayContext& context, snapshot::SnapshotHistory& history)
    : m_context(context), m_history(history), m_font(QGuiApplication::font()) {
    m_font.setPixelSize(pointsToPixels(m_lastTextSize));
}

int Annotation::pointsToPixels(int points) {
    return common::roundHalfEven(points * 96.0 / 72.0);
}

void Annotation::onPress(const PointerEvent& event) {
    const auto& shape = m_context.controls.regionOutline;
    const float right = shape.left() + shape.width();
    const float bottom = shape.top() + shape.height();
    const float x = event.x();
    const float y = event.y();
    if (!(x > shape.left() && x < right && y > shape.top() && y < bottom)) {
        return;
    }
    auto& state = m_context.state.annotation;
    state.drawing = true;
    m_context.surface.setMode(widgets::DrawingMode::Preview);
    state.figureStartX = x;
    state.figureStartY = y;
}

void Annotation::onMove(const PointerEvent& event) {
    if (!m_context.state.annotation.drawing) {
        return;
    }
    auto& surface = m_context.surface;
    surface.clear();
    const AnnotationFigure figure = figureTo(endPoint(event));
    if (!figure.drawsNothing()) {
        surface.draw(figure.bounds, figure.draw);
    }
}

void Annotation::onRelease(const PointerEvent& event) {
    auto& state = m_context.state.annotation;
    auto& surface = m_context.surface;
    surface.setMode(widgets::DrawingMode::Retained);
    surface.clear();
    if (state.tool == Tool::Text) {
        if (!textStep(event)) {
            return; // the box has just opened: nothing to commit yet
        }
    } else {
        const AnnotationFigure figure = figureTo(endPoint(event));
        if (!figure.drawsNothing()) {
            surface.draw(figure.bounds, figure.draw);
        }
    }
    state.drawing = false;
    // A figure of zero size still adds its step, as every commit does.
    m_history.record();
}

bool Annotation::textStep(const PointerEvent& event) {
    QLineEdit* edit = &m_context.controls.textEdit;
    const QColor color(m_context.state.annotation.color);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color);
    edit->setPalette(palette);
    m_font.setPixelSize(pointsToPixels(currentTextSize()));
    edit->setFont(m_font);
    if (edit->isHidden()) {
        edit->move(common::roundHalfEven(event.x()), common::roundHalfEven(event.y()));
        edit->resize(kTextEditStartWidth, edit->height());
        edit->show();
        edit->setFocus(Qt::MouseFocusReason);
        return false;
    }
    const AnnotationFigure text = textFigure(edit->pos(), edit->text(), m_font, color);
    if (!text.drawsNothing()) {
        m_context.surface.draw(text.bounds, text.draw);
    }
    edit->hide();
    edit->setText(QString());
    return true;
}

void Annotation::fitTextBox() {
    TextBox* edit = &m_context.controls.textEdit;
    // What the box shows, a word still being composed included: the box
    // grows with it as a plain line edit would show it, and the input
    // method's candidate window stays at the caret.
    const int needed = QFontMetrics(m_font).horizontalAdvance(edit->shownText()) + kTextEditSlack;
    if (needed > edit->width()) {
        edit->resize(needed, edit->height());
    }
}

QPointF Annotation::endPoint(const PointerEvent& event) const {
    const auto& shape = m_context.controls.regionOutline;
    const float X = event.x();
    const float Y = event.y();
    const float right = shape.left() + shape.width();
    const float bottom = shape.top() + shape.height();
    const float ex = X > right ? right : (X < shape.left() ? shape.left() : X);
    const float ey = Y > bottom ? bottom : (Y < shape.top() ? shape.top() : Y);
    return {ex, ey};
}

AnnotationFigure Annotation::figureTo(QPointF end) const {
    const auto& state = m_context.state.annotation;
    const auto ex = static_cast<float>(end.x());
    const auto ey = static_cast<float>(end.y());
    const QColor color(state.color);
    const float sx = state.figureStartX;
    const float sy = state.figureStartY;
    switch (state.tool) {
    case Tool::Arrow:
        return arrowFigure(sx, sy, ex, ey, color);
    case Tool::Ellipse:
        return ellipseFigure(sx, sy, ex, ey, color);
    case Tool::Rectangle:
        return rectangleFigure(sx, sy, ex, ey, color);
    case Tool::Mosaic:
        return mosaicFigure(sx, sy, ex, ey, m_context.surface.image());
    case Tool::None:
    case Tool::Text:
        break;
    }
    return {};
}

int Annotation::currentTextSize() {
    // The text-size box can be typed into; while it holds no size, text keeps
    // the size the last text step used.
    if (m_context.state.annotation.textSize) {
        m_lastTextSize = *m_context.state.annotation.textSize;
    }
    return m_lastTextSize;
}

} // namespace capture
