#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmark program optimised, as
# users build them, and runs every test in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer: once as CTest runs them, and the tests that need a real X
# server once more on a virtual one. The thread tests (the framework's, the widget
# families' timer and thread components and the serial port's) run again under
# ThreadSanitizer, in a build of their programs alone; the GIF and animated-cursor
# readers run under libFuzzer for a bounded time.
#
# The tests run once, under the sanitizers, not a second time optimised: that second
# build compiled every test program again and took a quarter of a cold run on two cores,
# and what it could find beyond the sanitized run (undefined behaviour that shows only at
# a higher optimisation) is what UndefinedBehaviorSanitizer reports.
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
cmake -S "$repo_root" -B "$repo_root/build/test" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$repo_root/build/test" -j "$jobs" --target dyno dyno_benchmarks

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$repo_root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build_and_test "$repo_root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DDYNO_SANITIZE=ON \
               -DDYNO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
# On a real X server: menus and the clipboard (xdotool right-clicks and types, xclip
# pastes what the program copied and copies for it), boxes and modal windows as the
# window system stacks and destroys them, the lock keys as the display shows them, and
# drawing over the whole screen read back from the display.
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb sh -c '
  "$1/framework_tests" --gtest_filter="*OnTheXServer*:OtherProgram.*" &&
  "$1/gv_tests" --gtest_filter="*OnTheXServer*" &&
  "$1/ux_tests" --gtest_filter="*OnTheXServer*"' xserver-tests "$repo_root/build/sanitize/bin"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$repo_root/tests/support/tsan.supp \
target="threads_tests gv_threads_tests ux_threads_tests serialport_tests" label="(threads|ux_threads|serialport)" \
  build_and_test "$repo_root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DDYNO_SANITIZE=thread \
                 -DDYNO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
# The GIF and animated-cursor readers under libFuzzer (with address and undefined-
# behaviour checks), 20 seconds each, from the seed files in fuzz/corpus. The fuzz
# build compiles only the readers' sources. New inputs it finds stay under build/fuzz.
cmake -S "$repo_root/fuzz" -B "$repo_root/build/fuzz" -G Ninja "${launcher[@]}" \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$repo_root/build/fuzz" -j "$jobs"
for reader in gif ani; do
  mkdir -p "$repo_root/build/fuzz/found-$reader"
  if ! "$repo_root/build/fuzz/${reader}_fuzzer" -max_total_time=20 -max_len=65536 -rss_limit_mb=1024 \
       -print_final_stats=1 "$repo_root/build/fuzz/found-$reader" "$repo_root/fuzz/corpus/$reader" \
       2>&1 | tail -n 40; then
    echo "The $reader reader failed under the fuzzer (see above)"
    exit 1
  fi
done
echo "All tests passed (address/undefined and thread sanitizer builds, on an X server, fuzzed readers)."
