// The runner's window object: creation, its host callback and handler, and the URLs it serves.
#include "lunex/lunex_window.h"

#include <cstring>
#include <string_view>

#include "lunex/lunex_passport.h"
#include "lunex/runner.h"

namespace lunex {

namespace {

constexpr RECT empty_rect{0, 0, 0, 0};

bool starts_with(std::u16string_view text, std::u16string_view head) {
  return text.size() >= head.size() && text.substr(0, head.size()) == head;
}

}  // namespace

behavior_factory*& behavior_factories() {
  static behavior_factory* head = nullptr;
  return head;
}

lunex::lunex() : Velkin::window(main_window_flags, empty_rect, nullptr) {}

void lunex::attach_window_callbacks() {
  if (attached_callbacks) return;
  attached_callbacks = true;
  const VelkinApi* t = Velkin::api();
  t->set_callback(hwnd, &route_host_notification, static_cast<Velkin::window*>(this));
  // Attached, the handler holds a reference until it is detached; refused, it never will be.
  if (t->window_attach_event_handler(hwnd, &Velkin::route_element_event, static_cast<Velkin::event_handler*>(this),
                                     HANDLE_ALL) != 0)
    asset_release();
}

uint32_t lunex::on_load_data(VELKIN_LOAD_DATA_NOTIFICATION* n) {
  if (!n->uri) return LOAD_OK;
  const std::u16string_view url(n->uri);
  const VelkinApi* t = Velkin::api();
  if (starts_with(url, u"res:")) {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!load_res_resource(url.substr(4), bytes, length)) return LOAD_DISCARD;
    t->data_ready(n->hwnd, n->uri, bytes, length);
    return LOAD_OK;
  }
  if (starts_with(url, u"this://app/")) {
    std::u16string path(url.substr(11));
    if (starts_with(path, u"//")) path.erase(0, 2);
    HARCHIVE archive = current_archive();
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!archive || !t->get_archive_item(archive, path.c_str(), &data, &length) || length == 0) return LOAD_DISCARD;
    t->data_ready(n->hwnd, n->uri, data, length);
    return LOAD_OK;
  }
  return LOAD_OK;
}

uint32_t lunex::on_attach_behavior(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION* n) {
  if (!n->behavior_name) return 0;
  for (behavior_factory* f = behavior_factories(); f; f = f->next) {
    if (std::strcmp(f->name, n->behavior_name) != 0) continue;
    void* tag = f->create ? f->create(n->element) : nullptr;
    if (!tag) return 0;
    n->element_tag = tag;
    n->element_proc = &Velkin::route_element_event;
    return 1;
  }
  return 0;
}

vom_passport_t* lunex::asset_get_passport() { return runner_passport(); }

}  // namespace lunex
