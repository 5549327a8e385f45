#pragma once

#include <QtGlobal>

namespace net {

// Limits every request carries. The defaults suit any download; a caller
// with tighter needs passes its own.
struct HttpLimits {
    // Start-up waits for the version check, so a dead server must cost seconds,
    // not the minutes a bare TCP connect may take. 5 s covers the name lookup
    // and a handshake with two lost SYNs (Linux resends after 1 s and 3 s); a
    // reachable server answers in well under one second even on a poor link.
    int connectTimeoutMs = 5000;
    // Longest silence once the request is sent: waiting for the reply headers
    // or for the next body bytes. A live server sending a page of a few KiB
    // never pauses this long, a stalled one is given up after 10 s.
    int readTimeoutMs = 10000;
    // Longest a whole request may take, redirects and body included. The
    // silence limit alone never ends a server that trickles a byte every few
    // seconds; this one does. A caller that others wait for (the start-up
    // version check) sets a shorter one.
    int totalTimeoutMs = 60000;
    int maxRedirects = 5;
    // A bigger reply is a failure: the pages read here are a few KiB, and a
    // runaway or hostile reply must not grow the process without bound.
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};

} // namespace net
