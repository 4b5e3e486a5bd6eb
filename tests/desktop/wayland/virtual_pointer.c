/* A pointer for the Wayland tests: one virtual pointer device on the compositor's first seat
 * (wlroots' virtual-pointer protocol, as sway offers it), or else KWin's fake input, driven
 * by lines on standard input, each answered with "ok" once the compositor has handled it
 * (or "error: ..."):
 *   move X Y      the pointer to X, Y of a layout WIDTH x HEIGHT pixels (the arguments)
 *   press, release, click   the left button
 * Usage: virtual_pointer WIDTH HEIGHT (WAYLAND_DISPLAY names the compositor). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "virtual-pointer-unstable-v1-client-protocol.h"
#ifdef HAVE_FAKE_INPUT
#include "fake-input-client-protocol.h"
#endif

enum { kLeftButton = 0x110 }; /* BTN_LEFT */

struct globals {
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
#ifdef HAVE_FAKE_INPUT
  struct org_kde_kwin_fake_input* fake;
#endif
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
  struct globals* found = data;
  (void)version;
  if (strcmp(interface, wl_seat_interface.name) == 0 && found->seat == NULL) {
    found->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    found->manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  }
#ifdef HAVE_FAKE_INPUT
  else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3) {
    found->fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
  }
#endif
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

/* The device: a virtual pointer, or KWin's fake input (whose positions are in layout pixels). */
struct device {
  struct zwlr_virtual_pointer_v1* pointer;
#ifdef HAVE_FAKE_INPUT
  struct org_kde_kwin_fake_input* fake;
#endif
};

static void button(const struct device* device, uint32_t state) {
#ifdef HAVE_FAKE_INPUT
  if (device->fake != NULL) {
    org_kde_kwin_fake_input_button(device->fake, kLeftButton, state);
    return;
  }
#endif
  zwlr_virtual_pointer_v1_button(device->pointer, now_ms(), kLeftButton, state);
  zwlr_virtual_pointer_v1_frame(device->pointer);
}

static void move(const struct device* device, unsigned x, unsigned y, unsigned width, unsigned height) {
#ifdef HAVE_FAKE_INPUT
  if (device->fake != NULL) {
    org_kde_kwin_fake_input_pointer_motion_absolute(device->fake, wl_fixed_from_int((int)x), wl_fixed_from_int((int)y));
    return;
  }
#endif
  zwlr_virtual_pointer_v1_motion_absolute(device->pointer, now_ms(), x, y, width, height);
  zwlr_virtual_pointer_v1_frame(device->pointer);
}

/* Runs one command line; 0 when it was understood. */
static int run(const struct device* pointer, const char* line, unsigned width, unsigned height) {
  unsigned x = 0, y = 0;
  if (sscanf(line, "move %u %u", &x, &y) == 2 && x < width && y < height) {
    move(pointer, x, y, width, height);
  } else if (strcmp(line, "press") == 0) {
    button(pointer, WL_POINTER_BUTTON_STATE_PRESSED);
  } else if (strcmp(line, "release") == 0) {
    button(pointer, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (strcmp(line, "click") == 0) {
    button(pointer, WL_POINTER_BUTTON_STATE_PRESSED);
    button(pointer, WL_POINTER_BUTTON_STATE_RELEASED);
  } else {
    return -1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3 || atoi(argv[1]) <= 0 || atoi(argv[2]) <= 0) {
    fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT\n");
    return 2;
  }
  const unsigned width = (unsigned)atoi(argv[1]), height = (unsigned)atoi(argv[2]);
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "virtual_pointer: no Wayland display\n");
    return 1;
  }
  struct globals found = {0};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &found);
  wl_display_roundtrip(display);
  struct device pointer = {0};
  if (found.manager != NULL) {
    pointer.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(found.manager, found.seat);
  }
#ifdef HAVE_FAKE_INPUT
  else if (found.fake != NULL) {
    pointer.fake = found.fake;
    org_kde_kwin_fake_input_authenticate(found.fake, "Rizuroz tests", "moves the pointer of a test session");
  }
#endif
  else {
    fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  wl_display_roundtrip(display);
  setvbuf(stdout, NULL, _IOLBF, 0);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (run(&pointer, line, width, height) != 0) {
      printf("error: %s\n", line);
    } else if (wl_display_roundtrip(display) < 0) {
      printf("error: the compositor went away\n");
      return 1;
    } else {
      printf("ok\n");
    }
  }
  if (pointer.pointer != NULL) {
    zwlr_virtual_pointer_v1_destroy(pointer.pointer);
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
