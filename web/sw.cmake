# SPDX-License-Identifier: MIT
# Writes SITE/sw.js from TEMPLATE, its cache named after a hash over the files it keeps.
set(content "")
foreach(file index.html page.js page.css teilwerk.js teilwerk.wasm manifest.webmanifest)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND content ${hash})
endforeach()
string(SHA256 version "${content}")
string(SUBSTRING ${version} 0 16 TEILWERK_WEB_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
