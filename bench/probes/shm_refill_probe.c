// What a shared-memory grab of the whole screen costs depending on how the
// segment's pages stand before it, on the current X display:
//   ready     pages resident and mapped on both sides (kept from the last grab)
//   emptied   segment attached on both sides, pages given back with
//             MADV_REMOVE after each grab: the server's writes fault them in
//   refilled  the same, but this side maps fresh pages in one call
//             (MADV_POPULATE_WRITE) just before the request
//   fresh     a new segment created and attached for each grab
// Prints the median milliseconds of RUNS grabs for each (the time of the
// request and, for the last three, of getting the pages back), then the
// time to read every page on this side after the grab, as the picture's
// first pass does.
//
// Build: gcc -O2 -o shm_refill_probe shm_refill_probe.c -lxcb -lxcb-shm
// Usage: shm_refill_probe [RUNS]
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct segment {
    void* address;
    size_t size;
    xcb_shm_seg_t xid;
};

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int attach(xcb_connection_t* c, size_t size, struct segment* s) {
    int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return 0;
    s->address = shmat(id, NULL, 0);
    s->size = size;
    s->xid = xcb_generate_id(c);
    xcb_generic_error_t* e = xcb_request_check(c, xcb_shm_attach_checked(c, s->xid, id, 0));
    shmctl(id, IPC_RMID, NULL);
    if (e) {
        free(e);
        return 0;
    }
    return 1;
}

static void detach(xcb_connection_t* c, struct segment* s) {
    xcb_shm_detach(c, s->xid);
    xcb_flush(c);
    shmdt(s->address);
}

static void grab(xcb_connection_t* c, xcb_window_t root, int w, int h, struct segment* s) {
    xcb_shm_get_image_reply_t* r = xcb_shm_get_image_reply(
        c, xcb_shm_get_image(c, root, 0, 0, w, h, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, s->xid, 0),
        NULL);
    free(r);
}

static volatile uint32_t sink;

static void touch(const struct segment* s) {
    uint32_t sum = 0;
    for (size_t i = 0; i < s->size; i += 4096) sum += ((const uint32_t*)s->address)[i / 4];
    sink = sum;
}

static int compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* v, int n) {
    qsort(v, n, sizeof *v, compare);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
    int runs = argc > 1 ? atoi(argv[1]) : 10;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int w = screen->width_in_pixels, h = screen->height_in_pixels;
    size_t size = (size_t)w * h * 4;
    const char* names[] = {"ready", "emptied", "refilled", "fresh"};
    double* grabs = calloc(runs, sizeof(double));
    double* reads = calloc(runs, sizeof(double));
    double* gives = calloc(runs, sizeof(double));
    printf("%dx%d, %d grabs each: median ms\n", w, h, runs);
    printf("%-9s %8s %8s %11s\n", "pages", "grab", "read", "give back");
    for (int way = 0; way < 4; ++way) {
        struct segment s;
        if (way != 3 && !attach(c, size, &s)) return 1;
        if (way != 3) {
            madvise(s.address, size, MADV_POPULATE_WRITE);
            grab(c, screen->root, w, h, &s);
        }
        for (int i = 0; i < runs; ++i) {
            double t0 = now_ms();
            if (way == 3) attach(c, size, &s);
            if (way == 2) madvise(s.address, size, MADV_POPULATE_WRITE);
            grab(c, screen->root, w, h, &s);
            double t1 = now_ms();
            touch(&s);
            double t2 = now_ms();
            if (way == 1 || way == 2) madvise(s.address, size, MADV_REMOVE);
            if (way == 3) detach(c, &s);
            double t3 = now_ms();
            grabs[i] = t1 - t0;
            reads[i] = t2 - t1;
            gives[i] = t3 - t2;
        }
        if (way != 3) detach(c, &s);
        printf("%-9s %8.1f %8.1f %11.1f\n", names[way], median(grabs, runs), median(reads, runs),
               median(gives, runs));
    }
    xcb_disconnect(c);
    return 0;
}
