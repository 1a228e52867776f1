# Fails when a quoted include of src/ or tools/ crosses from one folder into another along an edge
# that cmake/layers.cmake does not allow, when a folder of src/ is no layer there, when the
# list itself names a folder that is not below the one naming it, or when a source of src/<folder>
# opens a namespace other than hourloom::<folder> (or one inside it). `base` is the root namespace
# `hourloom` and its own small ones (`hourloom::log`); a block that only forward-declares another
# folder's types (`namespace hourloom::db {` then `struct DbState;` lines) is allowed where the
# folder may include that folder or HOURLOOM_DECLARES_<folder> names it.
#
#   cmake -DROOT=<source tree> -P cmake/check_layers.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
if(NOT ROOT)
  set(ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
endif()

set(problems)

set(below)
foreach(layer IN LISTS HOURLOOM_LAYERS)
  foreach(dep IN LISTS HOURLOOM_LAYER_${layer})
    if(NOT dep IN_LIST below)
      list(APPEND problems "layers.cmake: ${layer} may include ${dep}, which is not listed below it")
    endif()
  endforeach()
  list(APPEND below ${layer})
endforeach()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT}/src ${ROOT}/src/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${ROOT}/src/${folder} AND NOT folder IN_LIST HOURLOOM_LAYERS)
    list(APPEND problems "src/${folder} is no layer in cmake/layers.cmake")
  endif()
endforeach()

# Appends to `problems` every namespace that `source` opens outside its folder's.
function(check_namespaces source folder)
  file(READ ${ROOT}/${source} text)
  # Semicolons would split the text as a list; forward declarations are taken out first.
  string(REPLACE ";" "<semicolon>" text "\n${text}")
  set(declaration "\nnamespace hourloom[a-z_:]* {(\n(class|struct) [A-Za-z0-9_]+<semicolon>)+\n}")
  string(REGEX MATCHALL "${declaration}" declarations "${text}")
  foreach(block IN LISTS declarations)
    string(REGEX REPLACE "^\nnamespace hourloom::([a-z_]+).*" "\\1" named "${block}")
    if(named STREQUAL block OR named STREQUAL folder OR NOT named IN_LIST HOURLOOM_LAYERS
       OR named IN_LIST HOURLOOM_LAYER_${folder} OR named IN_LIST HOURLOOM_DECLARES_${folder})
      continue()
    endif()
    list(APPEND problems "${source}: ${folder} declares types of ${named}, which cmake/layers.cmake does not allow")
  endforeach()
  string(REGEX REPLACE "${declaration}" "" text "${text}")
  string(REGEX MATCHALL "\nnamespace hourloom[a-z_:]* {" opened "${text}")
  foreach(line IN LISTS opened)
    string(REGEX REPLACE "\nnamespace (hourloom[a-z_:]*) {" "\\1" namespace "${line}")
    if(folder STREQUAL base)
      string(REGEX REPLACE "^hourloom(::)?([a-z_]*).*" "\\2" first "${namespace}")
      if(NOT first IN_LIST HOURLOOM_LAYERS)
        continue()
      endif()
      set(expected "hourloom")
    else()
      set(expected "hourloom::${folder}")
      if(namespace STREQUAL expected OR namespace MATCHES "^hourloom::${folder}::")
        continue()
      endif()
    endif()
    list(APPEND problems "${source}: namespace ${namespace} in src/${folder} (expected ${expected})")
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/src/*.cpp ${ROOT}/src/*.hpp ${ROOT}/src/*.h ${ROOT}/src/*.in
  ${ROOT}/tools/*.cpp ${ROOT}/tools/*.hpp)
list(SORT sources)
foreach(source IN LISTS sources)
  if(source MATCHES "^src/([^/]+)/")
    set(from ${CMAKE_MATCH_1})
  else()
    set(from tools)
  endif()
  if(NOT from STREQUAL tools)
    check_namespaces(${source} ${from})
  endif()
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" to "${line}")
    # Only folders of src/ are layers; a generated or third-party path is no edge.
    if(to STREQUAL from OR NOT to IN_LIST HOURLOOM_LAYERS)
      continue()
    endif()
    if(NOT to IN_LIST HOURLOOM_LAYER_${from})
      string(STRIP "${line}" line)
      list(APPEND problems "${source}: ${from} -> ${to} is not allowed (${line})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes or namespaces outside the layers of cmake/layers.cmake:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layers: ${count} files, every include edge allowed, every namespace its folder's")
