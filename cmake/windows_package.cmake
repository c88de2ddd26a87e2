# The Windows package: a ZIP holding both programs, the sample venues in the
# folders the programs read (Hockey\ and BasketBall\ beside the .exe, which is
# the working folder when a program is started from Explorer) and a short
# README. Written by scripts/package-windows as
# build-windows/vantor-render-<version>-windows.zip.

# Each program carries its icon and version information as resources
# (packaging/windows/program.rc.in, compiled by windres). The icon is drawn
# as the Linux one is, by the Linux build's venue_snapshot and make_icon on
# this build's sample venues, and packed into an .ico of PNG images.
set(VANTOR_LINUX_BUILD "" CACHE PATH
  "Linux build folder: its tools draw the programs' icons, its tests/wine_e2e drives the programs")
include(${PROJECT_SOURCE_DIR}/cmake/VantorPrograms.cmake)
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(NOT VANTOR_LINUX_BUILD)
  message(WARNING "VANTOR_LINUX_BUILD is not set: the programs are built without their icons")
endif()
set(WINDOWS_ICON_SIZES 16 32 48 256)
set(resources ${CMAKE_BINARY_DIR}/resources)
set(icons "")
foreach(venue hockey basketball)
  set(PROGRAM ${venue}_arena)
  set(TITLE ${VANTOR_PROGRAM_TITLE_${venue}})
  set(VERSION ${PROJECT_VERSION})
  set(VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
  set(VERSION_MINOR ${PROJECT_VERSION_MINOR})
  set(VERSION_PATCH ${PROJECT_VERSION_PATCH})
  set(ICON_LINE "")
  if(VANTOR_LINUX_BUILD)
    set(frame ${resources}/${venue}-frame.png)
    vantor_icon_frame(${venue} ${frame} ${VANTOR_LINUX_BUILD}/tools/venue_snapshot
      ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/data/.stamp)
    set(sizes "")
    foreach(size ${WINDOWS_ICON_SIZES})
      vantor_icon_size(${frame} ${resources}/${venue}-${size}.png ${size}
        ${VANTOR_LINUX_BUILD}/tools/make_icon)
      list(APPEND sizes ${resources}/${venue}-${size}.png)
    endforeach()
    set(ico ${resources}/${PROGRAM}.ico)
    add_custom_command(OUTPUT ${ico}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py
              ${ico} ${sizes}
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py ${sizes}
      COMMENT "Icon of ${PROGRAM}.exe"
      VERBATIM)
    list(APPEND icons ${ico})
    set(ICON_LINE "1 ICON \"${ico}\"")
    set_source_files_properties(${resources}/${PROGRAM}.rc PROPERTIES OBJECT_DEPENDS ${ico})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
    ${resources}/${PROGRAM}.rc @ONLY)
  target_sources(${PROGRAM} PRIVATE ${resources}/${PROGRAM}.rc)
endforeach()
if(icons)
  add_custom_target(program_icons DEPENDS ${icons})
  add_dependencies(program_icons venue_data)
  add_dependencies(hockey_arena program_icons)
  add_dependencies(basketball_arena program_icons)
endif()

install(TARGETS hockey_arena basketball_arena RUNTIME DESTINATION .)
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/Hockey ${CMAKE_BINARY_DIR}/data/BasketBall
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantor-render)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME vantor-render-${PROJECT_VERSION}-windows)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
