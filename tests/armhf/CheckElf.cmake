# Fails unless PROGRAM is an armhf executable: 32-bit ARM, EABI version 5, floating-point
# arguments passed in VFP registers. READELF is the readelf to read it with.
# Usage: cmake -DREADELF=<readelf> -DPROGRAM=<file> -P CheckElf.cmake
foreach(variable IN ITEMS READELF PROGRAM)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${READELF} -h -A ${PROGRAM}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${READELF} -h -A ${PROGRAM} failed (${result}): ${errors}")
endif()

# Each a line of readelf's, or its start up to a comma: a Machine of "ARM" only, not "AArch64".
set(expected
  "Class: +ELF32"
  "Machine: +ARM"
  "Flags: +0x[0-9a-f]+, Version5 EABI"
  "Tag_ABI_VFP_args: VFP registers")
set(missing)
foreach(pattern IN LISTS expected)
  if(NOT output MATCHES "(^|\n) *${pattern}[,\n]")
    list(APPEND missing "'${pattern}'")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${PROGRAM} is not an armhf executable; readelf shows no ${missing}:\n${output}")
endif()
