# Small helpers so that every subsystem is one folder and one library, and adding a file
# to a folder needs no edit of a CMake file.

function(sm_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(SHELFMATCH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# At the end of configuring, the map of targets the include check reads (cmake/IncludeMap.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/IncludeMap.cmake")
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL sm_write_include_map "${CMAKE_BINARY_DIR}/include-map.txt")

if(SHELFMATCH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# sm_library(NAME DIRS dir... [EXCLUDE file...] [DEPS target...] [PRIVATE_DEPS target...])
# All *.cpp of the folders (not their sub-folders) make the library, but the files named in
# EXCLUDE (the backends of other platforms).
function(sm_library name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  foreach(x IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    sm_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_PRIVATE_DEPS})
  endif()
  set_property(TARGET ${name} PROPERTY SM_DIRS ${A_DIRS})  # the include check's folders of a header-only library
endfunction()

# sm_test(NAME DIRS dir... LIBS target...): one GoogleTest executable from the *.cpp of the folders.
function(sm_test name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} "${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp")
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")  # tests/support/...
  target_compile_definitions(${name} PRIVATE
    SHELFMATCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SHELFMATCH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  sm_warnings(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
