# The browser build (emcmake cmake, see scripts/web): the same game library with GLFW, WebGL 2
# and OpenAL from Emscripten, libsndfile built for the web from Debian's source, and the
# browser's own files (VANTREL_WEB_SOURCES, in the top CMakeLists.txt). The page, the script, the
# WebAssembly and the data package land in site/, which any static host can serve.
set(SNDFILE_WEB_PREFIX "" CACHE PATH "libsndfile built for the web")
if(NOT EXISTS "${SNDFILE_WEB_PREFIX}/lib/libsndfile.a")
  message(FATAL_ERROR "No libsndfile for the web in '${SNDFILE_WEB_PREFIX}': build with scripts/web.")
endif()

# Emscripten's sysroot does not search /usr/include; it is lent Debian's header-only GLM and stb.
# web/include holds the names of OpenAL Soft's extensions that the sound code asks for.
set(HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${HOST_HEADERS})
file(CREATE_LINK /usr/include/glm ${HOST_HEADERS}/glm SYMBOLIC)
file(CREATE_LINK /usr/include/stb ${HOST_HEADERS}/stb SYMBOLIC)

add_compile_options(-Wall -Wextra -Wpedantic)

add_library(vantrel_core STATIC ${VANTREL_SOURCES})
target_include_directories(vantrel_core PUBLIC src)
target_include_directories(vantrel_core SYSTEM BEFORE PUBLIC
  ${PROJECT_SOURCE_DIR}/web/include ${HOST_HEADERS} ${HOST_HEADERS}/stb
  ${SNDFILE_WEB_PREFIX}/include)
target_link_libraries(vantrel_core PUBLIC ${SNDFILE_WEB_PREFIX}/lib/libsndfile.a)
set_property(SOURCE src/platform/gamefolder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             VANTREL_DATA_FROM_BIN="..")

# The simulation alone, run by Node: its hashes are compared with the desktop build's
# (tests/simulation_builds_test.cpp).
add_executable(simrun tools/simrun.cpp)
target_link_libraries(simrun PRIVATE vantrel_core)
# Compiled at once: this Emscripten would fetch the file through Node's fetch, which takes no paths.
target_link_options(simrun PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1 -sUSE_GLFW=3 -lopenal)

set(SITE ${CMAKE_BINARY_DIR}/site)
add_executable(vantrel src/app/main.cpp)
target_link_libraries(vantrel PRIVATE vantrel_core)
set_target_properties(vantrel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE})
# The game's files are packed as they lie in the source tree, at /shaders and /assets, which
# "../shaders/" and "../assets/" reach from the starting folder, /. A player's table stays out,
# and so do the sounds, which come in a package of their own (below).
target_link_options(vantrel PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -lopenal "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/library.js"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/storage.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/shaders@/shaders"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file '*scores.txt*'" "SHELL:--exclude-file '*soundFX*'")
# The game draws with WebGL 2 alone: enabling every extension the browser offers, as Emscripten
# does unless told, cost about 20 ms before the first frame in Chromium, where each waits for
# its GPU process.
target_link_options(vantrel PRIVATE "SHELL:-s GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0")
set_property(TARGET vantrel APPEND PROPERTY LINK_DEPENDS
             ${PROJECT_SOURCE_DIR}/web/library.js ${PROJECT_SOURCE_DIR}/web/storage.js)

# The sounds cannot play before the player's first click or key, so the first frame does not wait
# for them: the page fetches this package after it (web/page.js), which puts the files at
# /assets/soundFX, and has the game load them then (src/web/soundpackage.cpp).
file(GLOB SOUND_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/soundFX/*)
set(SOUND_PACKAGE ${SITE}/vantrel-sounds.data ${SITE}/vantrel-sounds.js)
add_custom_command(OUTPUT ${SOUND_PACKAGE}
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager vantrel-sounds.data
          --preload ${PROJECT_SOURCE_DIR}/assets/soundFX@/assets/soundFX
          --js-output=vantrel-sounds.js --no-node
  DEPENDS ${SOUND_FILES}
  WORKING_DIRECTORY ${SITE}
  VERBATIM)
add_custom_target(sound_package DEPENDS ${SOUND_PACKAGE})
add_dependencies(vantrel sound_package)
# Only the page calls the game's function that loads them, so the linker is told to keep it.
target_link_options(vantrel PRIVATE "-Wl,--undefined=takeArrivedSounds")
set_property(TARGET vantrel APPEND PROPERTY LINK_DEPENDS ${SOUND_PACKAGE})
configure_file(web/index.html ${SITE}/index.html COPYONLY)
configure_file(web/page.js ${SITE}/page.js COPYONLY)
configure_file(web/page.css ${SITE}/page.css COPYONLY)
configure_file(packaging/icons/vantrel-48.png ${SITE}/icon.png COPYONLY)

# Installable, and playable offline: the manifest and its icons for a phone's home screen, and a
# service worker (web/sw.js) that keeps the site's files in a cache named by a hash of them. The
# hashes are written into the worker after each link, which a change of any of the page's own
# files or of the sounds brings about too.
set(SITE_FILES index.html page.js page.css vantrel.js vantrel.wasm vantrel.data
    vantrel-sounds.js vantrel-sounds.data manifest.webmanifest icon.png)
set(SITE_SOURCES web/index.html web/page.js web/page.css web/manifest.webmanifest web/sw.js
    web/stampworker.cmake)
configure_file(web/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)
foreach(size 48 128 256)
  configure_file(packaging/icons/vantrel-${size}.png ${SITE}/icon-${size}.png COPYONLY)
  list(APPEND SITE_FILES icon-${size}.png)
  list(APPEND SITE_SOURCES packaging/icons/vantrel-${size}.png)
endforeach()
list(TRANSFORM SITE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
set_property(TARGET vantrel APPEND PROPERTY LINK_DEPENDS ${SITE_SOURCES})
string(REPLACE ";" "," SITE_FILE_LIST "${SITE_FILES}")
add_custom_command(TARGET vantrel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE} -DFILES=${SITE_FILE_LIST}
          -DWORKER=${PROJECT_SOURCE_DIR}/web/sw.js -P ${PROJECT_SOURCE_DIR}/web/stampworker.cmake
  VERBATIM)
