/*
 * Decides a grab from the availability and held-by-other flags, and marks the key grabbed only
 * when both allow it.
 */
#include "platform/GlobalHotkey.h"

namespace platform {

GlobalHotkey::GrabResult NullHotkey::grab() {
    if (!m_available) {
        return GrabResult::Unavailable;
    }
    if (m_heldByOther) {
        return GrabResult::HeldByOther;
    }
    m_grabbed = true;
    return GrabResult::Grabbed;
}

} // namespace platform
