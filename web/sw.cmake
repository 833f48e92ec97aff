# SPDX-License-Identifier: MIT
# Writes SITE/sw.js from TEMPLATE, its cache named after a hash over every file of the page (the
# icons and the fonts too), so that a build that changes any of them gets a cache of its own.
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(content "")
foreach(file ${files})
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND content "${file} ${hash}\n")
endforeach()
string(SHA256 version "${content}")
string(SUBSTRING ${version} 0 16 TEILWERK_WEB_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
