# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAMESPACE=ns -DSYMBOL=name -P embed_bytes.cmake: writes a
# C++ source holding the input's bytes as a constant array `ns::name` with its length
# `ns::name_length`, so the bytes land in the program's read-only data.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR length "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n  " body "${body}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n#include <cstdint>\n\n"
  "namespace ${NAMESPACE} {\n"
  "extern const uint8_t ${SYMBOL}[];\nextern const size_t ${SYMBOL}_length;\n"
  "alignas(8) const uint8_t ${SYMBOL}[] = {\n  ${body}0};\n"
  "const size_t ${SYMBOL}_length = ${length};\n"
  "}  // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
