// The value family's items: counts, items by index and by key, keys and enumeration of arrays,
// maps, function values and objects. An index from the host is signed: a negative one counts as
// its absolute value, taken in 64 bits so that -2147483648 has one too.
#include <cstdlib>

#include "api/slot_guard.h"
#include "api/value_functions.h"
#include "tool/array_value.h"
#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/object_proxy.h"
#include "tool/value_walk.h"

namespace api {

using tool::value;

namespace {

int64_t host_index(int32_t index) { return std::llabs(int64_t(index)); }

}  // namespace

int32_t value_elements_count(const value_t* v, int32_t* count) {
  return guarded([&]() -> int32_t {
    if (!v || !count) return value_bad_parameter;
    switch (v->type()) {
      case value::t_array: *count = int32_t(v->get_array()->items.size()); return value_ok;
      case value::t_map:
      case value::t_function: *count = int32_t(v->get_map()->params.size()); return value_ok;
      case value::t_object: *count = v->get_object()->size(); return value_ok;
      default: return value_incompatible_type;
    }
  });
}

int32_t value_nth_element_value(const value_t* v, int32_t index, value_t* out) {
  return guarded([&]() -> int32_t {
    if (!v || !out) return value_bad_parameter;
    int64_t n = host_index(index);
    switch (v->type()) {
      case value::t_array:
      case value::t_map:
      case value::t_function:
        *out = v->get_item(size_t(n));  // undefined at or past the end
        return value_ok;
      case value::t_object:
        *out = v->get_object()->get_item(uint32_t(n));
        return value_ok;
      default:
        return value_incompatible_type;
    }
  });
}

int32_t value_nth_element_value_set(value_t* v, int32_t index, const value_t* item) {
  return guarded([&]() -> int32_t {
    if (!v || !item) return value_bad_parameter;
    value copy(*item);  // the item may live inside the value being changed
    size_t n = size_t(host_index(index));
    switch (v->type()) {
      case value::t_array: {
        tool::handle<tool::array_value> a(v->get_array());
        if (n < a->items.size())
          a->items[n] = copy;
        else
          a->items.push(copy);  // any index past the end appends
        return value_ok;
      }
      case value::t_map:
      case value::t_function: {
        tool::handle<tool::function_value> m(v->get_map());
        if (n < m->params.size())
          m->params.value_at(int(n)) = copy;
        else
          m->params.push(value(), copy);
        return value_ok;
      }
      case value::t_object:
        // The object grows a script array to index + 1 items: bounded like the arrays made here.
        if (int64_t(n) >= max_host_array_items) return value_bad_parameter;
        return v->get_object()->set_item(uint32_t(n), copy) ? value_ok : value_incompatible_type;
      default: {
        if (int64_t(n) >= max_host_array_items) return value_bad_parameter;
        value made = value::make_array(n + 1);
        made.get_array()->items[n] = copy;
        *v = std::move(made);
        return value_ok;
      }
    }
  });
}

int32_t value_nth_element_key(const value_t* v, int32_t index, value_t* out) {
  return guarded([&]() -> int32_t {
    if (!v || !out) return value_bad_parameter;
    if (!v->is_map() && !v->is_function()) return value_incompatible_type;
    const tool::function_value* m = v->get_map();
    int64_t n = host_index(index);
    *out = n < int64_t(m->params.size()) ? m->params.key_at(int(n)) : value();
    return value_ok;
  });
}

int32_t value_enum_elements(const value_t* v, value_enum_callback callback, void* param) {
  return guarded([&]() -> int32_t {
    if (!v || !callback) return value_bad_parameter;
    switch (v->type()) {
      case value::t_array:
      case value::t_map:
      case value::t_function:
      case value::t_object: break;
      default: return value_incompatible_type;
    }
    value held(*v);  // the callback may change or clear the host's value while we walk it
    bool walked = tool::value_for_each(held, [&](const value& key, const value& item) {
      return callback(param, host_value(&key), host_value(&item)) != 0;
    });
    return walked || !held.is_object() ? value_ok : value_incompatible_type;
  });
}

int32_t value_set_value_to_key(value_t* v, const value_t* key, const value_t* item) {
  return guarded([&]() -> int32_t {
    if (!v || !key) return value_bad_parameter;
    value k(*key);
    value x = item ? *item : value();
    bool removing = x.is_undefined();
    switch (v->type()) {
      case value::t_object:
        return v->get_object()->set_prop(k, x) ? value_ok : value_incompatible_type;
      case value::t_function:
        if (!k.is_string()) return value_incompatible_type;
        break;
      case value::t_map:
        break;
      default:
        *v = value::make_map();
        break;
    }
    tool::handle<tool::function_value> m(v->get_map());
    if (removing)
      m->params.remove(k);  // the other pairs keep their order
    else
      m->params[k] = x;
    return value_ok;
  });
}

int32_t value_get_value_of_key(const value_t* v, const value_t* key, value_t* out) {
  return guarded([&]() -> int32_t {
    if (!v || !key || !out) return value_bad_parameter;
    switch (v->type()) {
      case value::t_function:
        if (!key->is_string()) return value_incompatible_type;
        [[fallthrough]];
      case value::t_map: {
        const value* found = static_cast<const tool::function_value*>(v->get_map())->params.find(*key);
        *out = found ? *found : value();
        return value_ok;
      }
      case value::t_object: {
        value got = v->get_object()->get_prop(*key);
        *out = std::move(got);
        return value_ok;
      }
      default:
        return value_incompatible_type;
    }
  });
}

}  // namespace api
