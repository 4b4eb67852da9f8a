// The error table: one message template per code.
#include "vks/runtime/errors.h"

namespace vks {

namespace {
struct entry {
  int code;
  const char* text;
};
constexpr entry table[] = {
    {0, "Exit"},
    {1, "Insufficient memory"},
    {2, "Stack overflow"},
    {3, "Too many arguments - %V"},
    {4, "Wrong number of arguments - %V"},
    {5, "Wrong type - %V"},
    {6, "Wrong type - %V, expected instance of %s"},
    {7, "Variable not found - %V"},
    {8, "Index out of bounds - %V"},
    {9, "%s (%V) has no method - %V"},
    {10, "(%V) has no property - %V"},
    {11, "Bad opcode - %b"},
    {12, "Restart"},
    {13, "Writing file"},
    {14, "Bad parse code"},
    {15, "Internal error"},
    {16, "Can't use as an index"},
    {17, "Attempt to set a read-only property %V"},
    {18, "Attempt to get a write-only property %V"},
    {19, "File not found - %S"},
    {20, "Can't create an instance"},
    {21, "Stack empty - %V"},
    {22, "Wrong bytecode format in %S"},
    {23, "Wrong obj file version number - %i"},
    {24, "Bad value - %V"},
    {25, "RegExp error - %s"},
    {26, "IO error - %s"},
    {27, "IO timeout"},
    {28, "%V does not support %s"},
    {29, "operation %s is not available"},
    {30, "const, var or method %s already defined"},
    {31, "%s"},
    {32, "%S"},
    {33, "storage error:%s"},
    {35, "Assertion failed on %v"},
    {36, "Assertion failed on %v:%a"},
    {37, "%V is sealed"},
    {38, "%V is frozen"},
    {39, "'%s' - incompatible operands %V and %V"},
    {40, "http:%d"},
    {41, "script time limit exceeded"},
    {4096, "bad syntax : %s\nline:%S\nhere:%s\nfile:(%M(%L))"},
    {4097, "Attempt to store into a constant"},
    {4098, "Too much code"},
    {4099, "Too many literals"},
    {4100, "Expresion is not an l-value"},
};
}  // namespace

const char* error_template(int code) {
  for (const entry& e : table)
    if (e.code == code) return e.text;
  return nullptr;
}

}  // namespace vks
