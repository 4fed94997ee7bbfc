# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=SYMBOL -DHEADER=HEADER -P embed_bytes.cmake
# writes FILE's bytes as the array SYMBOL and their count as SYMBOL_size,
# which HEADER declares.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes "${bytes}")
get_filename_component(input_name ${INPUT} NAME)
file(WRITE ${OUTPUT}
  "// ${input_name}, made at build time.\n"
  "#include \"${HEADER}\"\n\n"
  "const unsigned char ${NAME}[] = {\n  ${bytes}\n};\n"
  "const size_t ${NAME}_size = sizeof ${NAME};\n")
