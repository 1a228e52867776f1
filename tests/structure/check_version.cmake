# Fails unless every copy of the version equals the one in project() of CMakeLists.txt.
#
#   cmake -DROOT=<source tree> -DVERSION=<project version> -P check_version.cmake
cmake_minimum_required(VERSION 3.25)

set(problems)
macro(expect what found)
  if(NOT "${found}" STREQUAL "${VERSION}")
    list(APPEND problems "${what} is \"${found}\", CMakeLists.txt says \"${VERSION}\"")
  endif()
endmacro()

file(READ ${ROOT}/ui/package.json package)
string(JSON found GET "${package}" version)
expect("ui/package.json version" "${found}")

file(READ ${ROOT}/ui/package-lock.json lock)
string(JSON found GET "${lock}" version)
expect("ui/package-lock.json version" "${found}")
string(JSON found GET "${lock}" packages "" version)
expect("ui/package-lock.json packages[\"\"].version" "${found}")

file(READ ${ROOT}/config/shell.json shell)
string(JSON found GET "${shell}" version)
expect("config/shell.json version" "${found}")

# The page shows this until the native side has answered get_app_version.
file(GLOB_RECURSE page_sources ${ROOT}/ui/src/*.ts ${ROOT}/ui/src/*.tsx)
set(found "<missing>")
foreach(source IN LISTS page_sources)
  file(STRINGS ${source} lines REGEX "INITIAL_APP_VERSION = \"")
  foreach(line IN LISTS lines)
    if(line MATCHES "INITIAL_APP_VERSION = \"([^\"]*)\"")
      set(found ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
expect("the page's INITIAL_APP_VERSION" "${found}")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Version copies disagree:\n  ${text}")
endif()
