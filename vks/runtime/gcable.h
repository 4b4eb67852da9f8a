// vks::gcable: the interface an asynchronous entity answers (through interface_of with
// gcable::tag()) when it holds script values; every collection on the entity's thread offers it
// the machine to forward them.
#pragma once

namespace vks {

class VM;

class gcable {
 public:
  virtual ~gcable() = default;
  virtual void forward(VM* vm) = 0;
  // The tag "gcable.vks"; entities compare the address.
  static const void* tag() {
    static const char name[] = "gcable.vks";
    return name;
  }
};

}  // namespace vks
