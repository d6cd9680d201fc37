# System libraries loaded on their first use instead of at the program's start: a delay-import
# library made by dlltool from the functions the program calls, linked with the runtime's delay-load
# helper (libdelayimp). The module is loaded by the first call of one of its functions (under Wine
# each library the program imports costs its start: comdlg32 brings the spooler with it, about 30
# ms). A target links ox_delay_<name> instead of <name>; every function it calls of the library
# must be listed here (the link fails otherwise).
function(ox_delay_import name dll)
  set(def ${CMAKE_BINARY_DIR}/delayload/${name}.def)
  set(lib ${CMAKE_BINARY_DIR}/delayload/lib${name}_delay.a)
  string(REPLACE ";" "\n" exports "${ARGN}")
  file(WRITE ${def}.in "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
  configure_file(${def}.in ${def} COPYONLY)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_DLLTOOL} -d ${def} -D ${dll} -y ${lib}
    DEPENDS ${def}
    COMMENT "Delay-import library of ${dll}")
  add_custom_target(ox_delay_${name}_lib DEPENDS ${lib})
  add_library(ox_delay_${name} INTERFACE)
  add_dependencies(ox_delay_${name} ox_delay_${name}_lib)
  # A program linked by lld (the test programs and benchmarks, cmake/OxBuildSpeed.cmake) imports
  # the library plainly: lld puts the address table of dlltool's delay-import thunks into a
  # read-only section, and the first call's patch of it faults.
  set(by_lld "$<BOOL:$<TARGET_PROPERTY:OX_LLD_LINK>>")
  target_link_libraries(ox_delay_${name} INTERFACE "$<${by_lld}:${name}>" "$<$<NOT:${by_lld}>:${lib}>"
    "$<$<NOT:${by_lld}>:delayimp>")
endfunction()

# The file and colour dialogs (and the spooler they load): only when a dialog of theirs opens.
ox_delay_import(comdlg32 comdlg32.dll ChooseColorA GetOpenFileNameA GetSaveFileNameA PrintDlgA)
# The sound events: only when a sound is played.
ox_delay_import(winmm winmm.dll PlaySoundA)
# The expansion of packed files: only when one is copied.
ox_delay_import(lz32 lz32.dll LZClose LZCopy LZInit)
