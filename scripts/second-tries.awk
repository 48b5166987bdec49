# Reads a CTest log of a run with "--repeat until-pass:2 --output-on-failure" and
# prints each test that failed its first try and passed its second, with the
# GoogleTest cases that failed in that first try (or how its process ended).
function flush_cases() {
  if (current != "" && !(current in cases)) cases[current] = ""
}
/Test +#[0-9]+: / {
  name = $0
  sub(/.*Test +#[0-9]+: /, "", name)
  sub(/ \.+.*/, "", name)
  current = ""
  if ($0 ~ /\*\*\*/) {
    if (!(name in failed)) {
      failed[name] = 1
      how = $0
      sub(/.*\*\*\*/, "", how)
      sub(/ +[0-9.]+ sec.*/, "", how)
      ended[name] = how
      current = name
      cases[name] = ""
    }
  } else if ($0 ~ / Passed /) {
    if (name in failed && !(name in reported)) {
      reported[name] = 1
      order[++count] = name
    }
  }
  next
}
/^ *Start +[0-9]+: / { current = ""; next }
/^Tracer caught signal/ {
  if (current != "") ended[current] = ended[current] " (LeakSanitizer's tracer caught a signal of its own at the end)"
  next
}
/^\[  FAILED  \] [^ ]+\.[^ ]+/ {
  if (current == "") next
  test_case = $4
  if (index(" " cases[current] " ", " " test_case " ") == 0)
    cases[current] = cases[current] (cases[current] == "" ? "" : " ") test_case
}
END {
  for (i = 1; i <= count; ++i) {
    name = order[i]
    print name ": " (cases[name] != "" ? cases[name] : "the first try ended: " ended[name])
  }
}
