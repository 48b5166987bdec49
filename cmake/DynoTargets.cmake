# Helpers that give every source folder one library target and every test folder
# one test program. Sources are picked up by glob, so adding a file to a folder
# needs no edit of the build files.

set(DYNO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# DYNO_SANITIZE=ON: AddressSanitizer and UndefinedBehaviorSanitizer;
# DYNO_SANITIZE=thread: ThreadSanitizer (the test command builds only the thread tests so).
if(DYNO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(DYNO_SANITIZE)
  set(DYNO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                           -fno-omit-frame-pointer)
  add_compile_options(${DYNO_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# DYNO_FUZZ: the libraries (src/CMakeLists.txt) carry libFuzzer's coverage
# instrumentation as well, so that the fuzz targets (fuzz/) link against them and the
# tests run on the same build; without a fuzzer linked the sanitizer runtime takes the
# instrumentation's calls.
if(DYNO_FUZZ AND NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND DYNO_SANITIZE AND NOT DYNO_SANITIZE STREQUAL "thread"))
  message(FATAL_ERROR "DYNO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++) and -DDYNO_SANITIZE=ON")
endif()

# The LLVM linker links a test program several times faster than the default one;
# the default one serves where it is missing.
option(DYNO_LLD "Link with lld where the compiler can use it" ON)
if(DYNO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld DYNO_HAVE_LLD)
  if(DYNO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# dyno_program(<target>): the programs an operator starts (and the start-up probe,
# which starts as the program does) are loaded faster with their relative relocations
# packed: the loader reads a small bitmap instead of a large table. The LLVM linker of
# Debian 12 cannot pack them in the form the C library accepts, so those programs are
# linked by the system's linker where it can. Sanitized builds keep the default.
if(NOT DYNO_SANITIZE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs" DYNO_HAVE_PACKED_RELOCATIONS)
endif()

function(dyno_program target)
  if(DYNO_HAVE_PACKED_RELOCATIONS)
    target_link_options(${target} PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
  endif()
endfunction()

# Precompiled headers: the Qt and GoogleTest headers take most of the compile time of
# a window or test source, so they are compiled once per build and reused. Only
# headers of the system go in, never the project's own, which change all the time.
option(DYNO_PCH "Precompile the Qt, GoogleTest and standard headers most sources include" ON)
set(DYNO_STD_PCH_HEADERS
    <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <string> <vector>)
set(DYNO_QT_PCH_HEADERS <QApplication> <QImage> <QPainter> <QWidget>)
# Test programs: headers nearly every test source includes, precompiled in the two
# test entry libraries of tests/support and reused by every test program.
set(DYNO_TEST_PCH_HEADERS <gtest/gtest.h> ${DYNO_STD_PCH_HEADERS})
set(DYNO_QT_TEST_PCH_HEADERS ${DYNO_TEST_PCH_HEADERS} ${DYNO_QT_PCH_HEADERS} <QTest>)
# A precompiled header only serves sources compiled with the same code model and
# optimisation. Qt asks its users for -fPIC, so every test program and entry library
# is compiled that way. In the sanitizer build the test programs are compiled without
# optimisation, which halves their compile time; the code under test keeps its own.
set(DYNO_TEST_COMPILE_OPTIONS -fPIC)
if(DYNO_SANITIZE)
  list(APPEND DYNO_TEST_COMPILE_OPTIONS -O0)
endif()

# ccache caches a source compiled with a precompiled header only when it is told to
# be lenient about the header's own #defines and the time macros; otherwise it counts
# every such source as uncacheable and compiles it again in each build directory.
if(DYNO_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Qt libraries (and the benchmark program) reuse the precompiled headers of one small
# object library, compiled with the flags the Qt libraries share.
function(dyno_qt_library_pch target)
  if(NOT DYNO_PCH)
    return()
  endif()
  if(NOT TARGET dyno_qt_pch)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/dyno_qt_pch.cpp
         CONTENT "// Carrier of the precompiled headers the Qt libraries share.\n")
    add_library(dyno_qt_pch OBJECT ${PROJECT_BINARY_DIR}/dyno_qt_pch.cpp)
    target_link_libraries(dyno_qt_pch PRIVATE Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(dyno_qt_pch PRIVATE ${DYNO_STD_PCH_HEADERS} ${DYNO_QT_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM dyno_qt_pch)
endfunction()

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
    dyno_qt_library_pch(dyno_${name})
  endif()
  dyno_unity_batches(dyno_${name})
endfunction()

# Unity builds: the sources of a library or test program are compiled in batches, each
# batch as one translation unit, so the headers they share are parsed once per batch
# rather than once per source. On two cores batches of eight take the least time:
# smaller ones parse the headers more often, larger ones leave a core idle behind the
# last, and a change to one source compiles its batch again.
# Sources of one folder share batches, so the names in their anonymous namespaces and
# their file-local (static) functions must not clash: a helper two sources need is
# declared once in a header of the folder, and two different helpers get different names.
# A source that must stay out of the batches (a system header of its own that clashes
# with the others') says so with SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(DYNO_UNITY "Compile the sources of each library and test program in batches" ON)
set(DYNO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build (0: one batch per target)")

function(dyno_unity_batches target)
  if(DYNO_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${DYNO_UNITY_BATCH_SIZE})
    # A batch includes its sources, so GCC takes their anonymous-namespace types (a
    # test's fixture, a source's helper class) for types of a header and warns on every
    # class that holds or derives from one; each batch is still one translation unit,
    # so nothing is shared between targets. (Clang has no such warning.)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# dyno_test(<name> [QT] [LABEL <label>] [DEPENDS <targets>...])
# Builds the .cpp files of the calling test folder into the program <name>_tests
# and registers every test case with CTest, labelled <name> or the LABEL given
# ("threads": run in the thread-sanitizer build too). QT tests start a headless
# QApplication (offscreen platform, 1280 x 1024 screen at 96 dpi) before they run.
function(dyno_test name)
  cmake_parse_arguments(ARG "QT" "LABEL" "DEPENDS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})  # LABEL threads: run once more in the thread-sanitizer build
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name}_tests ${sources})
  target_compile_options(${name}_tests PRIVATE ${DYNO_WARNINGS} ${DYNO_TEST_COMPILE_OPTIONS})
  if(ARG_QT)
    set(entry dyno_test_main_qt)
  else()
    set(entry dyno_test_main)
  endif()
  target_link_libraries(${name}_tests PRIVATE ${entry} ${ARG_DEPENDS})
  if(DYNO_PCH)
    target_precompile_headers(${name}_tests REUSE_FROM ${entry})
  endif()
  dyno_unity_batches(${name}_tests)
  if(DYNO_TESTS_PER_PROCESS LESS_EQUAL 1)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 120)
  else()
    dyno_test_shards(${name}_tests "${sources}" ${ARG_LABEL})
  endif()
endfunction()

# DYNO_TESTS_PER_PROCESS: 1 registers every test case with CTest as its own process
# (ctest -R <case> runs one case); more runs the cases of a program in shards of about
# that many cases each, one process per shard. A sanitized Qt test program takes most
# of a second of processor time to start, so on two cores the test command spends a
# quarter of an hour starting processes when each of two thousand cases has its own.
set(DYNO_TESTS_PER_PROCESS 1 CACHE STRING "Test cases run in one test process (1: each case its own CTest test)")

# Registers <program> as CTest tests <program>/<index>, each running one of the
# program's GoogleTest shards. The cases are counted from the sources' test macros
# (parameterised ones count once, which only makes their shards longer).
function(dyno_test_shards program sources label)
  set(cases 0)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} macros REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH macros count)
    math(EXPR cases "${cases} + ${count}")
  endforeach()
  math(EXPR shards "(${cases} + ${DYNO_TESTS_PER_PROCESS} - 1) / ${DYNO_TESTS_PER_PROCESS}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${program}/${index} COMMAND ${program} --gtest_brief=1)
    set_tests_properties(${program}/${index} PROPERTIES LABELS ${label} TIMEOUT 1800
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# dyno_resources(<target> MODULE <name> FUNCTION <namespace>::<function> LIST <file>)
# Builds the resources of a library's resource list into the library (see
# src/platform/runtime/Resources.h). The generated <namespace>::<function>() registers
# them under the module name and returns the module's handle; they are registered at
# start-up too, in every program that links the library's use of the function.
# Lines of the list (blank lines and lines starting with '#' are skipped):
#   <kind> <name or number> <file beside the list> [<hot x> <hot y>]
#       kind: cursor, bitmap, icon, data or anicursor
#   string <number> <text to the end of the line, UTF-8, without ';'>
function(dyno_resources target)
  cmake_parse_arguments(ARG "" "MODULE;FUNCTION;LIST" "" ${ARGN})
  get_filename_component(list_dir ${ARG_LIST} DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_LIST})
  file(STRINGS ${ARG_LIST} lines ENCODING UTF-8)
  set(kinds cursor 1 bitmap 2 icon 3 data 10 anicursor 21)
  set(data "")
  set(entries "")
  set(index 0)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(line MATCHES "^string[ \t]+([0-9]+)[ \t]+(.*)$")
      string(APPEND data "const char kText${index}[] = R\"dyno_res(${CMAKE_MATCH_2})dyno_res\";\n")
      string(APPEND entries "    {6, nullptr, ${CMAKE_MATCH_1}, reinterpret_cast<const unsigned char*>(kText${index}), "
                            "sizeof kText${index} - 1, 0, 0},\n")
    elseif(line MATCHES "^([a-z]+)[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]*([0-9]*)[ \t]*([0-9]*)$")
      set(kind ${CMAKE_MATCH_1})
      set(name ${CMAKE_MATCH_2})
      set(source ${list_dir}/${CMAKE_MATCH_3})
      set(hot_x ${CMAKE_MATCH_4})
      set(hot_y ${CMAKE_MATCH_5})
      list(FIND kinds ${kind} at)
      if(at LESS 0 OR NOT EXISTS ${source})
        message(FATAL_ERROR "${ARG_LIST}: bad resource line: ${line}")
      endif()
      math(EXPR at "${at} + 1")
      list(GET kinds ${at} type)
      if("${hot_x}" STREQUAL "")
        set(hot_x 0)
      endif()
      if("${hot_y}" STREQUAL "")
        set(hot_y 0)
      endif()
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      file(READ ${source} hex HEX)
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
      string(APPEND data "const unsigned char kData${index}[] = {${bytes}};\n")
      if(name MATCHES "^[0-9]+$")
        set(name_field "nullptr, ${name}")
      else()
        set(name_field "\"${name}\", 0")
      endif()
      string(APPEND entries "    {${type}, ${name_field}, kData${index}, sizeof kData${index}, ${hot_x}, ${hot_y}},\n")
    else()
      message(FATAL_ERROR "${ARG_LIST}: bad resource line: ${line}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  string(REGEX MATCH "^(.*)::([A-Za-z_0-9]+)$" _ ${ARG_FUNCTION})
  set(function_namespace ${CMAKE_MATCH_1})
  set(function_name ${CMAKE_MATCH_2})
  set(module ${ARG_MODULE})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT [=[
// Made by the build from the resource list of module "@module@".
#include "platform/runtime/Resources.h"

namespace {
@data@
const fw::ResourceEntry kEntries[] = {
@entries@};
}  // namespace

namespace @function_namespace@ {
HINSTANCE @function_name@() {
    static const HINSTANCE module = fw::RegisterResourceModule("@module@", kEntries);
    return module;
}
}  // namespace @function_namespace@

namespace {
[[maybe_unused]] const HINSTANCE kRegisteredAtStart = @function_namespace@::@function_name@();
}  // namespace
]=])
  target_sources(${target} PRIVATE ${output})
  # Its names stay out of the batches of a unity build.
  set_source_files_properties(${output} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
