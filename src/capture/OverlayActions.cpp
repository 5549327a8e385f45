#include "capture/CaptureOverlay.h"

#include "capture/RegionCopy.h"
#include "capture/SaveAsFlow.h"

// The one place that decides what each toolbar button and each property bar
// choice does. The bars only report the click or the choice; the history
// reports what an undo did, and the region selection acts on that.

namespace capture {

void CaptureOverlay::Toolbar_ButtonClick(ToolbarButton which) {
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
        unload();
        break;
    case ToolbarButton::CopyAndExit:
        copyRegionToClipboard(m_context);
        unload();
        break;
    case ToolbarButton::Save:
        saveAndExit();
        break;
    }
    // Written after an exit too: closing only schedules the window's end.
    m_state.LastButton = which;
}

void CaptureOverlay::PropertyBar_ColorChosen(QRgb color) {
    m_state.DrawColor = color;
}

void CaptureOverlay::PropertyBar_TextSizeChosen(std::optional<int> points) {
    m_state.ChosenTextSize = points;
}

void CaptureOverlay::undo() {
    if (m_history.undo() == SnapshotHistory::UndoOutcome::BeforeFirstSnapshot) {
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
    } else if (m_state.LastButton == which) {
        bar.hide();
    }
    m_state.ToolActive = true;
    m_state.SelectedTool = tool;
}

void CaptureOverlay::saveAndExit() {
    // A second click on "保存" while the dialog is open must not open another.
    if (m_state.SaveDialogOpen) {
        return;
    }
    const bool barShown = !m_controls.propertyBar.isHidden();
    // The save writes this copy, not whatever the clipboard holds once the
    // dialog closes: another program may have replaced it meanwhile.
    const QImage picture = copyRegionToClipboard(m_context);
    // The bars and the outline stay on show behind the save dialog.
    m_controls.toolbar.show();
    if (barShown) {
        m_controls.propertyBar.show();
    }
    m_controls.regionOutline.show();
    capture::saveRegionAs(m_context, picture);
    // The overlay closes whether a file was written or not.
    unload();
}

} // namespace capture
