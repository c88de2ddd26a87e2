# Packaging with CPack. What every package shares is set here; each
# generator's own settings live in a file of their own, read for the
# platform that makes that package (cmake/VantorPackageDeb.cmake on Linux),
# so that other generators (a ZIP for Windows) can stand beside it.
set(CPACK_PACKAGE_NAME vantor-render)
set(CPACK_PACKAGE_VENDOR "Vantor Render")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT
    "Vantor Render maintainers <maintainers@users.noreply.c-seed-3e93bcda.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D views of an ice-hockey and a basketball arena")
set(CPACK_PACKAGE_DESCRIPTION
    "Two programs, hockey_arena and basketball_arena, each open an 800 x 600\n"
    "OpenGL window and draw a sports venue continuously from a camera steered\n"
    "with the keyboard. The package holds sample venues for both, and tools\n"
    "to write venues (venue_builder), check scene files (scene_info), render\n"
    "a venue to a PNG file (venue_snapshot), measure it (venue_bench), check a\n"
    "venue folder (venue_check), and take venues from and to glTF, OBJ and the\n"
    "other formats modelling tools write (venue_import, venue_export,\n"
    "scene_export).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/VantorPackageDeb.cmake)
endif()

include(CPack)
