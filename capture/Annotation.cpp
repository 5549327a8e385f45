/*
 * Each of the three mouse handlers for an active tool returns at once without doing anything.
 */
#include "capture/Annotation.h"

#include "capture/OverlayContext.h"

namespace capture {

void Annotation::Form_MouseDown(const MouseArgs&) {}

void Annotation::Form_MouseMove(const MouseArgs&) {}

void Annotation::Form_MouseUp(const MouseArgs&) {}

} // namespace capture
