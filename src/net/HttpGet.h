#pragma once

#include "net/FetchResult.h"
#include "net/HttpSession.h"

#include <QString>

namespace net {

// The body of a GET of `url`, read `readChunk` bytes at a time (at least
// 1024). The HTTP status is not looked at: an error page's body is a body.
// Everything runs on the calling thread, which the GET blocks; its waits
// run the thread's loop with user input held back (HttpStream::read).
FetchResult httpGet(const QString& url, int readChunk, const HttpSessionOpener& internet);

} // namespace net
