#include "capture/Annotation.h"

#include "capture/OverlayContext.h"
#include "capture/SnapshotHistory.h"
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

Annotation::Annotation(OverlayContext& context, SnapshotHistory& history)
    : m_context(context), m_history(history), m_font(QGuiApplication::font()) {
    m_font.setPixelSize(pointsToPixels(m_lastTextSize));
}

int Annotation::pointsToPixels(int points) {
    return platform::cint(points * 96.0 / 72.0);
}

void Annotation::Form_MouseDown(const MouseArgs& args) {
    const auto& shape = m_context.controls.regionOutline;
    const float right = shape.left() + shape.width();
    const float bottom = shape.top() + shape.height();
    if (!(args.X > shape.left() && args.X < right && args.Y > shape.top() && args.Y < bottom)) {
        return;
    }
    auto& state = m_context.state;
    state.Drawing = true;
    m_context.surface.setMode(platform::DrawingMode::Preview);
    state.ShapeStartX = args.X;
    state.ShapeStartY = args.Y;
}

void Annotation::Form_MouseMove(const MouseArgs& args) {
    if (!m_context.state.Drawing) {
        return;
    }
    auto& surface = m_context.surface;
    surface.clear();
    const AnnotationFigure figure = figureTo(endPoint(args.X, args.Y));
    if (!figure.drawsNothing()) {
        surface.draw(figure.bounds, figure.draw);
    }
}

void Annotation::Form_MouseUp(const MouseArgs& args) {
    auto& state = m_context.state;
    auto& surface = m_context.surface;
    surface.setMode(platform::DrawingMode::Retained);
    surface.clear();
    if (state.SelectedTool == Tool::Text) {
        if (!textStep(args.X, args.Y)) {
            return; // the box has just opened: nothing to commit yet
        }
    } else {
        const AnnotationFigure figure = figureTo(endPoint(args.X, args.Y));
        if (!figure.drawsNothing()) {
            surface.draw(figure.bounds, figure.draw);
        }
    }
    state.Drawing = false;
    // A figure of zero size still adds its step, as every commit does.
    m_history.record();
}

bool Annotation::textStep(float X, float Y) {
    QLineEdit* edit = &m_context.controls.textEdit;
    const QColor color(m_context.state.DrawColor);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color);
    edit->setPalette(palette);
    m_font.setPixelSize(pointsToPixels(currentTextSize()));
    edit->setFont(m_font);
    if (edit->isHidden()) {
        edit->move(platform::cint(X), platform::cint(Y));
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

void Annotation::TextEdit_Change() {
    QLineEdit* edit = &m_context.controls.textEdit;
    const int needed = QFontMetrics(m_font).horizontalAdvance(edit->text()) + kTextEditSlack;
    if (needed > edit->width()) {
        edit->resize(needed, edit->height());
    }
}

QPointF Annotation::endPoint(float X, float Y) const {
    const auto& shape = m_context.controls.regionOutline;
    const float right = shape.left() + shape.width();
    const float bottom = shape.top() + shape.height();
    const float ex = X > right ? right : (X < shape.left() ? shape.left() : X);
    const float ey = Y > bottom ? bottom : (Y < shape.top() ? shape.top() : Y);
    return {ex, ey};
}

AnnotationFigure Annotation::figureTo(QPointF end) const {
    const auto& state = m_context.state;
    const auto ex = static_cast<float>(end.x());
    const auto ey = static_cast<float>(end.y());
    const QColor color(state.DrawColor);
    if (state.SelectedTool == Tool::Arrow) {
        return arrowFigure(state.ShapeStartX, state.ShapeStartY, ex, ey, color);
    }
    if (state.SelectedTool == Tool::Ellipse) {
        return ellipseFigure(state.ShapeStartX, state.ShapeStartY, ex, ey, color);
    }
    if (state.SelectedTool == Tool::Rectangle) {
        return rectangleFigure(state.ShapeStartX, state.ShapeStartY, ex, ey, color);
    }
    return {};
}

int Annotation::currentTextSize() {
    // The text-size box can be typed into; while it holds no size, text keeps
    // the size the last text step used.
    if (m_context.state.ChosenTextSize) {
        m_lastTextSize = *m_context.state.ChosenTextSize;
    }
    return m_lastTextSize;
}

} // namespace capture
