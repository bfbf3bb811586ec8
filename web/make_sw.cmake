# Writes PAGE/sw.js from TEMPLATE, naming its cache after a hash of every file it serves.
# cmake -DPAGE=... -DTEMPLATE=... -P make_sw.cmake
set(FILES index.html runtime.js dominoes.js dominoes.wasm synth_worker.js dominoes-synth.js
          dominoes-synth.wasm manifest.webmanifest icon-192.png icon-512.png)
set(ALL "")
foreach(f ${FILES})
  file(SHA256 ${PAGE}/${f} h)
  string(APPEND ALL "${h}")
endforeach()
string(SHA256 VERSION "${ALL}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
set(LIST "")
foreach(f ${FILES})
  string(APPEND LIST "  './${f}',\n")
endforeach()
set(CACHE_FILES "${LIST}")
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
