// The "reactor" behaviour of reactor and component elements: the script-enabled view builds the
// component in the element's place. The behaviour is attached while its element is styled, often
// inside a layout pass that goes on over the element and its siblings, so it never replaces the
// element there: it posts itself an event and builds when that arrives, after the pass.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/behavior_makers.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "html/view/event_classes.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xview.h"

namespace html::behavior {

namespace {
constexpr uint32_t build_event = 241;
}  // namespace

class reactor_ctl : public html::ctl {
 public:
  tool::chars name() const override { return tool::chars("reactor"); }

  // Refused by an element outside any document: there is nothing to build in.
  bool attached(html::view* v, html::element* e) override {
    if (!v || !e || !e->is_connected() || !e->document()) return false;
    html::event_behavior evt(e, e, build_event, 0);
    evt.set_bubbling(0);
    v->queue_event(evt, true);
    return true;
  }

  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override {
    if (evt.code() != build_event || evt.target.ptr() != e || evt.is_sinking()) return false;
    build(v, e);
    return true;
  }

 private:
  static void build(html::view* v, html::element* e) {
    if (auto* x = dynamic_cast<vks::xview*>(v)) x->build_component(e);
  }
};

namespace {

tool::handle<html::ctl> make_reactor(html::element*) { return tool::handle<html::ctl>(new reactor_ctl()); }

// Stands for the platform's built-in factory of the name where none is registered.
class reactor_factory : public html::ctl_factory {
 public:
  reactor_factory() : html::ctl_factory(tool::chars("reactor")) {}
  tool::handle<html::ctl> create(html::element* e) override {
    html::behavior_maker make = html::find_behavior_maker(tool::chars("reactor"));
    return make ? make(e) : nullptr;
  }
};

}  // namespace

}  // namespace html::behavior

namespace vks {

void register_reactor_behavior() {
  html::set_behavior_maker(tool::chars("reactor"), html::behavior::make_reactor);
  if (html::ctl_factory::find_index(tool::chars("reactor")) < 0)
    html::ctl_factory::register_factory(new html::behavior::reactor_factory());
}

}  // namespace vks
