# Installs the build into a staging folder inside the build tree (DESTDIR plus a prefix), builds a
# C program through pkg-config and a C++ program through find_package(Tarn) against it, and checks
# that they write the same files as the installed `tarn save` and print the same codewords as
# `tarn codewords`.
#
# Variables: BUILD_DIR (the project's build tree), WORK_DIR (scratch, removed first), SOURCE_DIR
# (this folder), C_COMPILER, BUILD_TYPE, SANITIZE_FLAGS (empty, or the flags of a sanitizer build).

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}\n${err}")
  endif()
  set(RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/files)

# DESTDIR stages the tree under WORK_DIR/stage; the prefix is where it would live.
set(ENV{DESTDIR} ${WORK_DIR}/stage)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/tarn)
unset(ENV{DESTDIR})
set(prefix ${WORK_DIR}/stage/opt/tarn)
foreach(installed bin/tarn include/tarn/tarn.h share/man/man1/tarn.1 share/bash-completion/completions/tarn
                  share/zsh/vendor-completions/_tarn lib/cmake/Tarn/TarnConfig.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
file(GLOB pcfile ${prefix}/lib*/pkgconfig/tarn.pc ${prefix}/lib/*/pkgconfig/tarn.pc)
if(NOT pcfile)
  message(FATAL_ERROR "tarn.pc not installed")
endif()
get_filename_component(pcdir ${pcfile} DIRECTORY)
get_filename_component(libdir ${pcdir} DIRECTORY)
set(TARN ${prefix}/bin/tarn)

# The C program through pkg-config (which finds the staged tree from tarn.pc's own folder).
set(ENV{PKG_CONFIG_PATH} ${pcdir})
run(pkg-config --cflags --libs tarn)
string(STRIP "${RUN_OUTPUT}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(sanitize UNIX_COMMAND "${SANITIZE_FLAGS}")
set(consumer_c ${WORK_DIR}/consumer_c)
run(${C_COMPILER} -std=c11 -Wall -Wextra -Werror ${sanitize} ${SOURCE_DIR}/consumer/consumer.c ${flags}
    -Wl,-rpath,${libdir} -o ${consumer_c})

# The C++ program through the CMake package, with the shared and with the static library.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/consumer-build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-build)
set(consumer_cpp ${WORK_DIR}/consumer-build/consumer_cpp)
set(consumer_cpp_static ${WORK_DIR}/consumer-build/consumer_cpp_static)

# symbology | file | message | property writes (NAME=VALUE, comma separated)
set(cases
  "datamatrix|dm.bmp|Hello, world|"
  "datamatrix|dm.png|123456|Mode=4"
  "qrcode|qr.wmf|Grüße aus Tarn|Level=3,BarColor=255"
  "qrcode|qr.svg|HELLO 123|Version=3"
  "pdf417|pdf.emf|label 0001|Columns=4"
  "pdf417|pdf.eps|~d065~d066|HandleTilde=-1"
  "hexmark|hex.png|ABC|"
  "hexmark|hex.svg|Parcel 42|Orientation=1")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 symbology)
  list(GET fields 1 file)
  list(GET fields 2 message)
  list(LENGTH fields count)
  set(settings "")
  set(tool_settings "")
  if(count GREATER 3)
    list(GET fields 3 properties)
    string(REPLACE "," ";" settings "${properties}")
    foreach(setting IN LISTS settings)
      list(APPEND tool_settings --set ${setting})
    endforeach()
  endif()
  set(dir ${WORK_DIR}/files)
  run(${TARN} save ${symbology} ${tool_settings} -o ${dir}/tool_${file} ${message})
  run(${TARN} codewords ${symbology} ${tool_settings} ${message})
  set(tool_codewords "${RUN_OUTPUT}")
  run(${consumer_c} ${symbology} ${dir}/c_${file} ${message} ${settings})
  if(NOT RUN_OUTPUT STREQUAL tool_codewords)
    message(FATAL_ERROR "${case}: C codewords\n${RUN_OUTPUT}differ from tarn codewords\n${tool_codewords}")
  endif()
  run(${consumer_cpp} ${symbology} ${dir}/cpp_${file} ${message} ${settings})
  run(${consumer_cpp_static} ${symbology} ${dir}/static_${file} ${message} ${settings})
  foreach(made c cpp static)
    run(${CMAKE_COMMAND} -E compare_files ${dir}/tool_${file} ${dir}/${made}_${file})
  endforeach()
endforeach()
message(STATUS "the C and C++ consumers wrote the files tarn wrote")
