#pragma once

#include "capture/AnnotationFigure.h"
#include "capture/OverlayInput.h"
#include "capture/OverlayState.h"

#include <QFont>
#include <QPointF>

namespace capture {

struct OverlayContext;
class SnapshotHistory;

// Drawing annotations inside the region while a tool is active: the press
// starts a figure, moves preview it straight on the window, the release
// commits it into the picture and records one snapshot. Text takes two
// clicks: the first release opens the text box, the next writes its text.
class Annotation {
public:
    Annotation(OverlayContext& context, SnapshotHistory& history);

    // The press and move branches taken while a tool is active.
    void Form_MouseDown(const MouseArgs& args);
    void Form_MouseMove(const MouseArgs& args);
    // Runs first in every release while an annotation is under way.
    void Form_MouseUp(const MouseArgs& args);

    // The text box grows to fit what is typed; it never shrinks.
    void TextEdit_Change();

    // The overlay's font: written texts use it, at the current text size.
    const QFont& font() const { return m_font; }

    // A size in points turned into the font's pixel size on the overlay,
    // whose pixels are taken at 96 to the inch.
    static int pointsToPixels(int points);

private:
    QPointF endPoint(float X, float Y) const;
    AnnotationFigure figureTo(QPointF end) const;
    int currentTextSize();
    // Whether the text box was open and its text is now written.
    bool textStep(float X, float Y);

    OverlayContext& m_context;
    SnapshotHistory& m_history;
    QFont m_font;
    int m_lastTextSize = kStartTextSize;
};

} // namespace capture
