/* Watches what the X server shows of a program's window, for benchmarks that
 * time what a user sees:
 *   screen-watch CLASS
 * It waits for a mapped top-level window whose WM_CLASS instance is CLASS and
 * prints "mapped MS". From then on it reads the window's pixels each time the
 * server reports damage to it and keeps, for each frame, the number of dark
 * pixels (luma below 128) in every 8 × 8 block. When a line "X Y W H" (window
 * pixels) arrives on standard input, it prints "page MS INK FINAL": the first
 * moment from which the rectangle showed what it shows now (its dark pixels
 * block by block, within a tenth of FINAL, the dark pixels it holds now), with
 * the ink it had then, and exits. MS are milliseconds
 * since 1970 (CLOCK_REALTIME), so that they compare with other processes' clocks. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { BLOCK = 8, MAX_FRAMES = 20000 };

typedef struct {
  double ms;
  int columns, rows;
  uint8_t *blocks; /* dark pixels per block, row by row */
} Frame;

static Frame frames[MAX_FRAMES];
static int frame_count;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int has_class(Display *display, Window window, const char *wanted) {
  XClassHint hint;
  if (!XGetClassHint(display, window, &hint)) return 0;
  int match = hint.res_name && strcmp(hint.res_name, wanted) == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return match;
}

static Window find_window(Display *display, const char *wanted) {
  Window root, parent, *children = NULL, found = 0;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; i++) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        has_class(display, children[i], wanted))
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

static int shift_of(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    shift++;
  }
  return shift;
}

static void record_frame(Display *display, Window window) {
  XWindowAttributes attributes;
  if (frame_count >= MAX_FRAMES || !XGetWindowAttributes(display, window, &attributes)) return;
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return;
  double ms = now_ms();
  int columns = (image->width + BLOCK - 1) / BLOCK, rows = (image->height + BLOCK - 1) / BLOCK;
  uint8_t *blocks = calloc((size_t)columns * rows, 1);
  int rs = shift_of(image->red_mask), gs = shift_of(image->green_mask), bs = shift_of(image->blue_mask);
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) {
      unsigned long pixel = image->bits_per_pixel == 32 ? ((uint32_t *)(image->data + y * image->bytes_per_line))[x]
                                                        : XGetPixel(image, x, y);
      int r = (pixel & image->red_mask) >> rs, g = (pixel & image->green_mask) >> gs,
          b = (pixel & image->blue_mask) >> bs;
      if (299 * r + 587 * g + 114 * b < 128 * 1000) blocks[(y / BLOCK) * columns + x / BLOCK]++;
    }
  }
  XDestroyImage(image);
  Frame *last = frame_count ? &frames[frame_count - 1] : NULL;
  if (last && last->columns == columns && last->rows == rows && !memcmp(last->blocks, blocks, (size_t)columns * rows)) {
    free(blocks);
    return;
  }
  frames[frame_count++] = (Frame){ms, columns, rows, blocks};
}

typedef struct {
  double x, y, w, h;
} Rect;

static int block_in(const Frame *frame, int index, Rect r) {
  double cx = (index % frame->columns + 0.5) * BLOCK, cy = (index / frame->columns + 0.5) * BLOCK;
  return cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h;
}

static long ink_in(const Frame *frame, Rect r) {
  long ink = 0;
  for (int i = 0; i < frame->columns * frame->rows; i++)
    if (block_in(frame, i, r)) ink += frame->blocks[i];
  return ink;
}

/* How far the rectangle's ink in `frame` is from that in `final`, block by block. */
static long ink_distance(const Frame *frame, const Frame *final, Rect r) {
  if (frame->columns != final->columns || frame->rows != final->rows) return -1;
  long distance = 0;
  for (int i = 0; i < frame->columns * frame->rows; i++)
    if (block_in(frame, i, r)) distance += labs((long)frame->blocks[i] - (long) final->blocks[i]);
  return distance;
}

/* The first frame from which on the rectangle showed what it shows now, give
 * or take a tenth of its ink (anti-aliasing, a fading indicator). */
static void report_page(Rect r) {
  if (!frame_count) {
    printf("page 0 0 0\n");
    return;
  }
  const Frame *final = &frames[frame_count - 1];
  long final_ink = ink_in(final, r);
  int first = frame_count - 1;
  while (first > 0) {
    long distance = ink_distance(&frames[first - 1], final, r);
    if (distance < 0 || distance * 10 > final_ink) break;
    first--;
  }
  printf("page %.1f %ld %ld\n", frames[first].ms, ink_in(&frames[first], r), final_ink);
}

/* Windows come and go while they are looked at; a request about one that is
 * gone simply finds nothing. */
static int ignore_x_error(Display *display, XErrorEvent *error) {
  (void)display;
  (void)error;
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: screen-watch CLASS\n");
    return 2;
  }
  Display *display = XOpenDisplay(NULL);
  int damage_event, damage_error;
  if (!display || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
    fprintf(stderr, "screen-watch: no display with the DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler(ignore_x_error);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");

  Window window = 0;
  char line[256];
  size_t line_length = 0;
  for (;;) {
    if (!window && (window = find_window(display, argv[1]))) {
      printf("mapped %.1f\n", now_ms());
      XDamageCreate(display, window, XDamageReportNonEmpty);
      record_frame(display, window);
    }
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (window && event.type == damage_event + XDamageNotify) {
        XDamageSubtract(display, ((XDamageNotifyEvent *)&event)->damage, None, None);
        record_frame(display, window);
      }
    }
    struct pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, window ? 100 : 10) < 0) continue;
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(STDIN_FILENO, line + line_length, sizeof line - 1 - line_length);
      if (n <= 0) return 0;
      line_length += (size_t)n;
      line[line_length] = 0;
      Rect r;
      if (strchr(line, '\n') && sscanf(line, "%lf %lf %lf %lf", &r.x, &r.y, &r.w, &r.h) == 4) {
        if (window) record_frame(display, window);
        report_page(r);
        return 0;
      }
    }
  }
}
