/*
 * Writes one line with a steady-clock timestamp to stderr, and only when ZELCAP_TRACE is set.
 */
#include "common/Trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace common {

void trace(const char* what) {
    // Read once, on the first call; later changes to the environment are not seen.
    static const bool enabled = std::getenv("ZELCAP_TRACE") != nullptr;
    if (!enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "zelcap-trace %s %lld\n", what,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

} // namespace common
