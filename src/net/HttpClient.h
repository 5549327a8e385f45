#pragma once

#include "net/HttpSession.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

// HTTP client: web pages fetched as bytes and bytes turned into
// text. Everything runs on the calling thread; between reads pending events
// are processed, so other handlers may run in the middle of a download.
namespace net {

// A reply: nothing (no reply) or the bytes received, at least one.
using ByteArray = std::optional<QByteArray>;

// What the GET and POST send as their user agent.
inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";

// The bytes a GET or POST returns when it failed inside itself (a
// Content-Length that is not a number, no memory): two zero bytes, which no
// caller takes for a page.
ByteArray internalFailureReply();

// The body of a GET of `url`, read `readChunk` bytes at a time (at least
// 1024). No reply when the URL cannot be opened, the body is empty,
// or the transfer fails on the way; the HTTP status is not looked at.
ByteArray httpGet(const QString& url, int readChunk, const HttpSessionOpener& internet);

// True when there is no reply.
bool isNoReply(const ByteArray& bytes);

// Adds one read buffer to the end of the reply.
void appendBytes(ByteArray& reply, const QByteArray& buffer);

// Decoding failed: there was no reply or the character set is unknown.
class TextDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes as text in the named character set; throws TextDecodeError.
QString bytesToText(const ByteArray& bytes, const QString& charset);

} // namespace net
