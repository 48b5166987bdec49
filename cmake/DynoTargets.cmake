# Helpers that give every source folder one library target and every test folder
# one test program. Sources are picked up by glob, so adding a file to a folder
# needs no edit of the build files.

set(DYNO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(DYNO_SANITIZE)
  set(DYNO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                           -fno-omit-frame-pointer)
  add_compile_options(${DYNO_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# dyno_library(<name> [QT] [DEPENDS <targets>...])
# Builds the .cpp files of the calling folder into the static library dyno_<name>.
# Includes are written from src/: #include "platform/runtime/AnsiString.h".
function(dyno_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(dyno_${name} STATIC ${sources} ${headers})
  target_include_directories(dyno_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(dyno_${name} PRIVATE ${DYNO_WARNINGS})
  target_link_libraries(dyno_${name} PUBLIC ${ARG_DEPENDS})
  if(ARG_QT)
    set_target_properties(dyno_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# dyno_test(<name> [QT] [DEPENDS <targets>...])
# Builds the .cpp files of the calling test folder into the program <name>_tests
# and registers every test case with CTest. QT tests start a headless
# QApplication (offscreen platform, 1280 x 1024 screen at 96 dpi) before they run.
function(dyno_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name}_tests ${sources})
  target_compile_options(${name}_tests PRIVATE ${DYNO_WARNINGS})
  if(ARG_QT)
    target_link_libraries(${name}_tests PRIVATE dyno_test_main_qt ${ARG_DEPENDS})
  else()
    target_link_libraries(${name}_tests PRIVATE dyno_test_main ${ARG_DEPENDS})
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${name} TIMEOUT 120)
endfunction()
