# Writes the C++ source OUTPUT that holds the bytes of the file INPUT as
# `const uint8_t NAME[]` and their count as `const int NAME_size`.
# Usage: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}.\n#include <stdint.h>\n\n"
  "extern const uint8_t ${NAME}[];\nextern const int ${NAME}_size;\n\n"
  "const uint8_t ${NAME}[] = {\n${bytes}\n};\nconst int ${NAME}_size = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
