#pragma once

namespace common {

// Prints "zelcap-trace <what> <monotonic ns>" on stderr when the environment
// variable ZELCAP_TRACE is set. This is for the latency benchmark only: it
// lets a script outside the program time its steps on the same clock.
void trace(const char* what);

} // namespace common
