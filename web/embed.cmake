# SPDX-License-Identifier: MIT
# Writes OUTPUT, a C++ source that holds the bytes of INPUT as teilwerk::web::formFile.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
math(EXPR size "${length} / 2")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n"
     "namespace teilwerk::web {\nstatic const char bytes[] = {${bytes}};\n"
     "extern const std::string_view formFile{bytes, ${size}};\n}\n")
