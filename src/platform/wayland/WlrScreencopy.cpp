/*
 * Keeps a Wayland connection of its own, whose registry listener binds wl_shm, the screen-copy
 * manager, the xdg-output manager and every wl_output, and records each output's name, position
 * and transform as events arrive. connect() fills that list with two round trips, and outputs()
 * refreshes it and returns a snapshot. copy() requests a frame per chosen output, builds a memfd
 * buffer once the compositor states the layout, and drives the connection through dispatchUntil()
 * until every frame has finished or the time is up.
 */
#include "platform/wayland/WlrScreencopy.h"

#include "common/LogCategories.h"
#include "platform/wayland/ShmFrame.h"

#include <QElapsedTimer>
#include <functional>
#include <wayland-client.h>
#include <wlr-screencopy-unstable-v1-client-protocol.h>
#include <xdg-output-unstable-v1-client-protocol.h>

#include <cerrno>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

// A name match wins over a place match, and empty names never match, so an output without a name
// is found only by its position.
int findWaylandOutput(const std::vector<WaylandOutput>& outputs, const Monitor& monitor) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!outputs[i].name.isEmpty() && outputs[i].name == monitor.name) {
            return int(i);
        }
    }
    // A compositor too old to name its outputs still tells where they are.
    int found = -1;
    // Example: unnamed outputs at (0,0) and (1920,0) and a monitor whose top left is (1920,0) give
    // 1; two outputs both at (0,0) give -1.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].position == monitor.geometry.topLeft()) {
            if (found >= 0) {
                return -1; // two at one place (mirrored): neither is known for sure
            }
            found = int(i);
        }
    }
    return found;
}

namespace {

// The versions whose events the listeners below handle. wl_output 4 names
// the output itself; xdg-output 2 names it where wl_output is older.
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kXdgOutputVersion = 3;

// One bound wl_output with its optional xdg-output, owned by State::outputs; `global` is the
// registry name that globalRemoved() matches on.
struct Output {
    std::uint32_t global = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    WaylandOutput described;
    // Set once xdg-output has named the output, so a later wl_output name event cannot overwrite
    // that name.
    bool xdgNamed = false;

    // The xdg-output goes before the wl_output it describes; release exists only from wl_output
    // version 3, so older bindings are destroyed on the client side only.
    ~Output() {
        if (xdgOutput) {
            zxdg_output_v1_destroy(xdgOutput);
        }
        if (output) {
            wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION
                ? wl_output_release(output)
                : wl_output_destroy(output);
        }
    }
};

// The memory a frame is copied into, mapped on our side until the picture
// that shows it goes.
struct Mapping {
    // MAP_FAILED marks memory that was never mapped, which unmap() then leaves alone.
    void* address = MAP_FAILED;
    std::size_t size = 0;
};

// Takes ownership, so the Mapping struct is freed whether or not it was mapped.
void unmap(void* info) {
    std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(info));
    if (mapping->address != MAP_FAILED) {
        munmap(mapping->address, mapping->size);
    }
}

} // namespace

struct WlrScreencopy::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;

    // Outputs are cleared first so their proxies go while the display is still connected, and the
    // disconnect comes last.
    ~State() {
        outputs.clear();
        if (xdgOutputs) {
            zxdg_output_manager_v1_destroy(xdgOutputs);
        }
        if (manager) {
            zwlr_screencopy_manager_v1_destroy(manager);
        }
        if (shm) {
            wl_shm_destroy(shm);
        }
        if (registry) {
            wl_registry_destroy(registry);
        }
        if (display) {
            wl_display_disconnect(display);
        }
    }

    void describe(Output& output);
    bool dispatchUntil(const std::function<bool()>& done, int timeoutMs);
};

namespace {

// ----- listeners: each event only records what it says ----------------------

void outputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
    static_cast<Output*>(data)->described.transform = transform;
}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, int32_t) {}
// xdgName overwrites without checking, so xdg-output's name wins whichever of the two events
// arrives first.
void outputName(void* data, wl_output*, const char* name) {
    auto* output = static_cast<Output*>(data);
    if (!output->xdgNamed) {
        output->described.name = QString::fromUtf8(name);
    }
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone,
                                            outputScale,    outputName, outputDescription};

void xdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    static_cast<Output*>(data)->described.position = QPoint(x, y);
}
void xdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void xdgDone(void*, zxdg_output_v1*) {}
void xdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* output = static_cast<Output*>(data);
    output->described.name = QString::fromUtf8(name);
    output->xdgNamed = true;
}
void xdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {xdgPosition, xdgSize, xdgDone, xdgName,
                                                    xdgDescription};

void globalAdded(void* data, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) {
    auto* state = static_cast<WlrScreencopy::State*>(data);
    const QByteArray kind(interface);
    if (kind == wl_shm_interface.name) {
        state->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (kind == zwlr_screencopy_manager_v1_interface.name) {
        // Version 1 is all this needs: the shared-memory buffer event, then
        // the copy. Later versions only add damage tracking and DMA buffers.
        state->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    } else if (kind == zxdg_output_manager_v1_interface.name) {
        // The bound version is never above what the compositor offers.
        state->xdgOutputs = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface,
                             std::min(version, kXdgOutputVersion)));
        // The manager may be announced after some outputs; those get their xdg-output now, and
        // describe() skips any that already have one.
        for (auto& output : state->outputs) {
            state->describe(*output);
        }
    } else if (kind == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->global = name;
        output->output = static_cast<wl_output*>(wl_registry_bind(
            registry, name, &wl_output_interface, std::min(version, kOutputVersion)));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        state->describe(*output);
        state->outputs.push_back(std::move(output));
    }
}

void globalRemoved(void* data, wl_registry*, uint32_t name) {
    auto& outputs = static_cast<WlrScreencopy::State*>(data)->outputs;
    // Erasing destroys the Output and its proxies, and the indices after it shift down by one.
    std::erase_if(outputs, [name](const auto& output) { return output->global == name; });
}

const wl_registry_listener kRegistryListener = {globalAdded, globalRemoved};

} // namespace

void WlrScreencopy::State::describe(Output& output) {
    // Without the manager an output has no position or xdg name until the manager's global arrives
    // and calls this again.
    if (xdgOutputs && !output.xdgOutput) {
        output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, output.output);
        zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
    }
}

bool WlrScreencopy::State::dispatchUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // prepare_read fails while events are already queued, so those are dispatched first; a
        // successful prepare must end in read_events or cancel_read.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
        }
        // EAGAIN means the socket buffer is full; each later pass flushes again, so the wait goes
        // on.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        // Time left of the whole budget rather than per pass: with 2000 ms and 1500 ms spent, poll
        // waits at most 500 ms.
        const int left = int(std::max<qint64>(0, timeoutMs - clock.elapsed()));
        if (poll(&readable, 1, left) <= 0) {
            wl_display_cancel_read(display);
            // On timeout or a poll error the result is whether the condition holds anyway.
            return done();
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

// whyNot must be non-null; every failure path writes it.
std::unique_ptr<WlrScreencopy> WlrScreencopy::connect(QString* whyNot) {
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(nullptr);
    if (!state->display) {
        *whyNot = QStringLiteral("no Wayland compositor to connect to");
        return nullptr;
    }
    state->registry = wl_display_get_registry(state->display);
    // The raw State pointer is the listener data, so it stays valid after the unique_ptr moves
    // into WlrScreencopy.
    wl_registry_add_listener(state->registry, &kRegistryListener, state.get());
    // One round trip for the globals, one for what each output says.
    if (wl_display_roundtrip(state->display) < 0 || wl_display_roundtrip(state->display) < 0) {
        *whyNot = QStringLiteral("the compositor broke the connection");
        return nullptr;
    }
    if (!state->manager) {
        *whyNot = QStringLiteral("the compositor offers no zwlr_screencopy_manager_v1");
        return nullptr;
    }
    if (!state->shm) {
        *whyNot = QStringLiteral("the compositor offers no wl_shm");
        return nullptr;
    }
    return std::unique_ptr<WlrScreencopy>(new WlrScreencopy(std::move(state)));
}

WlrScreencopy::WlrScreencopy(std::unique_ptr<State> state) : m_state(std::move(state)) {}

WlrScreencopy::~WlrScreencopy() = default;

std::vector<WaylandOutput> WlrScreencopy::outputs() {
    // Outputs that came or went since the last look.
    wl_display_roundtrip(m_state->display);
    std::vector<WaylandOutput> found;
    for (const auto& output : m_state->outputs) {
        found.push_back(output->described);
    }
    return found;
}

namespace {

// One output's copy, from the request to the compositor's last word.
struct Frame {
    wl_shm* shm = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    wl_buffer* buffer = nullptr;
    std::unique_ptr<Mapping> mapping;
    ShmFrameLayout layout;
    // finished ends the wait for this frame whatever the outcome; only the ready event sets
    // copied, and only copied frames become pictures.
    bool finished = false;
    bool copied = false;

    // A mapping still owned here means no picture took it, after a failure or a timeout.
    ~Frame() {
        if (buffer) {
            wl_buffer_destroy(buffer);
        }
        if (frame) {
            zwlr_screencopy_frame_v1_destroy(frame);
        }
        if (mapping) {
            unmap(mapping.release());
        }
    }

    // Memory of the size the compositor asked for, shared with it through
    // a memfd that only the two sides ever see.
    bool makeBuffer() {
        // stride × height from the buffer event: 1080 rows at stride 7680 give 8294400 bytes.
        const std::size_t size = std::size_t(layout.bytes());
        const int fd = memfd_create("zelcap-screencopy", MFD_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        bool made = false;
        if (ftruncate(fd, off_t(size)) == 0) {
            mapping = std::make_unique<Mapping>();
            mapping->size = size;
            // Every page mapped in one call rather than one fault at a time
            // as the compositor writes and the overlay reads.
            mapping->address =
                mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
            if (mapping->address != MAP_FAILED) {
                // The pool is destroyed at once, which wl_shm allows while a buffer made from it
                // lives.
                wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(size));
                buffer = wl_shm_pool_create_buffer(pool, 0, layout.width, layout.height,
                                                   layout.stride, layout.format);
                wl_shm_pool_destroy(pool);
                made = true;
            }
        }
        // The mapping keeps the memory, so the descriptor is closed on success and failure alike.
        close(fd);
        return made;
    }
};

void frameBuffer(void* data, zwlr_screencopy_frame_v1* handle, uint32_t format, uint32_t width,
                 uint32_t height, uint32_t stride) {
    auto* frame = static_cast<Frame*>(data);
    frame->layout.format = format;
    frame->layout.width = int(width);
    frame->layout.height = int(height);
    frame->layout.stride = int(stride);
    // A format that pictureFromShmFrame() cannot read ends the frame without a copy request, so
    // its picture is null.
    if (!isReadableShmFormat(format)) {
        qCWarning(lcGrab) << "the compositor offers the screen copy in the unknown format"
                          << Qt::hex << format;
        frame->finished = true;
        return;
    }
    if (!frame->makeBuffer()) {
        qCWarning(lcGrab) << "no shared memory for the screen copy:" << strerror(errno);
        frame->finished = true;
        return;
    }
    // The copy is requested only once a buffer matches the stated layout; the compositor then
    // answers with ready or failed.
    zwlr_screencopy_frame_v1_copy(handle, frame->buffer);
}

void frameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    // pictureFromShmFrame() flips the rows when this bit is set.
    static_cast<Frame*>(data)->layout.yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void frameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    auto* frame = static_cast<Frame*>(data);
    frame->copied = true;
    frame->finished = true;
}

void frameFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Frame*>(data)->finished = true;
}

const zwlr_screencopy_frame_v1_listener kFrameListener = {frameBuffer, frameFlags, frameReady,
                                                          frameFailed};

} // namespace

std::vector<QImage> WlrScreencopy::copy(const std::vector<int>& indices, int timeoutMs) {
    std::vector<std::unique_ptr<Frame>> frames;
    for (int index : indices) {
        auto frame = std::make_unique<Frame>();
        frame->shm = m_state->shm;
        // An index of -1 or one out of range gets no request and is finished at once, which keeps
        // one picture per index.
        if (index >= 0 && std::size_t(index) < m_state->outputs.size()) {
            // overlay_cursor 0: the pointer stays out of the picture; the
            // overlay shows the live one above it.
            frame->frame = zwlr_screencopy_manager_v1_capture_output(
                m_state->manager, 0, m_state->outputs[std::size_t(index)]->output);
            zwlr_screencopy_frame_v1_add_listener(frame->frame, &kFrameListener, frame.get());
        } else {
            frame->finished = true;
        }
        frames.push_back(std::move(frame));
    }
    // Every request is sent before the wait, so the compositor can serve all of them at the same
    // frame.
    const bool answered = m_state->dispatchUntil(
        [&] {
            return std::all_of(frames.begin(), frames.end(),
                               [](const auto& frame) { return frame->finished; });
        },
        timeoutMs);
    if (!answered) {
        qCWarning(lcGrab) << "the compositor did not finish the screen copy within" << timeoutMs
                          << "ms";
    }
    std::vector<QImage> pictures;
    for (auto& frame : frames) {
        // Frames left unfinished after a timeout end here too; their destructors then destroy the
        // proxies and unmap the memory.
        if (!frame->copied) {
            pictures.emplace_back();
            continue;
        }
        auto* pixels = static_cast<uchar*>(frame->mapping->address);
        // release() hands the Mapping to pictureFromShmFrame, which calls unmap when the picture
        // goes or before it returns.
        pictures.push_back(
            pictureFromShmFrame(pixels, frame->layout, unmap, frame->mapping.release()));
    }
    return pictures;
}

} // namespace platform::wayland
