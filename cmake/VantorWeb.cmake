# The browser build, configured with Emscripten's toolchain (scripts/test
# --web and scripts/package-web run it): the engine, the two programs for
# their pages, and the engine's tests that need nothing of POSIX or a
# display, run under node. SDL, stb, the tools, benchmarks, fuzzers and
# packaging stay with the desktop builds.

# Debian's emcc runs acorn from the system's node modules for every link at
# -O1 and above, and finds it only through NODE_PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(VANTOR_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
# What every module linked with the engine needs: the fixed-function
# emulation on WebGL 1 and our library for what it lacks, and growable
# memory (the venue's arrays are allocated at load).
set(VANTOR_WEB_LINK_OPTIONS
  -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  "--js-library=${VANTOR_WEB_DIR}/library_gl_gaps.js"
  -sALLOW_MEMORY_GROWTH=1)
# The gaps that are cheaper closed in C.
target_sources(engine PRIVATE ${VANTOR_WEB_DIR}/gl_gaps.cpp)

# The programs: hockey.js and basketball.js, each with its .wasm. Their
# pages, the venues' packages and the rest of the site are written by
# web/write_site.py (scripts/package-web), so a venue changes without a link.
# The file system is in whatever the program uses of it, for the packages'
# loaders.
function(vantor_web_page target page)
  add_executable(${target} app/main_${page}.cpp)
  target_link_libraries(${target} PRIVATE engine)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${page} SUFFIX .js
    LINK_DEPENDS "${VANTOR_WEB_DIR}/library_gl_gaps.js")
  target_link_options(${target} PRIVATE ${VANTOR_WEB_LINK_OPTIONS}
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1)
endfunction()
vantor_web_page(hockey_arena hockey)
vantor_web_page(basketball_arena basketball)

if(NOT VANTOR_TESTS)
  return()
endif()

# GoogleTest from Debian's sources, built with emcc; the suites run under
# node (--no-experimental-fetch: emcc's loader and node's own fetch clash).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
enable_testing()
find_program(NODE node REQUIRED)
# The engine's suites that need no GL context, no files or processes of
# their own and no threads.
set(VANTOR_WEB_TESTS camera fft frustum load_list pixel_rows point_list_set scene_object
  targa vector_math venue_profile wave_random wave_surface)
foreach(name ${VANTOR_WEB_TESTS})
  add_executable(${name}_test tests/${name}_test.cpp)
  target_include_directories(${name}_test PRIVATE tests)
  target_link_libraries(${name}_test PRIVATE engine gtest gtest_main)
  target_link_options(${name}_test PRIVATE ${VANTOR_WEB_LINK_OPTIONS} -sENVIRONMENT=node
    -sEXIT_RUNTIME=1)
  set_target_properties(${name}_test PROPERTIES LINK_DEPENDS ${VANTOR_WEB_DIR}/library_gl_gaps.js)
  add_test(NAME ${name}_test COMMAND ${NODE} --no-experimental-fetch $<TARGET_FILE:${name}_test>)
endforeach()

# The GL gaps' checks, a page of their own on a real WebGL context (the
# desktop build's web_page_e2e opens it in headless Chromium).
add_executable(gl_gaps_test tests/web/gl_gaps_test.cpp)
target_link_libraries(gl_gaps_test PRIVATE engine)
set_target_properties(gl_gaps_test PROPERTIES SUFFIX .html
  LINK_DEPENDS "${VANTOR_WEB_DIR}/library_gl_gaps.js;${VANTOR_WEB_DIR}/shell.html")
target_link_options(gl_gaps_test PRIVATE ${VANTOR_WEB_LINK_OPTIONS} -sENVIRONMENT=web
  -sMINIFY_HTML=0 "--shell-file=${VANTOR_WEB_DIR}/shell.html")
