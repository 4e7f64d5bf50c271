# Every header is included by its path from the project root ("render/draw_surface.h"). A plain
# root include path would let any target include any folder, so each folder is reached instead
# through a directory of its own, under the build tree, that holds a single link named after the
# folder. A target sees "render/..." only when it links a library that exposes render/, directly
# or transitively; a header of a library it does not declare is not found and the build fails.

# Exposes `folder` (relative to the project root, e.g. "render" or "tests/support") to `target`
# with the given scope (PUBLIC for libraries whose headers others include, PRIVATE otherwise).
function(tarn_expose_folder target scope folder)
  string(REPLACE "/" "_" key "${folder}")
  set(root ${PROJECT_BINARY_DIR}/include/${key})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Compiles every header of `folder` on its own, once per header, with the include directories
# and links of `target` only: a header that relies on another being included before it, or on a
# folder its library does not link, fails the build. The object library is part of the default
# build.
function(tarn_check_headers folder target)
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT headers)
    message(FATAL_ERROR "tarn_check_headers: ${folder}/ holds no header (a folder moved or misnamed?)")
  endif()
  string(REPLACE "/" "_" key "${folder}")
  set(sources)
  foreach(header ${headers})
    string(REPLACE "/" "_" name "${header}")
    set(source ${PROJECT_BINARY_DIR}/header_check/${name}.cpp)
    # Included twice: the second inclusion also checks the include guard. Written only when the
    # text changes, so a fresh configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(tarn_${key}_headers OBJECT ${sources})
  tarn_expose_folder(tarn_${key}_headers PRIVATE ${folder})
  target_link_libraries(tarn_${key}_headers PRIVATE ${target} ${ARGN})
endfunction()
