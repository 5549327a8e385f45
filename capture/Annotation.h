#pragma once

#include "capture/OverlayInput.h"

namespace capture {

struct OverlayContext;

// Drawing annotations inside the region while a tool is active: the press
// starts a figure, moves preview it, the release commits it.
class Annotation {
public:
    explicit Annotation(OverlayContext& context) : m_context(context) {}

    // The press and move branches taken while a tool is active.
    void Form_MouseDown(const MouseArgs& args);
    void Form_MouseMove(const MouseArgs& args);
    // Runs first in every release while an annotation is under way.
    void Form_MouseUp(const MouseArgs& args);

private:
    OverlayContext& m_context;
};

} // namespace capture
