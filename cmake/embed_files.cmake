# Writes a C++ source that holds files as byte arrays, at build time:
#   cmake -DOUTPUT=out.cpp -DHEADER=folder/header.h -DNAMES="a|b" -DFILES="x|y" -P embed_files.cmake
# For each name N and file F it defines `extern const std::uint8_t N[]` and
# `extern const std::size_t N_size` in namespace tolvaran, declared by HEADER.
string(REPLACE "|" ";" NAMES "${NAMES}")
string(REPLACE "|" ";" FILES "${FILES}")
set(text "// Generated from the files named below; do not edit.\n#include \"${HEADER}\"\n\nnamespace tolvaran {\n")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "// ${file}\nextern const std::uint8_t ${name}[] = {${bytes}};\n")
  string(APPEND text "extern const std::size_t ${name}_size = ${size};\n")
endforeach()
string(APPEND text "}  // namespace tolvaran\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
