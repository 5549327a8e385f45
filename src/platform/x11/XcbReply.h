#pragma once

#include <cstdlib>
#include <memory>

namespace platform::x11 {

// xcb hands every reply and error over as memory from malloc that the
// caller must free; holding it here frees it on every path out.
struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};

template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace platform::x11
