/* Native objects shared with scripts: the asset record with its four operations, and the passport
   that describes an asset's script face. Plain C, shared by hosts, extension libraries and the
   engine (tool/asset.h builds its C++ base on these records). */
#ifndef VELKIN_ASSET_H
#define VELKIN_ASSET_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct vom_asset_t;
struct vom_passport_t;
struct VALUE;

/* The operation table of an asset record, in this order. */
typedef struct vom_asset_class_t {
  int32_t (*add_ref)(struct vom_asset_t* a);
  int32_t (*release)(struct vom_asset_t* a); /* the last release destroys the asset */
  int32_t (*get_interface)(struct vom_asset_t* a, const char* name, void** out);
  struct vom_passport_t* (*get_passport)(struct vom_asset_t* a);
} vom_asset_class_t;

typedef struct vom_asset_t {
  const vom_asset_class_t* isa;
} vom_asset_t;

/* A property of a passport: a non-zero answer means the callback did the work. */
typedef struct vom_property_def_t {
  uint64_t reserved;
  uint64_t name; /* symbol */
  int32_t (*getter)(vom_asset_t* a, struct VALUE* out);
  int32_t (*setter)(vom_asset_t* a, const struct VALUE* v);
} vom_property_def_t;

typedef struct vom_method_def_t {
  uint64_t reserved;
  uint64_t name; /* symbol */
  uint64_t params;
  int32_t (*func)(vom_asset_t* a, uint32_t argc, const struct VALUE* argv, struct VALUE* result);
} vom_method_def_t;

#define VOM_PASSPORT_EXTENDABLE 1

/* The interface name under which an engine behaviour hands out itself through get_interface. */
#define VOM_BEHAVIOR_INTERFACE "html.behavior"

typedef struct vom_passport_t {
  uint64_t flags;
  uint64_t name; /* symbol: the asset's type name */
  const vom_property_def_t* properties;
  uint64_t n_properties;
  const vom_method_def_t* methods;
  uint64_t n_methods;
  int32_t (*item_getter)(vom_asset_t* a, const struct VALUE* key, struct VALUE* out);
  int32_t (*item_setter)(vom_asset_t* a, const struct VALUE* key, const struct VALUE* v);
  int32_t (*item_next)(vom_asset_t* a, struct VALUE* position, struct VALUE* out);
  int32_t (*prop_getter)(vom_asset_t* a, uint64_t name, struct VALUE* out);
  int32_t (*prop_setter)(vom_asset_t* a, uint64_t name, const struct VALUE* v);
} vom_passport_t;

#ifdef __cplusplus
#define VELKIN_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define VELKIN_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
#define VELKIN_CHECK_OFFSET(type, field, at) \
  VELKIN_STATIC_ASSERT(offsetof(type, field) == (at), #type "." #field " at " #at)
#define VELKIN_CHECK_SIZE(type, size) VELKIN_STATIC_ASSERT(sizeof(type) == (size), #type " size")

VELKIN_CHECK_SIZE(vom_asset_class_t, 32);
VELKIN_CHECK_SIZE(vom_property_def_t, 32);
VELKIN_CHECK_SIZE(vom_method_def_t, 32);
VELKIN_CHECK_OFFSET(vom_passport_t, name, 8);
VELKIN_CHECK_OFFSET(vom_passport_t, properties, 16);
VELKIN_CHECK_OFFSET(vom_passport_t, n_properties, 24);
VELKIN_CHECK_OFFSET(vom_passport_t, methods, 32);
VELKIN_CHECK_OFFSET(vom_passport_t, n_methods, 40);
VELKIN_CHECK_OFFSET(vom_passport_t, item_getter, 48);
VELKIN_CHECK_OFFSET(vom_passport_t, item_setter, 56);
VELKIN_CHECK_OFFSET(vom_passport_t, item_next, 64);
VELKIN_CHECK_OFFSET(vom_passport_t, prop_getter, 72);
VELKIN_CHECK_OFFSET(vom_passport_t, prop_setter, 80);
VELKIN_CHECK_SIZE(vom_passport_t, 88);

#ifdef __cplusplus
}
#endif

#endif
