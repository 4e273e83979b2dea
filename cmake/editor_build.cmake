# Builds the editor (npx vite build into dist/) when its inputs changed since the last build.
# Run as: cmake -DSOURCE_DIR=<repo> -DSTAMP=<file> [-DGOOGLE_CLIENT_ID=… -DGOOGLE_CLIENT_SECRET=…]
#   -P editor_build.cmake
# <stamp>.inputs holds a digest of the inputs, so an unchanged editor is not rebuilt; the stamp
# itself holds a digest of dist/ and is rewritten only when the built files changed, so the
# embedded-file table is regenerated only when the interface really changed.
file(GLOB_RECURSE inputs LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/editor/*" "${SOURCE_DIR}/manifest/public/*")
list(APPEND inputs vite.config.ts package.json package-lock.json)
# Tests and benchmarks never reach the bundle.
list(FILTER inputs EXCLUDE REGEX "\\.(test|bench)\\.tsx?$")
list(SORT inputs)

# One digest over the names and contents of the files (relative to `base`) that exist.
function(digest_of out base)
  set(text "")
  foreach(f IN LISTS ARGN)
    if(EXISTS "${base}/${f}")
      file(SHA256 "${base}/${f}" h)
      string(APPEND text "${f} ${h}\n")
    endif()
  endforeach()
  string(SHA256 text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

digest_of(digest "${SOURCE_DIR}" ${inputs})
# The OAuth client is compiled into the bundle: another client means another build.
string(SHA256 digest "${digest} ${GOOGLE_CLIENT_ID} ${GOOGLE_CLIENT_SECRET}")

set(previous "")
if(EXISTS "${STAMP}.inputs")
  file(READ "${STAMP}.inputs" previous)
endif()
if(previous STREQUAL digest AND EXISTS "${SOURCE_DIR}/dist/index.html" AND EXISTS "${STAMP}")
  return()
endif()

message(STATUS "Editor: vite build")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "VANTILE_GOOGLE_CLIENT_ID=${GOOGLE_CLIENT_ID}"
          "VANTILE_GOOGLE_CLIENT_SECRET=${GOOGLE_CLIENT_SECRET}"
          npx vite build --logLevel error
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "vite build failed (${result})")
endif()
file(WRITE "${STAMP}.inputs" "${digest}")

file(GLOB_RECURSE built LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}/dist" "${SOURCE_DIR}/dist/*")
list(SORT built)
digest_of(output "${SOURCE_DIR}/dist" ${built})
set(before "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" before)
endif()
if(NOT before STREQUAL output)
  file(WRITE "${STAMP}" "${output}")
endif()
