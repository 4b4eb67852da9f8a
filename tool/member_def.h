// Velkin::om::member_def: one member of a native script class or of a behaviour's script passport
// (a property with its getter and setter, or a method with its parameter count and function), and
// Velkin::om::passport_def, a passport built from such members once, on first use. Member and
// passport names are script symbols, which this layer cannot make: the script runtime installs
// the maker (`set_atom_maker`), and until it does no passport is built.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "api/include/velkin_asset.h"

namespace Velkin::om {

// Makes (interns) the symbol word of a UTF-8 name; 0 for none.
using atom_maker = uint64_t (*)(const char* name);

// Installs the maker (null removes it). The script runtime installs it before any script runs.
void set_atom_maker(atom_maker maker);
// The symbol word of a name; 0 while no maker is installed.
uint64_t atom(const char* name);

class member_def {
 public:
  using getter_fn = int32_t (*)(vom_asset_t* a, VALUE* out);
  using setter_fn = int32_t (*)(vom_asset_t* a, const VALUE* v);
  using method_fn = int32_t (*)(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result);

  // A property; a null setter makes it read-only.
  member_def(const char* name, getter_fn getter, setter_fn setter = nullptr)
      : name_(name), getter_(getter), setter_(setter) {}
  // A method taking `params` arguments (an int, so that a literal 0 picks this form).
  member_def(const char* name, int params, method_fn func)
      : name_(name), params_(uint64_t(params)), func_(func), method_(true) {}

  bool is_method() const { return method_; }
  const char* name() const { return name_; }
  // The records of the embedding interface, with the name's atom.
  vom_property_def_t property(uint64_t name_atom) const { return {0, name_atom, getter_, setter_}; }
  vom_method_def_t method(uint64_t name_atom) const { return {0, name_atom, params_, func_}; }

 private:
  const char* name_;
  uint64_t params_ = 0;
  getter_fn getter_ = nullptr;
  setter_fn setter_ = nullptr;
  method_fn func_ = nullptr;
  bool method_ = false;
};

// A passport named `name` with the given members, properties and methods in the order given.
// Meant as a static object: `get` builds the records on its first call after the atom maker is
// installed and hands out the same passport from then on.
class passport_def {
 public:
  passport_def(const char* name, std::initializer_list<member_def> members, uint64_t flags = 0)
      : name_(name), members_(members), flags_(flags) {}
  passport_def(const passport_def&) = delete;
  passport_def& operator=(const passport_def&) = delete;

  // The passport, or null while no atom maker is installed.
  vom_passport_t* get();

 private:
  const char* name_;
  std::vector<member_def> members_;
  uint64_t flags_;
  std::mutex lock_;
  bool built_ = false;
  std::vector<vom_property_def_t> properties_;
  std::vector<vom_method_def_t> methods_;
  vom_passport_t passport_{};
};

}  // namespace Velkin::om
