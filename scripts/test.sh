#!/usr/bin/env bash
# Installs what is missing and runs every test in a build of clang's with
# AddressSanitizer and UndefinedBehaviorSanitizer: once as CTest runs them, and the
# tests that need a real X server once more on a virtual one. Then GCC builds the
# program, the benchmark program and the thread tests (the framework's, the widget
# families' timer and thread components and the serial port's) with ThreadSanitizer
# and runs those tests again there. So every source passes both compilers. Last, every
# reader of a file a user can be handed runs under libFuzzer for a bounded time
# (FUZZ_SECONDS, 10 by default), two at a time: the fuzz targets are built in the
# sanitized build, against its libraries.
#
# CTest runs each test program in shards of about forty cases, a process each: a
# sanitized Qt program takes most of a second of processor time to start, which for
# two thousand cases each in its own process was a quarter of the test time. (A
# developer's build keeps a CTest test per case: ctest -R <case>.)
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
  # A test that fails is run once more before it counts: LeakSanitizer's stop-the-world
  # tracer now and then dies of a signal of its own at a test program's exit ("Tracer
  # caught signal 11"), which says nothing of the test. A real fault fails both runs; a
  # test that passed only at its second try is named in the summary at the end, with
  # the cases that failed its first.
  local status=0
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2 ${label:+-L "^$label\$"}) \
    2>&1 | tee "$dir/ctest.log" || status=$?
  awk -f "$repo_root/scripts/second-tries.awk" "$dir/ctest.log" | sed "s|^|  $(basename "$dir") build: |" >>"$second_tries"
  return $status
}

# Tests that passed only at their second try, named at the end whether the run passes
# or fails.
second_tries=$(mktemp)
report_second_tries() {
  if [ -s "$second_tries" ]; then
    echo "These tests passed only at their second try:"
    cat "$second_tries"
  fi
  rm -f "$second_tries"
}
trap report_second_tries EXIT

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$repo_root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A sanitized build configured with another compiler starts afresh.
sanitize_dir=$repo_root/build/sanitize
if [ -f "$sanitize_dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$' "$sanitize_dir/CMakeCache.txt"; then
  rm -rf "$sanitize_dir/CMakeCache.txt" "$sanitize_dir/CMakeFiles"
fi
build_and_test "$sanitize_dir" -DDYNO_TESTS_PER_PROCESS=40 -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DDYNO_SANITIZE=ON \
               -DDYNO_FUZZ=ON -DDYNO_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
# On a real X server: menus and the clipboard (xdotool right-clicks and types, xclip
# pastes what the program copied and copies for it), text typed and pasted into every
# kind of edit, the families' controls under clicks and the wheel while disabled, boxes
# and modal windows as the window system stacks and destroys them, the lock keys as the
# display shows them, drawing over the whole screen read back from the display, MDI
# children tiled and cascaded as the screen shows them, the tray icon docked in a
# stand-in system tray and in trayer (killed and started again), the screen's pixels per
# inch (the desktop's Xft.dpi, else the server's own figure) with what scales by them,
# and the operator's program driven by real clicks and keys (its questions, boxes and
# pages as the screen shows them). The screen is one of 96 pixels per inch; the
# resolution's tests run once more on one of 144. Three X servers side by side (their
# numbers sought from apart, so that servers starting at once do not take one), a group
# of test programs on each: the tests wait for what they must see, so they hold on a
# machine busy with the other groups. Each group's output is shown once all have ended.
xserver_group() {  # <log> <first server number tried> <dpi> <test program>:<filter> ...
  local log=$1 number=$2 dpi=$3
  shift 3
  xvfb-run -a -n "$number" -s "-screen 0 1280x1024x24 -dpi $dpi" env QT_QPA_PLATFORM=xcb sh -c '
    bin=$1
    shift
    for run in "$@"; do "$bin/${run%%:*}" --gtest_filter="${run#*:}" || exit 1; done' \
    xserver-tests "$sanitize_dir/bin" "$@" >"$log" 2>&1
}
on_screen="*OnTheXServer*"
resolution="*PixelsPerInch*OnTheXServer*:*OnTheXServer*PixelsPerInch*"
xserver_group "$sanitize_dir/xserver-1.log" 140 96 "framework_tests:$on_screen:OtherProgram.*" &
first_group=$!
xserver_group "$sanitize_dir/xserver-2.log" 170 96 "app_tests:$on_screen" "gauges_tests:$on_screen" &
second_group=$!
xserver_status=0
xserver_group "$sanitize_dir/xserver-3.log" 200 96 "utilities_storage_tests:$on_screen" "widgets_tests:$on_screen" \
  "widgets_lists_tests:$on_screen" "charts_tests:$on_screen" "images_tests:$on_screen" "utilities_tests:$on_screen" &&
  xserver_group "$sanitize_dir/xserver-4.log" 200 144 "framework_tests:$resolution" \
    "utilities_storage_tests:$resolution" "widgets_tests:$resolution" || xserver_status=$?
wait "$first_group" || xserver_status=$?
wait "$second_group" || xserver_status=$?
for log in "$sanitize_dir"/xserver-{1,2,3,4}.log; do
  if [ -f "$log" ]; then cat "$log"; fi
done
rm -f "$sanitize_dir"/xserver-{1,2,3,4}.log
[ "$xserver_status" -eq 0 ] || { echo "Tests on the X server failed (see above)"; exit 1; }
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# GCC's build: the program, the benchmark program and the thread tests, all under
# ThreadSanitizer (one GCC build of everything instead of an optimised one beside a
# thread-sanitized one of half the libraries). Line tables (-g1) are all that failure
# reports and sanitizer stack traces need.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$repo_root/tests/support/tsan.supp \
target="dyno dyno_benchmarks threads_tests gauges_threads_tests widgets_threads_tests serialport_tests" \
label="(threads|widgets_threads|serialport)" \
  build_and_test "$repo_root/build/tsan" -DDYNO_TESTS_PER_PROCESS=40 -DCMAKE_BUILD_TYPE=Debug -DDYNO_SANITIZE=thread \
                 -DDYNO_BENCHMARKS=ON -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
# Every benchmark once in its short form (one round of those that take a fixed number,
# the shortest time of the others), on an X server as the start-up benchmarks need it:
# a benchmark that aborts or fails a check of its own fails the test command. The
# figures of a thread-sanitized build are not read.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$repo_root/tests/support/tsan.supp \
DYNO_BENCHMARK_SHORT=1 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$repo_root/build/tsan/bin/dyno_benchmarks" --benchmark_min_time=0.001 >"$repo_root/build/tsan/benchmarks.log" 2>&1 ||
  { tail -n 80 "$repo_root/build/tsan/benchmarks.log"; echo "The benchmark program failed in its short run (see above)"; exit 1; }
# The readers under libFuzzer (with the address and undefined-behaviour checks), each
# from the seeds its target writes with the program's own writers (and those of
# fuzz/corpus/<reader>), two at a time. New inputs they find stay in
# build/sanitize/fuzz-runs/found-<reader>, the report of each run beside them.
fuzz_dir=$sanitize_dir/fuzz-runs
fuzz_reader() {  # <reader> <largest input> [<share of FUZZ_SECONDS>]
  local reader=$1 max_len=$2 share=${3:-1} corpus=("$fuzz_dir/found-$1" "$fuzz_dir/seeds-$1")
  rm -rf "$fuzz_dir/seeds-$reader" "$fuzz_dir/$reader.failed"
  mkdir -p "$fuzz_dir/found-$reader" "$fuzz_dir/seeds-$reader"
  [ -d "$repo_root/fuzz/corpus/$reader" ] && corpus+=("$repo_root/fuzz/corpus/$reader")
  # LeakSanitizer's tracer dies of a signal of its own now and then here too ("Tracer
  # caught signal 11", in its scan of a thread's memory), which says nothing of the
  # reader: such a run is made again, at most twice. A real fault fails every run.
  local attempt
  for attempt in 1 2 3; do
    rm -f "$fuzz_dir/$reader.failed"
    (cd "$fuzz_dir" && LSAN_OPTIONS=suppressions=$repo_root/tests/support/lsan.supp:print_suppressions=0 \
       "$sanitize_dir/bin/${reader}_fuzzer" --seeds="$fuzz_dir/seeds-$reader" \
       -max_total_time="$(( ${FUZZ_SECONDS:-10} * share ))" -max_len="$max_len" -timeout=10 -rss_limit_mb=1024 \
       -print_final_stats=1 "${corpus[@]}") >"$fuzz_dir/$reader.log" 2>&1 || touch "$fuzz_dir/$reader.failed"
    [ -e "$fuzz_dir/$reader.failed" ] && grep -q '^Tracer caught signal' "$fuzz_dir/$reader.log" || break
  done
}
mkdir -p "$fuzz_dir"
# The largest input of each reader: a test file's record is 340,856 bytes at most.
for run in gif:65536 ani:65536 bitmap:65536 settings:4096 test_file:400000 \
           fuel_map:65536 chart_items:65536 zip_directory:65536 self_extractor:65536 medium_label:65536; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  IFS=: read -r reader max_len share <<<"$run"
  fuzz_reader "$reader" "$max_len" "${share:-1}" &
done
wait
# The views of a loaded test file (every page drawn and printed for four slots) take a
# few seconds an input under the sanitizers, so that target runs four times as long, and
# alone: with every core busy beside it, the tracer's signal above ends most of its runs
# (five of six runs side by side on eight cores, none of three alone).
fuzz_reader test_file_views 400000 4
failed=$(cd "$fuzz_dir" && ls -- *.failed 2>/dev/null | sed 's/\.failed$//' || true)
for reader in $failed; do
  tail -n 60 "$fuzz_dir/$reader.log"
  echo "The $reader reader failed under the fuzzer (see above; input and report in $fuzz_dir)"
done
[ -z "$failed" ]
echo "All tests passed (address/undefined and thread sanitizer builds, on an X server, fuzzed readers)."
