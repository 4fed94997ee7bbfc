# cmake -DICUPKG=icupkg -DINPUT=in.dat -DOUTPUT=out.dat -DKEEP="a;b" -P keep_icu_items.cmake
# Writes OUTPUT: the ICU data package INPUT with only the items named in KEEP.
execute_process(COMMAND ${ICUPKG} --auto_toc_prefix -l ${INPUT}
  OUTPUT_VARIABLE items COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\r?\n" ";" items "${items}")
list(FILTER items EXCLUDE REGEX "^$")
list(REMOVE_ITEM items ${KEEP})
list(JOIN items "\n" removed)
get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
file(WRITE ${OUTPUT}.removed.txt "${removed}\n")
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${ICUPKG} --auto_toc_prefix -r ${OUTPUT}.removed.txt ${INPUT} ${OUTPUT}
  COMMAND_ERROR_IS_FATAL ANY)
