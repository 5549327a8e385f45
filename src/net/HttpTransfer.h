#pragma once

#include "net/HttpClient.h"

#include <new>

// What the GET and the POST share to read a reply and to turn its failures
// into their results.
namespace net {

// Raised inside a download when the reply cannot be read as HTTP says (a
// Content-Length that is not a number): the result is internalFailureReply(). Kept apart from a
// transfer that fails, whose partial body is thrown away instead (see readUntilEnd).
struct InternalFailure {};

// A transfer that failed on the way (time limit, connection lost, body cut
// off, size cap) gives nothing rather than the part read so far: a page cut
// short is not the page, and a caller must not take it for one.
struct TransferFailed {};

// No length given: reads until a read delivers nothing. A short read sets
// the size of every later read. Throws TransferFailed.
ByteArray readUntilEnd(HttpStream& stream, int readChunk);

// Runs a download, turning what it raises into the module's results. The
// stream and the session close when they go out of scope, on every path.
template <typename Download> ByteArray runDownload(Download download) {
    try {
        return download();
    } catch (const TransferFailed&) {
        return std::nullopt;
    } catch (const InternalFailure&) {
        return internalFailureReply();
    } catch (const std::bad_alloc&) {
        return internalFailureReply();
    }
}

} // namespace net
