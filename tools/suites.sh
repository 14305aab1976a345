# The test suites of ./test's three builds, one row a build: what each
# builds and which of its tests run, with what environment. ./test and
# tools/stress-test both read it (they source this file), so a suite is
# written once. Every run is under a private Xvfb (tools/with-xvfb), from the
# source tree's top folder; tools/stress-test runs the same suites with the
# benchmarks left out.
#
# The columns, separated by two spaces or more (one space may stand inside a
# column): the build folder; the targets to build ("all": every one); the
# ctest labels to run (ctest -L; "-": every label); the labels left out
# (ctest -LE; "-": none); the environment of the run (NAME=VALUE ...; "-":
# none); the configure options (warnings are errors in every build).
SUITE_TABLE='
build       all                                              -                        -          -                             -DCMAKE_BUILD_TYPE=Release
build-asan  all                                              -                        bench|web  -                             -DCMAKE_BUILD_TYPE=Debug -DTOL_SANITIZE=address,undefined -DTOL_BUILD_BENCH=OFF
build-tsan  tests_display tests_input tests_core tests_term  display|input|core|term  e2e        TSAN_OPTIONS=halt_on_error=1  -DCMAKE_BUILD_TYPE=Debug -DTOL_SANITIZE=thread -DTOL_BUILD_BENCH=OFF
'
suite_jobs=$(nproc 2>/dev/null || echo 2)

suite_builds() {  # the build folders, in the table's order
  awk -F '  +' 'NF { print $1 }' <<<"$SUITE_TABLE"
}

suite_field() {  # suite_field BUILD N: column N (1 the build folder) of BUILD's row
  awk -F '  +' -v build="$1" -v n="$2" '$1 == build { print $n; found = 1 } END { exit !found }' <<<"$SUITE_TABLE"
}

suite_build() {  # suite_build BUILD [CONFIGURE OPTIONS...]: configure and build its targets
  local dir=$1 targets options
  shift
  targets=$(suite_field "$dir" 2) || { echo "suites: no build $dir" >&2; return 1; }
  read -ra options <<<"$(suite_field "$dir" 6)"
  local target_options=()
  [ "$targets" = all ] || target_options=(--target $targets)
  cmake -S . -B "$dir" -DTOL_WERROR=ON "${options[@]}" "$@" >/dev/null &&
    cmake --build "$dir" -j "$suite_jobs" "${target_options[@]}"
}

suite_test_command() {  # suite_test_command BUILD [--stress]: fills suite_command with its run
  local dir=$1 labels excluded environment
  labels=$(suite_field "$dir" 3) || { echo "suites: no build $dir" >&2; return 1; }
  excluded=$(suite_field "$dir" 4)
  environment=$(suite_field "$dir" 5)
  if [ "${2:-}" = --stress ]; then  # the benchmarks left out too
    case "|$excluded|" in
      "|-|") excluded=bench ;;
      *"|bench|"*) ;;
      *) excluded="bench|$excluded" ;;
    esac
  fi
  suite_command=(env)
  [ "$environment" = - ] || suite_command+=($environment)
  suite_command+=(tools/with-xvfb ctest --test-dir "$dir" --output-on-failure -j "$suite_jobs")
  [ "$labels" = - ] || suite_command+=(-L "$labels")
  [ "$excluded" = - ] || suite_command+=(-LE "$excluded")
}

suite_test() {  # suite_test BUILD [--stress]: runs its tests
  suite_test_command "$@" || return 1
  "${suite_command[@]}"
}
