#pragma once

#include "net/HttpClient.h"
#include "platform/HttpRequestSender.h"

namespace net {

// The body of the reply to an HTTP/1.0 POST of the form data `Body` to the
// host and path of `URL` (scheme "http://" optional), always on port 80.
ByteArray HttpPost(const QString& URL, const QString& Body,
                   const platform::HttpSenderOpener& internet = platform::networkSenderOpener());

} // namespace net
