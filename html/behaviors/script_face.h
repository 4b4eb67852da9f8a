// Casts shared by the behaviours' script faces: a passport function's value slots as engine values,
// and the behaviour behind the asset a passport call receives (null when it is another kind).
#pragma once

#include "html/view/ctl.h"
#include "tool/member_def.h"
#include "tool/value.h"

namespace html::behavior::script_face {

inline tool::value& out_of(VALUE* v) { return *reinterpret_cast<tool::value*>(v); }
inline const tool::value& in_of(const VALUE* v) { return *reinterpret_cast<const tool::value*>(v); }

template <class Control>
Control* control_of(vom_asset_t* a) {
  return dynamic_cast<Control*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

}  // namespace html::behavior::script_face
