# The browser build (WebAssembly through Emscripten): scripts/build-web.sh
# configures it with emcmake and GRUTH_WEB_DEPS, the folder where it built
# SDL2 and Bullet from Debian's sources. Everything else comes from the same
# source tree as the desktop game; the browser's own pieces (fetch for HTTP,
# the page's storage, its video decoding) are in engine/platform/web.
if(NOT GRUTH_WEB_DEPS)
  message(FATAL_ERROR "the browser build needs GRUTH_WEB_DEPS (run scripts/build-web.sh)")
endif()

set(GRUTH_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers -Wno-unknown-warning-option
  -Wno-deprecated-experimental-coroutine)
set(web_flags "SHELL:-sUSE_SDL=0")

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# What the browser has no library for, or does itself: curl (fetch does the
# requests), FFmpeg (the page decodes the videos) and Recast/Detour, whose
# sources Debian's archive does not serve here.
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/net/HttpClient\\.cpp$")
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/nav/.*\\.cpp$")
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/video/VideoDecoder\\.cpp$")
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp)
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)

add_executable(gruth ${ENGINE_SOURCES} ${GAME_SOURCES} ${APP_SOURCES} ${CMAKE_SOURCE_DIR}/web/stb_impl.c)
set_target_properties(gruth PROPERTIES OUTPUT_NAME gruth SUFFIX .js)
target_include_directories(gruth PRIVATE ${CMAKE_SOURCE_DIR})
# The header-only libraries are the desktop's own (Debian's packages), seen
# through folders that hold only them, so no host system header comes along.
target_include_directories(gruth SYSTEM PRIVATE
  ${CMAKE_SOURCE_DIR}/web/include ${GRUTH_WEB_DEPS}/prefix/include ${GRUTH_WEB_DEPS}/prefix/include/SDL2
  ${GRUTH_WEB_DEPS}/prefix/include/bullet ${GRUTH_WEB_DEPS}/prefix/include/freetype2 ${GRUTH_WEB_DEPS}/include ${GRUTH_WEB_DEPS}/include/stb
  ${GRUTH_WEB_DEPS}/include/tinygltf)
set_source_files_properties(${ENGINE_SOURCES} ${GAME_SOURCES} ${APP_SOURCES} PROPERTIES COMPILE_OPTIONS "${GRUTH_WARNINGS}")
target_compile_definitions(gruth PRIVATE GLM_FORCE_XYZW_ONLY)
# The game catches exceptions (JSON parsing, file system), which Emscripten turns off unless asked.
target_compile_options(gruth PRIVATE -fexceptions)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/core/Assets.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  GRUTH_DATA_FROM_BINARY="assets" GRUTH_INSTALL_DATA_DIR="/gruth" GRUTH_PACKAGE_DATA_DIR="/gruth")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/main.cpp APPEND PROPERTY COMPILE_DEFINITIONS GRUTH_VERSION="${PROJECT_VERSION}")
target_link_libraries(gruth PRIVATE ${GRUTH_WEB_DEPS}/prefix/lib/libSDL2.a ${GRUTH_WEB_DEPS}/prefix/lib/libbullet.a
  ${GRUTH_WEB_DEPS}/prefix/lib/libfreetype.a)
target_link_options(gruth PRIVATE -fexceptions
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sFETCH=1 -lidbfs.js -lopenal -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=['FS','callMain','UTF8ToString']
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/gruth"
  "SHELL:--exclude-file *.py" "SHELL:--exclude-file *.md")
# The data is packed at the link: an edited scene or texture has to link again, or the page keeps the old one.
file(GLOB_RECURSE GAME_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET gruth APPEND PROPERTY LINK_DEPENDS ${GAME_DATA_FILES})
