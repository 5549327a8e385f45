#pragma once

#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/MonitorLayout.h"
#include "platform/MousePointer.h"
#include "platform/PlatformServices.h"
#include "platform/QtFileDialogs.h"
#include "platform/ScreenGrabber.h"
#include "support/FakeScreenCursor.h"

#include <QImage>

// Services for an overlay in a benchmark: the screen is a fixed picture and
// the pointer position is set by the benchmark; the rest are the real ones,
// which a benchmark never calls into.
struct BenchServices {
    explicit BenchServices(const QImage& screenPicture)
        : screen(screenPicture), monitors(screenPicture) {}
    platform::FixedScreenGrabber screen;
    platform::FixedMonitorLayout monitors;
    platform::QtClipboard clipboard;
    platform::QtMessageBoxes messages;
    platform::QtMousePointer pointer;
    platform::QtFileDialogs fileDialogs;
    fakes::ScreenCursor cursor;
    platform::PlatformServices services{screen,      clipboard, messages, pointer,
                                        fileDialogs, cursor,    monitors, false};
};
