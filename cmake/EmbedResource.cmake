# Turns a resource file into a C++ source holding its bytes:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -P EmbedResource.cmake
# The source defines zav::resources::<name>(), name taken from the file's stem.
get_filename_component(stem ${INPUT} NAME_WE)
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; do not edit.
#include <cstddef>
#include <string_view>

namespace zav::resources {
namespace {
constexpr unsigned char kData[] = {
${bytes}0x00};
} // namespace
std::string_view ${stem}() { return {reinterpret_cast<const char*>(kData), ${size}}; }
} // namespace zav::resources
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
