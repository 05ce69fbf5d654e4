// A stand-in editorial program for the whole-program tests under Xvfb: one
// small window whose title begins with its own file name, as the
// editorial program's does. The display has no window manager, so the
// stand-in lists its window in _NET_CLIENT_LIST itself and answers the
// activation request a program sends (_NET_ACTIVE_WINDOW) as a window
// manager would: it raises its window and takes the focus. What it did goes
// line by line into the file named by ZAV_ZORBSTUB_LOG ("started <pid>",
// "raised"). It ends with its display.
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Note(const std::string& line) {
  const char* path = std::getenv("ZAV_ZORBSTUB_LOG");
  if (!path || !*path) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

} // namespace

int main(int, char** argv) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (!connection || xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return value;
  };
  const xcb_atom_t clientList = atom("_NET_CLIENT_LIST"), active = atom("_NET_ACTIVE_WINDOW"),
                   wmName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");

  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t values[] = {0xFFF4D6, XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 240, 180, 420, 120, 2,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const std::string self = argv[0] ? argv[0] : "zav_zorbstub";
  const std::string title = self.substr(self.rfind('/') + 1) + " - Redaktionssystem (Testprogramm)";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(title.size()), title.data());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wmName, utf8, 8, static_cast<uint32_t>(title.size()),
                      title.data());
  // The activation request goes to the root window for whoever manages it.
  const uint32_t rootEvents[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, rootEvents);
  xcb_map_window(connection, window);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, clientList, XCB_ATOM_WINDOW, 32, 1, &window);

  const xcb_font_t font = xcb_generate_id(connection);
  const bool hasFont = !xcb_request_check(connection, xcb_open_font_checked(connection, font, 5, "fixed"));
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const uint32_t gcValues[] = {0x202020, 0xFFF4D6, hasFont ? font : 0};
  xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | (hasFont ? XCB_GC_FONT : 0), gcValues);
  xcb_flush(connection);
  Note("started " + std::to_string(::getpid()));

  int raised = 0;
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_EXPOSE && hasFont) {
      const std::string lines[] = {"Redaktionssystem (Testprogramm)", "Aufgaben aus dem Importordner",
                                   "nach vorn geholt: " + std::to_string(raised)};
      for (int i = 0; i < 3; ++i)
        xcb_image_text_8(connection, static_cast<uint8_t>(lines[i].size()), window, gc, 16, 30 + 28 * i, lines[i].c_str());
      xcb_flush(connection);
    } else if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (message->type == active && message->window == window) {
        ++raised;
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, active, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_clear_area(connection, 1, window, 0, 0, 0, 0); // the count drawn anew
        xcb_flush(connection);
        Note("raised");
      }
    }
    std::free(event);
  }
  xcb_disconnect(connection);
  return 0;
}
