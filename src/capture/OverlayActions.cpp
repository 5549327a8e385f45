#include "capture/CaptureOverlay.h"
#include "capture/RegionPixels.h"

#include "capture/SaveAsFlow.h"
#include "capture/SecondBarPlacement.h"
#include "recognition/RecognitionNotice.h"

// The one place that decides what each toolbar button and each property bar
// choice does. The bars only report the click or the choice; the history
// reports what an undo did, and the region selection acts on that.

namespace capture {

void CaptureOverlay::onToolbarButton(ToolbarButton which) {
    switch (which) {
    case ToolbarButton::Undo:
        undo();
        break;
    case ToolbarButton::Redo:
        m_history.redo();
        break;
    case ToolbarButton::Arrow:
    case ToolbarButton::Text:
    case ToolbarButton::Ellipse:
    case ToolbarButton::Rectangle:
        pickTool(which, *toolOf(which));
        break;
    case ToolbarButton::Exit:
        close();
        break;
    case ToolbarButton::CopyAndExit:
        copyRegion();
        close();
        break;
    case ToolbarButton::Save:
        saveAndExit();
        break;
    }
    // Written after an exit too: closing only schedules the window's end.
    m_state.annotation.lastButton = which;
}

void CaptureOverlay::onSecondBarButton(SecondBarButton which) {
    switch (which) {
    case SecondBarButton::Mosaic:
        // The mosaic has no colour or size to choose: the property bar goes.
        m_controls.propertyBar.hide();
        m_state.annotation.toolActive = true;
        m_state.annotation.tool = Tool::Mosaic;
        break;
    case SecondBarButton::RecognizeText:
        recognizeText();
        break;
    }
}

void CaptureOverlay::recognizeText() {
    if (!m_recognizer) {
        m_recognizer = std::make_unique<recognition::TextRecognizer>();
        connect(m_recognizer.get(), &recognition::TextRecognizer::finished, this,
                &CaptureOverlay::onTextRecognized);
    }
    const QRect pixels = regionPixels(m_context);
    QImage region = m_surface.image().copy(pixels);
    region.setDevicePixelRatio(1.0);
    m_recognizer->start(region);
    m_controls.notice.say(recognition::recognitionUnderWayNotice(),
                          OverlayNotice::Lasting::UntilReplaced);
    placeNotice(m_context);
}

void CaptureOverlay::onTextRecognized(const recognition::RecognitionResult& result) {
    if (recognition::countedCharacters(result.text) > 0) {
        m_services.clipboard.setText(result.text);
    }
    m_controls.notice.say(recognition::noticeFor(result), OverlayNotice::Lasting::AFewSeconds);
    if (!m_controls.toolbar.isHidden()) {
        placeNotice(m_context);
    }
}

void CaptureOverlay::onColorChosen(QRgb color) {
    m_state.annotation.color = color;
}

void CaptureOverlay::onTextSizeChosen(std::optional<int> points) {
    m_state.annotation.textSize = points;
}

void CaptureOverlay::undo() {
    if (m_history.undo() == snapshot::SnapshotHistory::UndoOutcome::BeforeFirstSnapshot) {
        m_region.cancelRegion();
    }
}

void CaptureOverlay::pickTool(ToolbarButton which, Tool tool) {
    PropertyBar& bar = m_controls.propertyBar;
    bar.layOutForTool(tool, m_controls.toolbar.geometry(),
                      static_cast<float>(m_context.screenSize.height()));
    // A second click on the same tool button hides the bar; any other click
    // in between shows it again.
    if (bar.isHidden()) {
        bar.show();
    } else if (m_state.annotation.lastButton == which) {
        bar.hide();
    }
    m_state.annotation.toolActive = true;
    m_state.annotation.tool = tool;
}

void CaptureOverlay::saveAndExit() {
    // A second click on "保存" while the dialog is open must not open another.
    if (m_state.saveDialogOpen) {
        return;
    }
    const bool barShown = !m_controls.propertyBar.isHidden();
    // The save writes this copy, not whatever the clipboard holds once the
    // dialog closes: another program may have replaced it meanwhile.
    const QImage picture = copyRegion();
    // The bars and the outline stay on show behind the save dialog.
    m_controls.toolbar.show();
    if (barShown) {
        m_controls.propertyBar.show();
    }
    m_controls.regionOutline.show();
    // A failed save keeps the overlay, its region and its annotations, so the
    // user can save again elsewhere or copy: the clipboard alone may not keep
    // them (another program can take it while the error box is up).
    if (capture::saveRegionAs(m_context, picture) == SaveOutcome::Failed) {
        showRegionAgain();
        return;
    }
    close();
}

void CaptureOverlay::pinRegion() {
    if (!m_region.gripInRegion()) {
        return;
    }
    // The pinned window shows this copy: reading the clipboard back would
    // wait on whichever program holds it by then, and show that program's
    // picture.
    QImage region = copyRegion();
    if (m_context.openPinnedWindow) {
        // At the overlay's ratio, which is the monitor's own scale where Qt
        // knows only a whole one: the pinned window shows the pixels at the
        // size they had on screen.
        region.setDevicePixelRatio(m_context.surface.devicePixelRatio());
        m_context.openPinnedWindow(region);
    }
    close();
}

void CaptureOverlay::nudgeRegion(const Nudge& nudge) {
    // Annotations keep the region where they were committed. With nothing
    // drawn yet the region moves, and a chosen tool stays chosen with its
    // property bar: only a handle press puts the tool down, and a key that
    // did would turn the next drag into a move of the region.
    if (!m_history.atFirstSnapshot()) {
        if (m_state.annotation.toolActive) {
            return;
        }
        if (nudge.kind == NudgeKind::Resize) {
            // As a handle drag does: undo must not bring back pictures of a
            // region of another size.
            m_history.cutBack();
        }
    }
    m_region.nudge(nudge);
    if (m_state.annotation.toolActive) {
        // The bar stays under the toolbar, which followed the region.
        m_controls.propertyBar.layOutForTool(m_state.annotation.tool, m_controls.toolbar.geometry(),
                                             static_cast<float>(m_context.screenSize.height()));
    }
}

void CaptureOverlay::showRegionAgain() {
    m_controls.sizeLabel.show();
    m_controls.colorLabel.show();
    m_handles.layOutAroundRegion();
}

} // namespace capture
