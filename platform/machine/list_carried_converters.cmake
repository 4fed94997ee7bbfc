# cmake -DICUPKG=icupkg -DINPUT=icudt18l.dat -DOUTPUT=carried_converters.cpp -P list_carried_converters.cmake
# Writes OUTPUT: the names of the converter tables in the ICU data package INPUT.
execute_process(COMMAND ${ICUPKG} --auto_toc_prefix -l ${INPUT}
  OUTPUT_VARIABLE items COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\r?\n" ";" items "${items}")
list(FILTER items INCLUDE REGEX "\\.cnv$")
list(TRANSFORM items REPLACE "\\.cnv$" "")
list(SORT items)
set(names "")
foreach(item ${items})
  string(APPEND names "    \"${item}\",\n")
endforeach()
file(WRITE ${OUTPUT} "// Made from the payload's icudt18l.dat by list_carried_converters.cmake.
#include \"platform/machine/carried_converters.h\"

namespace platform {

const char* const carried_converters[] = {
${names}    nullptr,
};

} // namespace platform
")
