// The host's callable values: calls with a fresh result, and one release at the end.
#include "api/native_functor_holder.h"

#include "tool/handle.h"

namespace api {

ext_native_functor_holder::~ext_native_functor_holder() {
  if (NATIVE_FUNCTOR_RELEASE fn = release_fn) {
    release_fn = nullptr;
    fn(param);
  }
}

tool::value ext_native_functor_holder::invoke(int argc, const tool::value* argv) {
  tool::value result;
  if (invoke_fn)
    invoke_fn(param, uint32_t(argc < 0 ? 0 : argc), reinterpret_cast<const VALUE*>(argv),
              reinterpret_cast<VALUE*>(&result));
  return result;
}

void set_native_functor(tool::value& v, NATIVE_FUNCTOR_INVOKE invoke, NATIVE_FUNCTOR_RELEASE release,
                        void* param) {
  tool::handle<ext_native_functor_holder> h(new ext_native_functor_holder(invoke, release, param));
  v = tool::value::make_resource(h.ptr(), 0);
}

}  // namespace api
