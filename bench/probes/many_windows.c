/*
 * Opens N small top-level windows on the display and keeps them until its
 * standard input closes: a desktop with many windows open, for timing how
 * the overlay's window stack read grows with them. The window manager
 * frames each one; they are spread over the screen so that they overlap
 * as a busy desktop's do. Prints "ready" once all are mapped.
 * Usage: many_windows N
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const int count = argc > 1 ? atoi(argv[1]) : 0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "many_windows: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    for (int i = 0; i < count; ++i) {
        const int x = (i * 37) % (width - 200);
        const int y = (i * 23) % (height - 150);
        const Window window =
            XCreateSimpleWindow(display, RootWindow(display, screen), x, y, 160, 120, 0,
                                BlackPixel(display, screen), WhitePixel(display, screen));
        char name[32];
        snprintf(name, sizeof name, "many-%d", i);
        XStoreName(display, window, name);
        XClassHint hint = {name, "ManyWindows"};
        XSetClassHint(display, window, &hint);
        XWMHints wm = {.flags = InputHint | StateHint, .input = True, .initial_state = NormalState};
        XSetWMHints(display, window, &wm);
        XMapWindow(display, window);
    }
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    // Events are read as they come, as a live program's are: a client
    // that never reads its connection stalls the window manager.
    struct pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        if (poll(watched, 2, -1) < 0) {
            break;
        }
        char byte;
        if ((watched[0].revents & (POLLIN | POLLHUP)) && read(STDIN_FILENO, &byte, 1) <= 0) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
