#pragma once

namespace common {

// Runs every queued event, repaints and input included, before returning.
void processPendingEvents();

// Blocks the user-interface thread for the given time.
void sleepMs(int milliseconds);

} // namespace common
