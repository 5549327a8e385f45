#pragma once

namespace common {

// Makes every large buffer (a picture, a region) come from its own mapping
// and go back to the system when it is freed. By default glibc raises its
// mapping threshold to the size of the last large block freed, up to 32 MB,
// so after the first overlay closes, full-screen pictures (8 MB at
// 1920 x 1080, 33 MB at 3840 x 2160) come from the heap and stay resident
// after they are freed: an overlay's working buffers outlived it.
void returnLargeBuffersToSystem();

// Every thread allocates from the main thread's heap. glibc gives each
// thread that allocates a heap of its own (Qt's X event reader, the D-Bus
// connection); each keeps some 45 kB resident for a few small blocks in a
// program that is idle most of its life, and their traffic is too light to
// contend for one lock.
void shareOneHeap();

// Hands the heap's free pages back to the system: worth it once a burst of
// work is over (start-up with its message box, an overlay that closed),
// about 0.7 MB after start-up.
void giveBackFreedMemory();

} // namespace common
