# pellumar_shots_tests(<name> <program> <area> [LIGHT] [ARGS ...])
# The tests <name>.Shots.1x and <name>.Shots.2x: <program> draws its pictures into
# screenshots/<area>/ (NAME-1x.png, NAME-2x.png). Both draw offscreen with Qt Quick's software
# renderer on one screen of 2560 x 1600 pixels, which at 2x is 1280 x 800 points: room for every
# window at the size the application opens it, so that a window keeps at 2x the size it has at 1x
# (twice the pixels) and the controllers fit nothing down to a small screen. With LIGHT, also
# <name>.Shots.light.1x and .2x: the same on a desktop that prefers the light appearance
# (NAME-light-1x.png, NAME-light-2x.png). Every picture test is labelled "pictures": `ctest -L pictures`
# runs them alone, `ctest -LE pictures` leaves them out.
set(PELLUMAR_SHOTS_SCREEN ${CMAKE_CURRENT_LIST_DIR}/OffscreenScreen.json)
function(pellumar_shots_tests name program area)
  cmake_parse_arguments(ARG "LIGHT" "" "ARGS" ${ARGN})
  set(environment "QT_QUICK_BACKEND=software;QT_QPA_PLATFORM=offscreen:configfile=${PELLUMAR_SHOTS_SCREEN}")
  foreach(scale 1 2)
    add_test(NAME ${name}.Shots.${scale}x
      COMMAND ${program} ${ARG_ARGS} --out ${CMAKE_BINARY_DIR}/screenshots/${area} --suffix -${scale}x)
    set_tests_properties(${name}.Shots.${scale}x PROPERTIES LABELS pictures ENVIRONMENT "QT_SCALE_FACTOR=${scale};${environment}")
    if(ARG_LIGHT)
      add_test(NAME ${name}.Shots.light.${scale}x
        COMMAND ${program} ${ARG_ARGS} --light --out ${CMAKE_BINARY_DIR}/screenshots/${area} --suffix -light-${scale}x)
      set_tests_properties(${name}.Shots.light.${scale}x PROPERTIES LABELS pictures ENVIRONMENT "QT_SCALE_FACTOR=${scale};${environment}")
    endif()
  endforeach()
endfunction()
