#pragma once

#include "net/FetchResult.h"
#include "net/HttpStream.h"

// Reading a reply's body, for the GET and the POST. Nothing here runs
// events of its own: the stream's waits run the thread's loop, with user
// input held back until the body is read.
namespace net {

// The body as the reply's Content-Length says: reads of `readChunk` bytes,
// the last one sized to the rest, or readUntilEnd() when the reply gives no
// length. A read that delivers nothing ends the body.
FetchResult readBody(HttpStream& stream, int readChunk);

// Reads until a read delivers nothing. A short read sets the size of every
// later read.
FetchResult readUntilEnd(HttpStream& stream, int readChunk);

} // namespace net
