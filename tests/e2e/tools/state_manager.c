/* Stands in for a window manager's handling of full screen and maximise on a
 * bare Xvfb, for the end-to-end tests: it takes the _NET_WM_STATE requests that
 * programs send to the root window, resizes the window to the screen (full
 * screen, maximised) or back to where it was, and sets the window's
 * _NET_WM_STATE as a manager reports it. It is no window manager otherwise:
 * windows map, move and resize on their own. Prints "ready" once it listens.
 *   state-manager */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>

enum { ACTION_REMOVE = 0, ACTION_ADD = 1, ACTION_TOGGLE = 2 };

typedef struct {
  Window window;
  int fullscreen, max_vert, max_horz;
  int saved; /* the geometry before the window filled the screen is kept */
  int x, y;
  unsigned width, height;
} Managed;

static Display *display;
static Atom wm_state, fullscreen_atom, max_vert_atom, max_horz_atom;
static Managed managed[16];
static int managed_count;

static Managed *find(Window window) {
  for (int i = 0; i < managed_count; i++)
    if (managed[i].window == window) return &managed[i];
  if (managed_count == (int)(sizeof managed / sizeof managed[0])) return NULL;
  Managed *m = &managed[managed_count++];
  *m = (Managed){.window = window};
  return m;
}

static void apply(int action, int *flag) {
  if (action == ACTION_REMOVE) *flag = 0;
  else if (action == ACTION_ADD) *flag = 1;
  else if (action == ACTION_TOGGLE) *flag = !*flag;
}

static void change(Managed *m, int action, Atom atom) {
  if (atom == fullscreen_atom) apply(action, &m->fullscreen);
  else if (atom == max_vert_atom) apply(action, &m->max_vert);
  else if (atom == max_horz_atom) apply(action, &m->max_horz);
}

static void place(Managed *m) {
  int fills = m->fullscreen || (m->max_vert && m->max_horz);
  if (fills && !m->saved) {
    Window root, child;
    unsigned border, depth;
    XGetGeometry(display, m->window, &root, &m->x, &m->y, &m->width, &m->height, &border, &depth);
    XTranslateCoordinates(display, m->window, root, 0, 0, &m->x, &m->y, &child);
    m->saved = 1;
  }
  if (fills) {
    Screen *screen = DefaultScreenOfDisplay(display);
    XMoveResizeWindow(display, m->window, 0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
  } else if (m->saved) {
    XMoveResizeWindow(display, m->window, m->x, m->y, m->width, m->height);
    m->saved = 0;
  }
  Atom atoms[3];
  int n = 0;
  if (m->fullscreen) atoms[n++] = fullscreen_atom;
  if (m->max_vert) atoms[n++] = max_vert_atom;
  if (m->max_horz) atoms[n++] = max_horz_atom;
  if (n) XChangeProperty(display, m->window, wm_state, XA_ATOM, 32, PropModeReplace, (unsigned char *)atoms, n);
  else XDeleteProperty(display, m->window, wm_state);
  XFlush(display);
}

int main(void) {
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "state-manager: cannot open display\n");
    return 1;
  }
  wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  fullscreen_atom = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  max_vert_atom = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  max_horz_atom = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  /* Requests are sent to the root window for the substructure masks. */
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.message_type != wm_state) continue;
    Managed *m = find(event.xclient.window);
    if (!m) continue;
    int action = (int)event.xclient.data.l[0];
    change(m, action, (Atom)event.xclient.data.l[1]);
    change(m, action, (Atom)event.xclient.data.l[2]);
    place(m);
  }
}
