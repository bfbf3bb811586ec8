# The web game's page, included by the root CMakeLists.txt in the Emscripten build. Everything
# lands in build-web/page: the game's module (wasm and js), the music worker's module, the
# html, the backend's script, the manifest, the home-screen icons and the service worker.

# The deployment settings go into the program: a page has no settings file beside it.
file(READ ${PROJECT_SOURCE_DIR}/shell/settings.json SETTINGS_JSON)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shell/settings.json)
configure_file(${CMAKE_CURRENT_LIST_DIR}/web_settings.h.in ${CMAKE_BINARY_DIR}/generated/web_settings.h
               @ONLY)

set(PAGE ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${PAGE})
add_executable(dominoes ${PROJECT_SOURCE_DIR}/app/web_main.cpp)
target_include_directories(dominoes PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(dominoes PRIVATE dominoes_web dominoes_shell dominoes_warnings)
set_target_properties(dominoes PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PAGE})
target_link_options(dominoes PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=33554432 -sFILESYSTEM=0
                    -sINCOMING_MODULE_JS_API=[canvas,print,printErr,onAbort])

# The music worker's module: the synthesiser alone, run off the page's main thread.
add_executable(dominoes-synth ${PROJECT_SOURCE_DIR}/platform/web/worker/synth.cpp)
target_link_libraries(dominoes-synth PRIVATE dominoes_art dominoes_warnings)
set_target_properties(dominoes-synth PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PAGE})
target_link_options(dominoes-synth PRIVATE -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1
                    -sFILESYSTEM=0 --no-entry -sINCOMING_MODULE_JS_API=[onRuntimeInitialized])

# The app icon for the home screen, drawn by the game's art at build time (run under node).
add_executable(web-icon ${PROJECT_SOURCE_DIR}/app/make_icon.cpp)
target_link_libraries(web-icon PRIVATE dominoes_art dominoes_warnings)
target_link_options(web-icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
find_program(NODE_EXE NAMES node nodejs REQUIRED)
add_custom_command(
  OUTPUT ${PAGE}/icon-192.png ${PAGE}/icon-512.png
  COMMAND ${NODE_EXE} --no-experimental-fetch $<TARGET_FILE:web-icon> ${PAGE}/icon-192.png 192
  COMMAND ${NODE_EXE} --no-experimental-fetch $<TARGET_FILE:web-icon> ${PAGE}/icon-512.png 512
  DEPENDS web-icon
  COMMENT "Drawing the home-screen icons")

# The page: its html, the backend's script, the manifest and the service worker, whose cache is
# named after a hash of everything it serves, so a new build replaces the old.
set(PAGE_FILES)
foreach(f ${CMAKE_CURRENT_LIST_DIR}/index.html ${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest
          ${PROJECT_SOURCE_DIR}/platform/web/runtime.js
          ${PROJECT_SOURCE_DIR}/platform/web/worker/synth_worker.js)
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${PAGE}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${f} ${PAGE}/${name}
                     DEPENDS ${f})
  list(APPEND PAGE_FILES ${PAGE}/${name})
endforeach()
list(APPEND PAGE_FILES ${PAGE}/icon-192.png ${PAGE}/icon-512.png)
add_custom_command(
  OUTPUT ${PAGE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PAGE} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/sw.js.in
          -P ${CMAKE_CURRENT_LIST_DIR}/make_sw.cmake
  DEPENDS dominoes dominoes-synth ${PAGE_FILES} ${CMAKE_CURRENT_LIST_DIR}/sw.js.in
          ${CMAKE_CURRENT_LIST_DIR}/make_sw.cmake
  COMMENT "Writing the service worker")
add_custom_target(page ALL DEPENDS ${PAGE}/sw.js ${PAGE_FILES})
