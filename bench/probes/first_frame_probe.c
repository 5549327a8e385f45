/*
 * Watches the screen while a full-screen window appears: started just
 * before the capture request, it picks up to four 128 x 128 blocks of the
 * root window (what a compositing manager shows) that are not black now,
 * waits for a viewable top-level window as large as the screen, then reads
 * those blocks every 2 ms for 300 ms. A block that has turned nearly all
 * black means a frame of the window went out unpainted.
 * Prints one line: "map_ms=<ms> samples=<n> black=<n>".
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static int mostly_black(XImage* image) {
    long dark = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & 0xffffff) == 0) {
                ++dark;
            }
        }
    }
    return dark * 10 >= (long)image->width * image->height * 9;
}

int main(int argc, char** argv) {
    const int timeout = argc > 1 ? atoi(argv[1]) : 10000;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "first_frame_probe: no display\n");
        return 65;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes screen;
    XGetWindowAttributes(dpy, root, &screen);
    const int size = 128;
    int spots[4][2];
    int nspots = 0;
    for (int gy = 1; gy < 6 && nspots < 4; ++gy) {
        for (int gx = 1; gx < 6 && nspots < 4; ++gx) {
            const int x = screen.width * gx / 6 - size / 2;
            const int y = screen.height * gy / 6 - size / 2;
            XImage* image = XGetImage(dpy, root, x, y, size, size, AllPlanes, ZPixmap);
            if (image && !mostly_black(image)) {
                spots[nspots][0] = x;
                spots[nspots][1] = y;
                ++nspots;
            }
            if (image) {
                XDestroyImage(image);
            }
        }
    }
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    printf("ready spots=%d\n", nspots);
    fflush(stdout);
    const double start = now_ms();
    double mapped = -1;
    while (mapped < 0 && now_ms() - start < timeout) {
        if (!XPending(dpy)) {
            usleep(500);
            continue;
        }
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != MapNotify && event.type != ConfigureNotify) {
            continue;
        }
        Window w = event.type == MapNotify ? event.xmap.window : event.xconfigure.window;
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable &&
            a.width >= screen.width * 9 / 10 && a.height >= screen.height * 9 / 10) {
            mapped = now_ms() - start;
        }
    }
    if (mapped < 0) {
        printf("map_ms=NA samples=0 black=0\n");
        return 2;
    }
    int samples = 0, black = 0;
    const double until = now_ms() + 300;
    while (now_ms() < until) {
        for (int i = 0; i < nspots; ++i) {
            XImage* image =
                XGetImage(dpy, root, spots[i][0], spots[i][1], size, size, AllPlanes, ZPixmap);
            if (!image) {
                continue;
            }
            ++samples;
            black += mostly_black(image);
            XDestroyImage(image);
        }
        usleep(2000);
    }
    printf("map_ms=%.1f samples=%d black=%d\n", mapped, samples, black);
    return 0;
}
