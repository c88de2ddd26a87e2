# The tools people run: each is installed in bin/ and gets a man page made
# from its --help and --version (packaging/CMakeLists.txt).
#   vantor_tool(<target> "<what it does, for the man page's NAME line>")
# The target vantor_tools builds them all.
include(GNUInstallDirs)
add_custom_target(vantor_tools)

function(vantor_tool target description)
  # The Windows package holds the programs alone (cmake/windows_package.cmake).
  if(NOT WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  add_dependencies(vantor_tools ${target})
  set_property(GLOBAL APPEND PROPERTY VANTOR_TOOL_TARGETS ${target})
  set_property(GLOBAL PROPERTY VANTOR_TOOL_DESCRIPTION_${target} "${description}")
endfunction()
