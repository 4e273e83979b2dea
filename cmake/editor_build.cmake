# Builds the editor (npx vite build into dist/) when its inputs changed since the last build.
# Run as: cmake -DSOURCE_DIR=<repo> -DSTAMP=<file> [-DGOOGLE_CLIENT_ID=… -DGOOGLE_CLIENT_SECRET=…]
#   -P editor_build.cmake
# node_modules/.vantile-dist-inputs holds a digest of the inputs dist/ was built from, so an
# unchanged editor is not rebuilt, by this build folder or another (dist/ is the source tree's,
# shared by every build folder). The stamp holds a digest of dist/ and is rewritten only when
# the built files changed, so each build folder regenerates its embedded-file table only when
# the interface really changed.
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

set(record "${SOURCE_DIR}/node_modules/.vantile-dist-inputs")
set(previous "")
if(EXISTS "${record}")
  file(READ "${record}" previous)
endif()
set(current FALSE)
if(previous STREQUAL digest AND EXISTS "${SOURCE_DIR}/dist/index.html")
  set(current TRUE)
endif()
if(current AND EXISTS "${STAMP}")
  return()
endif()

if(NOT current)
  message(STATUS "Editor: vite build")
  # A build that stops half-way leaves no record behind, so the next one builds again.
  file(REMOVE "${record}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "VANTILE_GOOGLE_CLIENT_ID=${GOOGLE_CLIENT_ID}"
            "VANTILE_GOOGLE_CLIENT_SECRET=${GOOGLE_CLIENT_SECRET}"
            npx vite build --logLevel error
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "vite build failed (${result})")
  endif()
  file(WRITE "${record}" "${digest}")
endif()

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
