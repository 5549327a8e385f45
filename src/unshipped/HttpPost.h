#pragma once

#include "net/HttpClient.h"
#include "unshipped/HttpRequestSender.h"

namespace unshipped {

// The body of the reply to an HTTP/1.0 POST of the form data `body` to the
// host and path of `url` (scheme "http://" optional), always on port 80.
net::ByteArray httpPost(const QString& url, const QString& body,
                        const HttpSenderOpener& internet = networkSenderOpener());

} // namespace unshipped
