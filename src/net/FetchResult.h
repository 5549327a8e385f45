#pragma once

#include <QByteArray>
#include <variant>

namespace net {

// Why a request brought no body back.
enum class FetchError {
    // The URL could not be opened: a bad URL, no connection, no reply
    // headers in time, a size over the cap announced up front.
    Unreachable,
    // The body broke off on the way: a time limit, a lost connection, a body
    // cut short or grown past the cap. The part read so far is not the page,
    // so none of it is returned.
    CutOff,
    // The reply's Content-Length is not a whole number that fits a body.
    BadContentLength,
};

// What a request brings back: the reply's body (possibly empty), or why
// there is none.
using FetchResult = std::variant<QByteArray, FetchError>;

// For the log.
constexpr const char* describe(FetchError error) {
    switch (error) {
    case FetchError::Unreachable:
        return "the page could not be opened";
    case FetchError::CutOff:
        return "the transfer broke off";
    case FetchError::BadContentLength:
        return "the reply's Content-Length is not a length";
    }
    return "unknown failure";
}

} // namespace net
