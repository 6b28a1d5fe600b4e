# cmake -DICON_DIR=... -DNAMES=a,b,... -DOUTPUT=... -P embed_icons.cmake
# Writes a C++ source holding each ICON_DIR/NAME.png as a byte array and a
# table of them (icon_data.h).
string(REPLACE "," ";" names "${NAMES}")
# CMake's regular expressions have no counted repetition: 16 bytes spelled out.
set(line_of_bytes "")
foreach(i RANGE 15)
  string(APPEND line_of_bytes "0x[0-9a-f][0-9a-f],")
endforeach()
set(arrays "")
set(table "")
foreach(name IN LISTS names)
  file(READ "${ICON_DIR}/${name}.png" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const std::uint8_t kIcon_${name}[] = {\n    ${bytes}\n};\n")
  string(APPEND table "    {\"${name}\", kIcon_${name}, sizeof kIcon_${name}},\n")
endforeach()
list(LENGTH names count)
file(WRITE "${OUTPUT}.new"
  "// Generated from resources/icons/*.png by embed_icons.cmake; do not edit.\n"
  "#include \"resources/icon_data.h\"\n\n"
  "namespace {\n\n${arrays}\n}  // namespace\n\n"
  "const EmbeddedIcon kEmbeddedIcons[] = {\n${table}};\n"
  "const std::size_t kEmbeddedIconCount = ${count};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
