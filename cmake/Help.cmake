# The user manual: resources/manual/ compiled into manual.chm beside the
# program, and chmlib for the help viewer that reads it.
#
# This file is also the compile step itself, run as
#   cmake -DCHMCMD=... -DSOURCE_DIR=... -DSTAGE_DIR=... -DOUTPUT=... -P Help.cmake
# chmcmd writes beside its project file and exits 0 even when a page links to a
# missing file or anchor, so the pages are compiled in a staging copy and any
# error or warning it prints fails the build.

if(CMAKE_SCRIPT_MODE_FILE)
  file(REMOVE_RECURSE "${STAGE_DIR}")
  file(COPY "${SOURCE_DIR}/" DESTINATION "${STAGE_DIR}")
  execute_process(
    COMMAND "${CHMCMD}" manual.hhp
    WORKING_DIRECTORY "${STAGE_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  string(REGEX MATCHALL "(Error|Warning|Hint)[^\n]*" problems "${output}")
  if(NOT result EQUAL 0 OR problems OR NOT EXISTS "${STAGE_DIR}/manual.chm")
    message(FATAL_ERROR "chmcmd could not build the user manual (exit ${result}):\n${output}")
  endif()
  file(COPY_FILE "${STAGE_DIR}/manual.chm" "${OUTPUT}")
  return()
endif()

find_program(CHMCMD chmcmd REQUIRED DOC "CHM compiler (Debian package fp-utils)")
find_path(CHM_INCLUDE_DIR chm_lib.h REQUIRED DOC "chmlib header (Debian package libchm-dev)")
find_library(CHM_LIBRARY chm REQUIRED DOC "chmlib (Debian package libchm-dev)")
target_include_directories(tickwell_platform PUBLIC ${CHM_INCLUDE_DIR})
target_link_libraries(tickwell_platform PUBLIC ${CHM_LIBRARY})

file(GLOB_RECURSE MANUAL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/manual/*)
# Beside the program, which looks for it in its own folder.
get_target_property(MANUAL_DIR tickwell RUNTIME_OUTPUT_DIRECTORY)
if(NOT MANUAL_DIR)
  set(MANUAL_DIR ${CMAKE_CURRENT_BINARY_DIR})
endif()
set(MANUAL_CHM ${MANUAL_DIR}/manual.chm)
add_custom_command(
  OUTPUT ${MANUAL_CHM}
  COMMAND ${CMAKE_COMMAND}
    -DCHMCMD=${CHMCMD}
    -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/resources/manual
    -DSTAGE_DIR=${CMAKE_CURRENT_BINARY_DIR}/manual-stage
    -DOUTPUT=${MANUAL_CHM}
    -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${MANUAL_SOURCES} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Compiling the user manual (manual.chm)"
  VERBATIM)
add_custom_target(tickwell_manual DEPENDS ${MANUAL_CHM})
add_dependencies(tickwell tickwell_manual)
