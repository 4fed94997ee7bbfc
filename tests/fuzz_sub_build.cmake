# What every fuzz sub-build shares: C++17, clang's libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors, and
# the sources' root (as `root`) on the include path. A sub-build's own
# CMakeLists.txt includes this after its project().
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)

get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(sanitizers -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
add_compile_options(${sanitizers} -g -O1 -Wall -Wextra -Werror)
add_link_options(${sanitizers})
include_directories(${root})

# The platform layer (with the language module below it) as one static
# library, fuzzed_layer, for the targets that reach it; each target links
# only the objects it needs.
function(add_fuzzed_platform_layer)
  file(GLOB layer_sources CONFIGURE_DEPENDS
    ${root}/platform/core/*.cpp ${root}/platform/host/*.cpp ${root}/platform/volumes/*.cpp
    ${root}/platform/machine/*.cpp ${root}/platform/fat/*.cpp ${root}/platform/registry/*.cpp
    ${root}/platform/files/*.cpp ${root}/platform/devices/*.cpp ${root}/platform/system/*.cpp
    ${root}/language/*.cpp)
  find_package(ICU REQUIRED COMPONENTS uc data)
  find_package(PkgConfig REQUIRED)
  # Floppy drives come from udev, a device the user may not open is asked of
  # UDisks2 over sd-bus; both libraries are loaded on first use.
  pkg_check_modules(UDEV REQUIRED libudev)
  pkg_check_modules(SYSTEMD REQUIRED libsystemd)
  # The German texts built in, as language/ builds them.
  find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
  set(german_mo ${CMAKE_CURRENT_BINARY_DIR}/de.mo)
  set(german_source ${CMAKE_CURRENT_BINARY_DIR}/german_texts.cpp)
  add_custom_command(OUTPUT ${german_source}
    COMMAND ${MSGFMT_EXECUTABLE} --output-file=${german_mo} ${root}/po/de.po
    COMMAND ${CMAKE_COMMAND} -DINPUT=${german_mo} -DOUTPUT=${german_source} -DNAME=german_texts
            -DHEADER=language/german_texts.h -P ${root}/language/embed_bytes.cmake
    DEPENDS ${root}/po/de.po ${root}/language/embed_bytes.cmake
    VERBATIM)
  # The converters of the payload's ICU package, listed as platform/ lists them.
  set(carried_converters ${CMAKE_CURRENT_BINARY_DIR}/carried_converters.cpp)
  add_custom_command(OUTPUT ${carried_converters}
    COMMAND ${CMAKE_COMMAND} -DICUPKG=${ICU_ICUPKG_EXECUTABLE}
            -DINPUT=${root}/payload-files/icudt18l.dat -DOUTPUT=${carried_converters}
            -P ${root}/platform/machine/list_carried_converters.cmake
    DEPENDS ${root}/payload-files/icudt18l.dat ${root}/platform/machine/list_carried_converters.cmake
    VERBATIM)
  add_library(fuzzed_layer STATIC ${layer_sources} ${german_source} ${carried_converters})
  target_include_directories(fuzzed_layer PRIVATE ${UDEV_INCLUDE_DIRS} ${SYSTEMD_INCLUDE_DIRS})
  target_link_libraries(fuzzed_layer PUBLIC ICU::uc ICU::data ${CMAKE_DL_LIBS})
endfunction()
