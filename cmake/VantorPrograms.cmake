# What the packages of both systems say about each program, written once for
# the Linux install (packaging/CMakeLists.txt) and the Windows programs'
# resources (cmake/windows_package.cmake): its title, and its icon, drawn
# from its sample venue: a venue_snapshot frame from above the floor, whose
# middle square make_icon shrinks to each icon size.
#
#   vantor_icon_frame(<venue> <frame.png> <venue_snapshot> <data dir> <data stamp>)
#   vantor_icon_size(<frame.png> <icon.png> <size> <make_icon>)
# <venue_snapshot> and <make_icon> are target names or paths of programs
# this machine runs (a cross build passes the Linux build's).

set(VANTOR_PROGRAM_TITLE_hockey "Hockey Arena")
set(VANTOR_PROGRAM_TITLE_basketball "Basketball Arena")
set(VANTOR_ICON_CAMERA_hockey --eye -69,120,-20 --target -69,0,140)
set(VANTOR_ICON_CAMERA_basketball --eye 5,40,-30 --target 5,0,30)

function(vantor_icon_frame venue frame snapshot data stamp)
  get_filename_component(dir ${frame} DIRECTORY)
  add_custom_command(OUTPUT ${frame}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${snapshot} --venue ${venue} --data ${data} ${VANTOR_ICON_CAMERA_${venue}}
            --out ${frame}
    DEPENDS ${snapshot} ${stamp}
    COMMENT "Icon frame of the ${venue} venue"
    VERBATIM)
endfunction()

function(vantor_icon_size frame icon size make_icon)
  get_filename_component(dir ${icon} DIRECTORY)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${make_icon} --in ${frame} --out ${icon} --size ${size}
    DEPENDS ${make_icon} ${frame}
    VERBATIM)
endfunction()
