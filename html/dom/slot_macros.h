// Helpers of the operation-table lists: a slot is listed once as X(result, name, (, parameters),
// (, arguments)) and expanded into the virtual of a class object and the forwarder of the node.
#pragma once

// Drops the parentheses: (, a, b) -> , a, b
#define LX_SLOT_ARGS(...) __VA_ARGS__
// Drops the parentheses and the leading comma: (, a, b) -> a, b
#define LX_SLOT_TAIL(first, ...) __VA_ARGS__
