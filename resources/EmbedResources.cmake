# Script mode: cmake -DLIST_FILE=... -DSOURCE_DIR=... -DOUTPUT=... -P EmbedResources.cmake
# Writes a C++ source holding every listed file as a byte array and the table
# {id, type, bytes, size} that the resource lookup searches.
include(${LIST_FILE})

set(arrays "")
set(entries "")
set(n 0)
foreach(entry IN LISTS SPOOLEX_RESOURCES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 id)
  list(GET fields 1 type)
  list(GET fields 2 file)
  file(READ ${SOURCE_DIR}/${file} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "// ${file}\nalignas(16) const unsigned char kResource${n}[${size}] = {\n${bytes}\n};\n\n")
  if(type MATCHES "^[0-9]+$")
    set(typeInit "{${type}, nullptr}")
  else()
    set(typeInit "{0, \"${type}\"}")
  endif()
  string(APPEND entries "    {${id}, ${typeInit}, kResource${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()

file(WRITE ${OUTPUT}.tmp
"// Generated from resources/ResourceList.cmake; do not edit.
#include \"platform/resources/EmbeddedResources.h\"

namespace {

${arrays}const ModuleResource kTable[] = {
${entries}};

}  // namespace

std::span<const ModuleResource> EmbeddedResources() { return kTable; }
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
