#pragma once

#include "capture/AnnotationFigure.h"
#include "capture/OverlayInput.h"
#include "capture/OverlayState.h"

#include <QFont>
#include <QPointF>

namespace capture::snapshot {
class SnapshotHistory;
} // namespace capture::snapshot

namespace capture {

struct OverlayContext;

// Drawing annotations inside the region while a tool is active: the press
// starts a figure, moves preview it straight on the window, the release
// commits it into the picture and records one snapshot. Text takes two
// clicks: the first release opens the text box, the next writes its text.
class Annotation {
public:
    Annotation(OverlayContext& context, snapshot::SnapshotHistory& history);

    // The press and move taken while a tool is active.
    void onPress(const PointerEvent& event);
    void onMove(const PointerEvent& event);
    // Runs first in every release while an annotation is under way.
    void onRelease(const PointerEvent& event);

    // The text box grows to fit what is typed; it never shrinks.
    void fitTextBox();

    // The overlay's font: written texts use it, at the current text size.
    const QFont& font() const { return m_font; }

    // A size in points turned into the font's pixel size on the overlay,
    // whose pixels are taken at 96 to the inch.
    static int pointsToPixels(int points);

private:
    QPointF endPoint(const PointerEvent& event) const;
    AnnotationFigure figureTo(QPointF end) const;
    int currentTextSize();
    // Whether the text box was open and its text is now written.
    bool textStep(const PointerEvent& event);

    OverlayContext& m_context;
    snapshot::SnapshotHistory& m_history;
    QFont m_font;
    int m_lastTextSize = kStartTextSize;
};

} // namespace capture
