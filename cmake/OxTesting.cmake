# Test helpers.
#
# ox_add_test(<name> SOURCES <files...> [LIBS <libs...>] [TIMEOUT <s>] [LABELS <l...>]
#             [RESOURCE_LOCK <r...>] [ENV <VAR=value...>] [SERIAL] [CHANNEL] [ALLOCATOR_KINDS]
#             [ONE_ALLOCATOR])
#   A GoogleTest program that CTest runs under wine64 (through CMAKE_CROSSCOMPILING_EMULATOR),
#   with OX_TEST_ENVIRONMENT followed by ENV (later entries win). SERIAL: the test runs alone in
#   its prefix (a program started with another locale rewrites the prefix's shared locale
#   settings, which the programs running beside it would read). CHANNEL: the test reads the
#   debug-output channel (it owns the mailslot \\.\mailslot\traxel) and runs alone in its prefix:
#   under Wine a program that opens the mailslot while another test owns it keeps the name taken
#   for as long as it runs, even after the owner closed it, which would block the next capture.
#   Both run on a desktop of their own beside the other tests (see _ox_desktop_of_its_own below),
#   as do the tests with RESOURCE_LOCK afx_frames_on_screen or ole_server. ONE_ALLOCATOR: a program of the
#   data layer whose tests compare the program's own ways with each other runs under the ordinary
#   allocator only (see below).
#
# ox_add_script_test(<name> SCRIPT <file> [DEPENDS <targets...>] [TIMEOUT <s>] [LABELS <l...>]
#                    [RESOURCE_LOCK <r...>] [ENV <VAR=value...>] [ONE_ALLOCATOR])
#   A Linux-side driver (Python or shell) that starts Windows programs under Wine and checks
#   their output with independent readers. It receives OX_BIN (the folder of the Windows
#   programs) and OX_WINE (the emulator command line, words separated by ';'), and
#   OX_TEST_ENVIRONMENT, which the Windows programs it starts inherit. Python drivers import the
#   shared helpers of tests/oxtest.py (checks, running the programs under Wine, Windows paths).
#   Their output is unbuffered: a driver stopped at its time limit still shows how far it came.
#   ENV: more variables (later entries win), e.g. "OX_TEST_CLOCK=2030-03-13 10:15:00": a walk whose
#   steps depend on the day (its week, its month) runs on that day, whatever day the run is on
#   (tests/wine_start.py). ONE_ALLOCATOR: a driver whose stations judge what they leave in the
#   files (kills between processes) runs under the ordinary allocator only; the allocator kinds
#   run the same engine code in the engine's own tests.
#
# ox_split_test(<name> PART <suffix> <gtest filter> <timeout> [PART ...] REST <timeout>)
#   Runs the GoogleTest program of the test <name> (ox_add_test, with its runs under the allocator
#   kinds) as several tests, so that a long program is several tests with limits that find a hang
#   fast: <name>_<suffix> runs the cases of the filter (e.g. "ReloadTest.*:StationsTest.*") within
#   its time limit, and <name> itself every case no part names (a case added later runs there).
#   Every part has the test's other properties.
#
# Allocator kinds: every test of the engine (engine/tests) and of the data layer (app/data/tests)
# that uses the database library runs once more under each kind in OX_ALLOCATOR_KINDS, the value of HKEY_CURRENT_USER\Software\
# velmar "Allocator" that chooses the database library's allocator (the ordinary run has no value:
# kind 2). The registry value lives in a Wine prefix of its own per kind, build/wineprefix-
# allocator<kind> (tools/wine-session.sh makes it from the main prefix and gives it the value), so
# the kinds run side by side with everything else. These runs are named <test>_allocator<kind> and
# carry the labels "allocator" and "allocator<kind>". The test programs that link the engine's
# objects themselves get the library's allocator as well (ox_link_library_allocator).
#
# Time limits: a test's TIMEOUT (default 120 s) is about three times, and never less than twice, the
# slowest time tools/stress.sh has seen of it with every CPU busy several times over, or a second
# whole suite running beside its own on the same machine (tests/README.md); never over 900 s
# (configuring fails; ox_split_test splits a long program, a script runs in parts by its
# environment). ctest starts the tests with the
# longest limits first (COST). Under load:
# OX_TEST_SLOWDOWN (environment, default 1) multiplies every deadline of the tests
# (tests/TestKit.h Scaled/WaitUntil, tests/oxtest.py scaled/wait_until) while they run, and every
# test's TIMEOUT here (the cache variable of the same name; tools/build.sh configures it again when
# the environment's value differs; tools/test.sh sets 2 on a machine with one or two CPUs).

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(OX_ALLOCATOR_KINDS 1 3)
set(OX_TEST_SLOWDOWN "$ENV{OX_TEST_SLOWDOWN}" CACHE STRING "Multiplies the tests' time limits (tools/build.sh passes OX_TEST_SLOWDOWN)")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/allocator-kinds.txt CONTENT "${OX_ALLOCATOR_KINDS}\n")

# True (in the variable out) when tests of the current source directory run under each kind.
function(_ox_allocator_suite out)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/(engine|app/data)/tests$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The emulator command line of the prefix of an allocator kind.
function(_ox_allocator_emulator kind out)
  string(REPLACE "WINEPREFIX=${OX_WINEPREFIX}" "WINEPREFIX=${OX_WINEPREFIX}-allocator${kind}" emulator
         "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set(${out} "${emulator}" PARENT_SCOPE)
endfunction()

# Copies the properties of a test to its run under an allocator kind.
function(_ox_allocator_properties name kind)
  foreach(property TIMEOUT RESOURCE_LOCK RUN_SERIAL ENVIRONMENT)
    get_test_property(${name} ${property} value)
    if(value)
      set_tests_properties(${name}_allocator${kind} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  get_test_property(${name} LABELS labels)
  if(NOT labels)
    set(labels "")
  endif()
  list(APPEND labels allocator allocator${kind})
  set_tests_properties(${name}_allocator${kind} PROPERTIES LABELS "${labels}")
  set_property(TEST ${name}_allocator${kind} APPEND PROPERTY ENVIRONMENT "OX_ALLOCATOR_KIND=${kind}")
endfunction()

# Links the database library's allocator (object library vlsupport_alloc) into every program of
# the directory that links the engine's objects but not the library itself.
function(ox_link_library_allocator directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND "vlengine" IN_LIST libraries AND NOT "vlDB07" IN_LIST libraries)
      target_link_libraries(${target} PRIVATE vlsupport_alloc)
    endif()
  endforeach()
endfunction()

# Registers (once per directory) a last look at all the directory's tests (those added with
# add_test as well) at the end of the directory: their time limits are multiplied by
# OX_TEST_SLOWDOWN, and those that hold the desktop lock get the label "desktop" (ctest -L desktop,
# tools/stress.sh -L desktop: the tests that put windows on the shared desktop).
function(_ox_directory_tests)
  get_property(deferred DIRECTORY PROPERTY OX_TESTS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY OX_TESTS_DEFERRED TRUE)
    cmake_language(DEFER CALL _ox_directory_tests_done)
  endif()
endfunction()

function(_ox_directory_tests_done)
  set(factor 100)
  if(OX_TEST_SLOWDOWN MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    string(SUBSTRING "${CMAKE_MATCH_3}00" 0 2 hundredths)
    math(EXPR factor "${CMAKE_MATCH_1} * 100 + ${hundredths}")
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT seconds)
    if(NOT seconds)
      # (a test added with add_test alone: the default of ox_add_test)
      set(seconds 120)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endif()
    # A hang is found within 15 minutes: a longer test is split (ox_split_test).
    if(seconds GREATER 900)
      message(FATAL_ERROR "test ${test}: TIMEOUT ${seconds} s is over 900 s; split it into several tests (ox_split_test)")
    endif()
    # A clean clone has no times of earlier runs: ctest starts the tests with the longest limits
    # (those that take longest) first, so that none of them is left to run alone at the end.
    get_test_property(${test} COST cost)
    if(NOT cost)
      set_tests_properties(${test} PROPERTIES COST ${seconds})
    endif()
    if(factor GREATER 100)
      math(EXPR seconds "(${seconds} * ${factor} + 99) / 100")
      set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endif()
    # (a Python driver says where it waited a few seconds before the limit: tests/oxtest.py)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "OX_TEST_TIMEOUT=${seconds}")
    _ox_desktop_of_its_own(${test})
  endforeach()
endfunction()

# A test that needs its prefix or its display to itself runs on a desktop of the session of its
# own (tools/wine-session.sh: a display with its own prefixes and wineservers; tests/wine_start.py
# moves its programs there) instead of taking a lock that all such tests share or running alone:
#   RESOURCE_LOCK afx_frames_on_screen  windows on the screen, the real mouse, keyboard, foreground
#                                       (the label "desktop" as well: ctest -L desktop)
#   RESOURCE_LOCK ole_server            classes registered or served in the prefix
#   SERIAL, CHANNEL (RUN_SERIAL)        the prefix's locale settings, the debug channel's mailslot
# Such a test gets the resource group "desktop:1" in place of those locks and of RUN_SERIAL; ctest
# gives it one of OX_DESKTOPS desktops (build/desktops.json, which tools/test.sh passes). Other locks
# (velmar_crash, ...) stay: what they guard is outside the prefix.
function(_ox_desktop_of_its_own test)
  get_test_property(${test} RESOURCE_LOCK locks)
  get_test_property(${test} RUN_SERIAL serial)
  if(NOT locks)
    set(locks "")
  endif()
  set(own FALSE)
  if(serial)
    set(own TRUE)
  endif()
  foreach(lock afx_frames_on_screen ole_server)
    if(lock IN_LIST locks)
      set(own TRUE)
    endif()
  endforeach()
  if(NOT own)
    return()
  endif()
  if("afx_frames_on_screen" IN_LIST locks)
    set_property(TEST ${test} APPEND PROPERTY LABELS desktop)
  endif()
  list(REMOVE_ITEM locks afx_frames_on_screen ole_server)
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}" RUN_SERIAL FALSE RESOURCE_GROUPS "desktop:1")
endfunction()

function(ox_add_test name)
  cmake_parse_arguments(T "SERIAL;CHANNEL;ALLOCATOR_KINDS;ONE_ALLOCATOR" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ox_testkit ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${OX_TEST_ENVIRONMENT};${T_ENV}")
  if(T_SERIAL OR T_CHANNEL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  _ox_allocator_suite(kinds)
  # Only programs that use the database library (or the engine's objects) run again.
  set(uses_library FALSE)
  foreach(library vlDB07 vlengine oxdata)
    if(library IN_LIST T_LIBS)
      set(uses_library TRUE)
    endif()
  endforeach()
  if(((kinds AND uses_library) OR T_ALLOCATOR_KINDS) AND NOT T_ONE_ALLOCATOR)
    foreach(kind IN LISTS OX_ALLOCATOR_KINDS)
      _ox_allocator_emulator(${kind} emulator)
      add_test(NAME ${name}_allocator${kind} COMMAND ${emulator} $<TARGET_FILE:${name}>)
      _ox_allocator_properties(${name} ${kind})
    endforeach()
  endif()
  _ox_directory_tests()
endfunction()

function(ox_split_test name)
  set(parts "")
  set(filters "")
  set(rest_timeout "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args word)
    if(word STREQUAL "PART")
      list(POP_FRONT args suffix filter timeout)
      list(APPEND parts "${suffix}")
      set(filter_${suffix} "${filter}")
      set(timeout_${suffix} "${timeout}")
      list(APPEND filters "${filter}")
    elseif(word STREQUAL "REST")
      list(POP_FRONT args rest_timeout)
    else()
      message(FATAL_ERROR "ox_split_test(${name}): unknown word ${word}")
    endif()
  endwhile()
  list(JOIN filters ":" named)
  set(runs ${name})
  foreach(kind IN LISTS OX_ALLOCATOR_KINDS)
    if(TEST ${name}_allocator${kind})
      list(APPEND runs ${name}_allocator${kind})
    endif()
  endforeach()
  foreach(run IN LISTS runs)
    string(REGEX MATCH "_allocator([0-9]+)$" kind_suffix "${run}")
    set(kind "${CMAKE_MATCH_1}")
    foreach(property ENVIRONMENT RESOURCE_LOCK RUN_SERIAL LABELS)
      get_test_property(${run} ${property} ${property})
    endforeach()
    foreach(suffix IN LISTS parts)
      set(part ${name}_${suffix}${kind_suffix})
      if(kind)
        _ox_allocator_emulator(${kind} emulator)
        add_test(NAME ${part} COMMAND ${emulator} $<TARGET_FILE:${name}>)
      else()
        add_test(NAME ${part} COMMAND ${name})
      endif()
      set_tests_properties(${part} PROPERTIES TIMEOUT ${timeout_${suffix}}
        ENVIRONMENT "${ENVIRONMENT};GTEST_FILTER=${filter_${suffix}}")
      foreach(property RESOURCE_LOCK RUN_SERIAL LABELS)
        if(${property})
          set_tests_properties(${part} PROPERTIES ${property} "${${property}}")
        endif()
      endforeach()
    endforeach()
    set_tests_properties(${run} PROPERTIES ENVIRONMENT "${ENVIRONMENT};GTEST_FILTER=-${named}")
    if(rest_timeout)
      set_tests_properties(${run} PROPERTIES TIMEOUT ${rest_timeout})
    endif()
  endforeach()
endfunction()

function(ox_add_script_test name)
  cmake_parse_arguments(T "SERIAL;ONE_ALLOCATOR" "SCRIPT;TIMEOUT" "DEPENDS;LABELS;RESOURCE_LOCK;ENV" ${ARGN})
  get_filename_component(script ${T_SCRIPT} ABSOLUTE)
  if(script MATCHES "\\.py$")
    set(cmd /usr/bin/python3 ${script})
  else()
    set(cmd /bin/bash ${script})
  endif()
  add_test(NAME ${name} COMMAND ${cmd})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  string(REPLACE ";" "\\;" wine "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${OX_TEST_ENVIRONMENT};OX_BIN=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};OX_WINE=${wine};OX_SOURCE_DIR=${CMAKE_SOURCE_DIR};PYTHONPATH=${CMAKE_SOURCE_DIR}/tests;PYTHONUNBUFFERED=1;${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_DEPENDS)
    add_custom_target(${name}_deps ALL DEPENDS ${T_DEPENDS})
  endif()
  _ox_allocator_suite(kinds)
  if(kinds AND NOT T_ONE_ALLOCATOR)
    foreach(kind IN LISTS OX_ALLOCATOR_KINDS)
      _ox_allocator_emulator(${kind} emulator)
      string(REPLACE ";" "\\;" emulator "${emulator}")
      add_test(NAME ${name}_allocator${kind} COMMAND ${cmd})
      _ox_allocator_properties(${name} ${kind})
      get_test_property(${name} ENVIRONMENT environment)
      string(REPLACE "OX_WINE=${wine}" "OX_WINE=${emulator}" environment "${environment}")
      set_tests_properties(${name}_allocator${kind} PROPERTIES ENVIRONMENT "${environment};OX_ALLOCATOR_KIND=${kind}")
    endforeach()
  endif()
  _ox_directory_tests()
endfunction()
