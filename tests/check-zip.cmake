# Follows README.md's Windows steps as a user does them in cmd, under
# wine, in a wine prefix of its own made in WORK: unpacks the ZIP into the
# folder that README's `set PATH=%PATH%;FOLDER` line names, on the
# prefix's drive C:, then in cmd, from C:\, runs that line and
# `murvant 1 -1 256`, which must print its pairs and give status 0.
# The prefix and wine's temporary folder, where its server keeps its
# socket, are WORK's own, and both are gone when the check ends, with the
# server stopped: nothing is left behind, whatever the outcome.
#
#   cmake -DZIP=murvant-1.0.0-win64.zip -DWINE=wine -DREADME=README.md -DWORK=FOLDER -P tests/check-zip.cmake
cmake_minimum_required(VERSION 3.21)

get_filename_component(ZIP "${ZIP}" ABSOLUTE)
file(READ ${README} readme)
if(NOT readme MATCHES "`(set PATH=%PATH%;C:\\\\([^`]*))`")
  message(FATAL_ERROR "${README} gives no `set PATH=%PATH%;C:\\FOLDER` for cmd")
endif()
set(set_path "${CMAKE_MATCH_1}")
set(windows_folder "C:\\${CMAKE_MATCH_2}")
string(REPLACE "\\" "/" folder "${CMAKE_MATCH_2}")
find_program(WINESERVER wineserver)
if(NOT WINESERVER)
  message(FATAL_ERROR "wineserver is not installed (Debian: wine)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(prefix ${WORK}/wineprefix)
set(tmp ${WORK}/tmp)
file(MAKE_DIRECTORY ${tmp})
set(ENV{WINEPREFIX} ${prefix})
set(ENV{TMPDIR} ${tmp})
set(ENV{WINEDEBUG} -all)
# No Gecko or Mono install prompts, and no menu entries in $HOME.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml,winemenubuilder.exe=")

# finish(): the wineserver stopped, and the prefix and the temporary
# folder removed.
function(finish)
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${WINESERVER} -w OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE_RECURSE ${prefix} ${tmp})
endfunction()

# run(NAME COMMAND...): runs it in WORK, fails with its output if it
# fails; its standard output is in `out`.
function(run name)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} TIMEOUT 300
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0)
    finish()
    message(FATAL_ERROR "${name}: status ${rc}\n${stdout}${stderr}")
  endif()
  set(out "${stdout}" PARENT_SCOPE)
endfunction()

# The prefix first, then the ZIP unpacked into C:\FOLDER.
run("making the wine prefix" ${WINE} cmd /c exit)
file(MAKE_DIRECTORY ${prefix}/drive_c/${folder})
run("unpacking ${ZIP}" ${CMAKE_COMMAND} -E chdir ${prefix}/drive_c/${folder} ${CMAKE_COMMAND} -E tar xf ${ZIP})

# The lines typed at cmd's prompt, from a batch file that does not echo
# them.
file(WRITE ${prefix}/drive_c/readme-steps.bat "@echo off\r\ncd /d C:\\\r\n${set_path}\r\nmurvant 1 -1 256\r\n")
execute_process(COMMAND ${WINE} cmd /c C:\\readme-steps.bat WORKING_DIRECTORY ${WORK} TIMEOUT 300
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
finish()
set(want "0x00,0x01,0xFF,0xFF,0x00,0x100,")
if(NOT rc EQUAL 0 OR NOT out STREQUAL want)
  message(FATAL_ERROR "unpacked into ${windows_folder}, then in cmd from C:\\, "
    "${set_path} and murvant 1 -1 256 gave status ${rc} and '${out}', not status 0 and '${want}'\n${err}")
endif()
message("${ZIP} unpacked into ${windows_folder}, then in cmd from C:\\, ${set_path} and murvant 1 -1 256: ${out}")
