#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in an optimised
# build, and in a build with AddressSanitizer and UndefinedBehaviorSanitizer. The
# thread tests (the framework's, the widget families' timer and thread components and the
# serial port's) run a third time under ThreadSanitizer, in a build of their programs alone.
# The benchmark program is built (not run) so that it keeps compiling.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$repo_root/scripts/install-deps.sh"

build_and_test() {  # <build dir> <cmake options...>
  local dir=$1; shift
  cmake -S "$repo_root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${target:+--target $target}  # target: one or more, split on blanks
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 ${label:+-L "^$label\$"})
}

# Line tables (-g1) are all that failure reports and sanitizer stack traces need;
# full debug information would take a third of the compile time.
build_and_test "$repo_root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
               -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# Menus and the clipboard once more on a real X server: xdotool right-clicks and types,
# xclip pastes what the program copied and copies for it.
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$repo_root/build/test/bin/framework_tests" --gtest_filter='*OnTheXServer*:OtherProgram.*'
# The lock keys as an X display shows them (the widget family's key status).
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
  "$repo_root/build/test/bin/gv_tests" --gtest_filter='*OnTheXServer*'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$repo_root/tests/support/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build_and_test "$repo_root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DDYNO_SANITIZE=ON \
                 -DDYNO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$repo_root/tests/support/tsan.supp \
target="threads_tests gv_threads_tests ux_threads_tests serialport_tests" label="(threads|ux_threads|serialport)" \
  build_and_test "$repo_root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DDYNO_SANITIZE=thread \
                 -DDYNO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
echo "All tests passed (optimised, address/undefined and thread sanitizer builds)."
