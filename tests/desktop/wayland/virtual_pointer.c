/* A pointer for the Wayland test: one virtual pointer device on the compositor's first seat,
 * driven by lines on standard input, each answered with "ok" once the compositor has
 * handled it (or "error: ..."):
 *   move X Y      the pointer to X, Y of a layout WIDTH x HEIGHT pixels (the arguments)
 *   press, release, click   the left button
 * Usage: virtual_pointer WIDTH HEIGHT (WAYLAND_DISPLAY names the compositor). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "virtual-pointer-unstable-v1-client-protocol.h"

enum { kLeftButton = 0x110 }; /* BTN_LEFT */

struct globals {
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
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

static void button(struct zwlr_virtual_pointer_v1* pointer, uint32_t state) {
  zwlr_virtual_pointer_v1_button(pointer, now_ms(), kLeftButton, state);
  zwlr_virtual_pointer_v1_frame(pointer);
}

/* Runs one command line; 0 when it was understood. */
static int run(struct zwlr_virtual_pointer_v1* pointer, const char* line, unsigned width, unsigned height) {
  unsigned x = 0, y = 0;
  if (sscanf(line, "move %u %u", &x, &y) == 2 && x < width && y < height) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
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
  struct globals found = {NULL, NULL};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &found);
  wl_display_roundtrip(display);
  if (found.manager == NULL) {
    fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(found.manager, found.seat);
  wl_display_roundtrip(display);
  setvbuf(stdout, NULL, _IOLBF, 0);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (run(pointer, line, width, height) != 0) {
      printf("error: %s\n", line);
    } else if (wl_display_roundtrip(display) < 0) {
      printf("error: the compositor went away\n");
      return 1;
    } else {
      printf("ok\n");
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
