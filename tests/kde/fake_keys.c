// Presses one key combination into KWin through its fake-input protocol, as a
// keyboard would: the modifiers down in order, the key down and up, the modifiers
// up in reverse. KWin lets any client do this when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
// Usage: kde_fake_keys ctrl+alt+super+t
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

struct named_key {
  const char* name;
  uint32_t code;
};

static const struct named_key modifiers[] = {{"ctrl", KEY_LEFTCTRL},
                                             {"alt", KEY_LEFTALT},
                                             {"super", KEY_LEFTMETA},
                                             {"shift", KEY_LEFTSHIFT}};

// The letter keys in evdev order, by row.
static const char* const letter_rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
static const uint32_t letter_row_start[] = {KEY_Q, KEY_A, KEY_Z};

static int key_code(const char* name, uint32_t* code) {
  for (size_t i = 0; i < sizeof modifiers / sizeof modifiers[0]; ++i) {
    if (strcmp(name, modifiers[i].name) == 0) {
      *code = modifiers[i].code;
      return 1;
    }
  }
  if (strlen(name) != 1) return 0;
  for (size_t row = 0; row < 3; ++row) {
    const char* at = strchr(letter_rows[row], name[0]);
    if (at != NULL && name[0] != '\0') {
      *code = letter_row_start[row] + (uint32_t)(at - letter_rows[row]);
      return 1;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s ctrl+alt+super+t\n", argv[0]);
    return 2;
  }
  uint32_t codes[8];
  size_t count = 0;
  char combo[128];
  snprintf(combo, sizeof combo, "%s", argv[1]);
  for (char* part = strtok(combo, "+"); part != NULL; part = strtok(NULL, "+")) {
    if (count == 8 || !key_code(part, &codes[count])) {
      fprintf(stderr, "%s: unknown key %s\n", argv[0], part);
      return 2;
    }
    ++count;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: no Wayland display\n", argv[0]);
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (fake_input == NULL) {
    fprintf(stderr, "%s: the compositor offers no fake input (version 4)\n", argv[0]);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "zorvanto tests", "press shortcut keys");
  for (size_t i = 0; i < count; ++i) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(display);
  }
  for (size_t i = count; i-- > 0;) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, codes[i], WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
  }
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_registry_destroy(registry);
  int failed = wl_display_roundtrip(display) < 0;
  wl_display_disconnect(display);
  return failed;
}
