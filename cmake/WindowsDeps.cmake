# The Windows core's dependencies, built from the sources that scripts/build-windows.sh takes
# from Debian's source packages (nothing of the build machine's own libraries is linked):
#
#   HOURLOOM_SQLITE_AMALGAMATION  folder with sqlite3.c and sqlite3.h
#   HOURLOOM_BROTLI_SOURCE        the unpacked brotli source package (its c/ folder is used)
#   HOURLOOM_JSON_INCLUDE         a folder holding nlohmann/ (the header-only JSON library)
#   HOURLOOM_HOST_EMBED_ASSETS    the asset generator built for the build machine (it runs there)
set(HOURLOOM_SQLITE_AMALGAMATION "" CACHE PATH "Folder with sqlite3.c and sqlite3.h")
set(HOURLOOM_BROTLI_SOURCE "" CACHE PATH "Unpacked brotli source package")
set(HOURLOOM_JSON_INCLUDE "" CACHE PATH "Folder holding nlohmann/json.hpp")
set(HOURLOOM_HOST_EMBED_ASSETS "" CACHE FILEPATH "hourloom-embed-assets built for the build machine")

foreach(required IN ITEMS sqlite3.c:HOURLOOM_SQLITE_AMALGAMATION c/dec/decode.c:HOURLOOM_BROTLI_SOURCE
                          nlohmann/json.hpp:HOURLOOM_JSON_INCLUDE)
  string(REPLACE ":" ";" pair ${required})
  list(GET pair 0 file)
  list(GET pair 1 variable)
  if(NOT EXISTS "${${variable}}/${file}")
    message(FATAL_ERROR "${variable} must name a folder with ${file}; scripts/build-windows.sh prepares it.")
  endif()
endforeach()
if(NOT EXISTS "${HOURLOOM_HOST_EMBED_ASSETS}")
  message(FATAL_ERROR "HOURLOOM_HOST_EMBED_ASSETS must name the asset generator built for this machine.")
endif()

# The same compile-time options as Debian's libsqlite3 where they matter to the program.
add_library(hourloom_sqlite3 STATIC ${HOURLOOM_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(hourloom_sqlite3 SYSTEM PUBLIC ${HOURLOOM_SQLITE_AMALGAMATION})
target_compile_definitions(hourloom_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_ENABLE_COLUMN_METADATA SQLITE_DEFAULT_FOREIGN_KEYS=0
  SQLITE_ENABLE_FTS5 SQLITE_ENABLE_JSON1 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(hourloom_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS hourloom_sqlite3)

file(GLOB brotli_dec_sources ${HOURLOOM_BROTLI_SOURCE}/c/common/*.c ${HOURLOOM_BROTLI_SOURCE}/c/dec/*.c)
add_library(hourloom_brotlidec STATIC ${brotli_dec_sources})
target_include_directories(hourloom_brotlidec SYSTEM PUBLIC ${HOURLOOM_BROTLI_SOURCE}/c/include)
target_compile_options(hourloom_brotlidec PRIVATE -w)

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${HOURLOOM_JSON_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

add_executable(hourloom-embed-assets IMPORTED GLOBAL)
set_target_properties(hourloom-embed-assets PROPERTIES IMPORTED_LOCATION ${HOURLOOM_HOST_EMBED_ASSETS})
