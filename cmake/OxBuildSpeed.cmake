# What makes a clean build fast (a CI machine may have two cores and no compiler cache), applied
# to every target of the tree once all directories are read (ox_build_speed at the end of the top
# CMakeLists.txt), so that the directories' CMakeLists.txt stay as they are:
#
# - Precompiled headers: a C++ source spends most of its compile time reading <windows.h>, the
#   standard library, the class library's headers and GoogleTest. Four carrier targets compile
#   these once (ox_pch_base: Windows and the standard library; ox_pch_afx: + the class library;
#   ox_pch_test: + GoogleTest; ox_pch_afx_test: all of them), and every C++ target reuses the one
#   that matches what it links (REUSE_FROM). A source still includes what it uses: the header is
#   only read earlier and faster. A target with compile options of its own (another -O level) or
#   OX_NO_PCH set compiles without one. ccache caches such compiles with the sloppiness
#   tools/build.sh sets.
# - Debug information where it is read: the program, its DLLs and stand-ins keep it (the release
#   form's .sym files are made from it, the crash report reads it), and so do the test programs of
#   the symbol reader and the support library (their tests read their own and their fixtures'
#   debug data). Every other test program, test helper and benchmark is compiled without it and
#   linked with its libraries' debug data stripped (-Wl,-S): it compiles faster, links faster and
#   starts faster under Wine.
# - A fast linker for those test programs and benchmarks: lld (cmake/lld/collect2 stands in for
#   GCC's collect2 and hands the link to ld.lld, which speaks the mingw-w64 flavour; the toolchain
#   was configured with a fixed ld, so -fuse-ld=lld alone does not reach it). DLLs and everything
#   that ships keep GNU ld (exact export names from .def files, the release form's layout).
#   OX_LLD=OFF (cache) links everything with GNU ld.

option(OX_LLD "Link test programs and benchmarks with lld" ON)
find_program(OX_LD_LLD ld.lld)

# Test-side directories whose programs keep their debug information.
set(OX_DEBUG_INFO_TEST_DIRS symbols/tests support/tests)

set(_ox_pch_std <string> <vector> <map> <memory> <functional> <algorithm> <cstdio> <cstdlib> <cstring>)
set(_ox_pch_afx <afxwin.h> <afxext.h> <afxdisp.h> <afxcmn.h> <afxdlgs.h> <afxmt.h> <afxcoll.h> <afxtempl.h>)
set(_ox_pch_gtest <gtest/gtest.h> <gmock/gmock.h>)

# Every target defined in a directory and below.
function(_ox_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _ox_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets a target links, directly and through its libraries' public links.
function(_ox_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(public ${current} INTERFACE_LINK_LIBRARIES)
    if(public)
      list(APPEND links ${public})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_ox_has_cxx_sources target out)
  get_target_property(sources ${target} SOURCES)
  set(${out} FALSE PARENT_SCOPE)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(_ox_pch_carrier name)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Carrier of the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${source})
  # The usage requirements of the libraries whose headers it holds, without depending on them
  # (the class library itself compiles with the carrier of its headers).
  foreach(library IN LISTS ARGN)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
endfunction()

function(ox_build_speed)
  _ox_all_targets(${CMAKE_SOURCE_DIR} targets)

  _ox_pch_carrier(ox_pch_base)
  target_precompile_headers(ox_pch_base PRIVATE <windows.h> ${_ox_pch_std})
  _ox_pch_carrier(ox_pch_afx afx)
  target_precompile_headers(ox_pch_afx PRIVATE <windows.h> ${_ox_pch_std} ${_ox_pch_afx})
  _ox_pch_carrier(ox_pch_test gtest gmock)
  target_precompile_headers(ox_pch_test PRIVATE <windows.h> ${_ox_pch_std} ${_ox_pch_gtest})
  _ox_pch_carrier(ox_pch_afx_test afx gtest gmock)
  target_precompile_headers(ox_pch_afx_test PRIVATE <windows.h> ${_ox_pch_std} ${_ox_pch_afx} ${_ox_pch_gtest})

  set(lld FALSE)
  if(OX_LLD AND OX_LD_LLD)
    set(lld TRUE)
  endif()

  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})

    # Which side: the test programs, their helpers and GoogleTest, and the benchmarks.
    set(test_side FALSE)
    if(rel MATCHES "(^|/)tests(/|$)" OR rel MATCHES "^bench(/|$)" OR rel MATCHES "^\\.\\./")
      set(test_side TRUE)
    endif()
    if(dir MATCHES "googletest")
      set(test_side TRUE)
    endif()
    set(keeps_debug FALSE)
    foreach(kept IN LISTS OX_DEBUG_INFO_TEST_DIRS)
      if(rel STREQUAL kept OR rel MATCHES "^${kept}/")
        set(keeps_debug TRUE)
      endif()
    endforeach()

    # Options of its own that the carriers do not share (another -O level, no warnings).
    get_target_property(options ${target} COMPILE_OPTIONS)
    set(own_options FALSE)
    foreach(option IN LISTS options)
      if(option MATCHES "^-(O|w$|g)")
        set(own_options TRUE)
      endif()
    endforeach()
    get_target_property(no_pch ${target} OX_NO_PCH)
    _ox_has_cxx_sources(${target} cxx)
    if(test_side AND NOT keeps_debug)
      target_compile_options(${target} PRIVATE -g0)
      if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -Wl,-S)
        if(lld)
          target_link_options(${target} PRIVATE -B${CMAKE_SOURCE_DIR}/cmake/lld/)
          # (read by cmake/OxDelayLoad.cmake: such a program imports the delay-loaded libraries plainly)
          set_target_properties(${target} PROPERTIES OX_LLD_LINK ON)
        endif()
      endif()
    endif()

    if(NOT cxx OR own_options OR no_pch OR target MATCHES "^ox_pch_" OR dir MATCHES "googletest")
      continue()
    endif()
    _ox_link_closure(${target} closure)
    set(carrier ox_pch_base)
    if("afx" IN_LIST closure AND ("gtest" IN_LIST closure OR "gmock" IN_LIST closure))
      set(carrier ox_pch_afx_test)
    elseif("afx" IN_LIST closure)
      set(carrier ox_pch_afx)
    elseif("gtest" IN_LIST closure OR "gmock" IN_LIST closure)
      set(carrier ox_pch_test)
    endif()
    # (CMake adds -Winvalid-pch: a header the compiler cannot use is said in the build's log)
    target_precompile_headers(${target} REUSE_FROM ${carrier})
  endforeach()
endfunction()
