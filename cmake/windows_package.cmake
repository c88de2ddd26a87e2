# The Windows package: a ZIP holding both programs, the sample venues in the
# folders the programs read (Hockey\ and BasketBall\ beside the .exe, which is
# the working folder when a program is started from Explorer) and a short
# README. Written by scripts/package-windows as
# build-windows/vantor-render-<version>-windows.zip.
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
