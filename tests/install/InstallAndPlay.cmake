# Installs the build into a scratch prefix, then plays the shipped demo with the installed
# executable, which must find the installed content (not the checkout's) and its window module
# on its own.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallAndPlay.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(content "${PREFIX}/share/vovodevoru/content")
foreach(file bin/vovodevoru lib/vovodevoru/vovodevoru-sdl.so share/vovodevoru/content/game.json share/vovodevoru/content/demo.script
             share/vovodevoru/content/scenes/catalogue.json share/applications/vovodevoru.desktop
             share/icons/hicolor/256x256/apps/vovodevoru.png)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${file}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/vovodevoru.desktop" desktop)
foreach(line "Exec=vovodevoru" "Icon=vovodevoru" "Type=Application")
  if(NOT "${line}" IN_LIST desktop)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

execute_process(COMMAND "${PREFIX}/bin/vovodevoru" --headless --script "${content}/demo.script"
                        --data-dir "${PREFIX}/data" --log "${PREFIX}/game.log"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed demo failed (${result}):\n${output}")
endif()
file(READ "${PREFIX}/game.log" log)
string(FIND "${log}" "content: ${content}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not read the installed content:\n${log}")
endif()
# A picture needs the window module: the installed executable finds it in its prefix.
execute_process(COMMAND "${PREFIX}/bin/vovodevoru" --offscreen --scene Menu --frames 2 --data-dir "${PREFIX}/data"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed game drew no picture (${result}):\n${output}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
