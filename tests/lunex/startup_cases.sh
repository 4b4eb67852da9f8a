#!/usr/bin/env bash
# startup_cases.sh LUNEX ASSEMBLE_EXE PACK_ARCHIVE: the runner's start-up on an X server (run it
# through scripts/with-display). Each case copies the runner into a folder of its own with the
# files the case needs; its pages print which one is shown and quit. A case fails on a wrong
# page, a wrong exit code or any sanitizer report on standard error.
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: startup_cases.sh LUNEX ASSEMBLE_EXE PACK_ARCHIVE" >&2; exit 2; }
lunex=$1 assemble=$2 pack=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A page that prints its name and ends the loop with the code (0 unless given).
page() { # FILE NAME [CODE] [ROOT-ATTRIBUTES]
  cat >"$1" <<EOF
<html ${4:-}><head><title>$2</title><script type="text/vkscript">
self.ready = function() { stdout.println("shown $2"); view.post(function() { Velkin.requestQuit(${3:-0}); }); };
</script></head><body>$2</body></html>
EOF
}

# A runner in a new folder: the bare one, or packaged with the archive of a folder's files.
runner_in() { # DIR [ARCHIVE-FOLDER]
  mkdir -p "$1"
  if [ $# -eq 2 ]; then
    "$pack" "$2" "$work/app.var" >/dev/null && "$assemble" "$lunex" "$work/app.var" "$1/lunex" >/dev/null
  else
    cp "$lunex" "$1/lunex"
  fi
}

fail() {
  echo "FAIL $1: $2" >&2
  failures=$((failures + 1))
}

# run CASE DIR EXPECTED-LINE EXPECTED-CODE [ARGS...]
run() {
  local name=$1 dir=$2 line=$3 code=$4
  shift 4
  (cd "$dir" && timeout 60 ./lunex "$@" >"$dir/out.txt" 2>"$dir/err.txt")
  local got=$?
  check "$name" "$dir" "$got" "$code"
  grep -qxF "$line" "$dir/out.txt" || fail "$name" "expected \"$line\", printed: $(tr '\n' '|' <"$dir/out.txt")"
}

check() { # CASE DIR GOT-CODE EXPECTED-CODE
  [ "$3" -eq "$4" ] || fail "$1" "exit code $3, expected $4"
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$2/err.txt"; then
    fail "$1" "sanitizer report"
    cat "$2/err.txt" >&2
  fi
}

# The runner's own symbols in its dynamic table: the function table alone (what else is there are
# the C++ library's, with their type information and local statics, which system libraries bind
# to, and the linker's marks).
own=$(nm -D --defined-only "$lunex" | awk '{print $3}' | grep -vE '^(_ZN?K?St|_ZSt|_ZT[ISV]N?K?St|_ZZN?K?St|_edata$|_end$|__bss_start$|_IO_stdin_used$|__(asan|ubsan|lsan|sanitizer))' | tr '\n' ' ')
[ "$own" = "VelkinFunctionTable " ] || fail dynamic-symbols "exports: $own"

# The archive every packaged case carries, and one without index.htm.
mkdir -p "$work/archive" "$work/archive-main"
page "$work/archive/index.htm" "archive index"
page "$work/archive/main.htm" "archive main"
page "$work/archive-main/main.htm" "archive main"

# No arguments: main.htm comes before index.htm.
d=$work/main-over-index
runner_in "$d"
page "$d/main.htm" "main.htm"
page "$d/index.htm" "index.htm"
run main-over-index "$d" "shown main.htm" 0

# A folder named index.htm is no page.
d=$work/folder-skipped
runner_in "$d"
mkdir "$d/index.htm"
page "$d/index.html" "index.html"
run folder-skipped "$d" "shown index.html" 0

# The first argument must end in .htm or .html (by case) and name a file, else the archive.
d=$work/capital-htm
runner_in "$d" "$work/archive"
page "$d/PAGE.HTM" "capital page"
run capital-htm "$d" "shown archive index" 0 PAGE.HTM
d=$work/missing-html
runner_in "$d" "$work/archive"
run missing-html "$d" "shown archive index" 0 missing.html
# A named page; its script sees the arguments and the runner's object.
d=$work/named-page
runner_in "$d" "$work/archive"
cat >"$d/page.html" <<'EOF'
<html><head><script type="text/vkscript">
self.ready = function() {
  var a = view.lunex.argv;
  stdout.println("argv", a.length, a[1], a[2], a[3], Asset.typeOf(view.lunex));
  Velkin.requestQuit(0);
};
</script></head><body></body></html>
EOF
run named-page "$d" "argv 4 page.html extra Ärgument lunex" 0 page.html extra Ärgument
# A relative first argument becomes a full path with its "." and ".." steps resolved.
mkdir -p "$d/sub"
cat >"$d/where.html" <<'EOF'
<html><head><script type="text/vkscript">
self.ready = function() { stdout.println("at", self.url()); Velkin.requestQuit(0); };
</script></head><body></body></html>
EOF
run dotted-path "$d" "at file://$d/where.html" 0 ./sub/../where.html

# An archive without index.htm shows its main.htm.
d=$work/archive-main-only
runner_in "$d" "$work/archive-main"
run archive-main-only "$d" "shown archive main" 0

# A packaged runner packaged again serves the newer archive.
d=$work/repackaged
runner_in "$d" "$work/archive"
"$pack" "$work/archive-main" "$work/newer.var" >/dev/null && "$assemble" "$d/lunex" "$work/newer.var" "$d/lunex" >/dev/null
run repackaged "$d" "shown archive main" 0

# The quit code is the exit code.
d=$work/quit-code
runner_in "$d"
page "$d/index.htm" "quits with 3" 3
run quit-code "$d" "shown quits with 3" 3

# A root with a window state is not shown by the runner: the window is never mapped.
d=$work/hidden
runner_in "$d"
cat >"$d/index.htm" <<'EOF'
<html window-state="hidden"><head><title>hidden page</title><script type="text/vkscript">
self.ready = function() { stdout.println("shown hidden page"); self.timer(1500ms, function() { Velkin.requestQuit(0); }); };
</script></head><body>hidden</body></html>
EOF
(cd "$d" && timeout 60 ./lunex >"$d/out.txt" 2>"$d/err.txt") &
pid=$!
mapped=0
while kill -0 "$pid" 2>/dev/null; do
  for id in $(xdotool search --name '^hidden page$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && mapped=1
  done
  sleep 0.05
done
wait "$pid"
check hidden "$d" $? 0
grep -qxF "shown hidden page" "$d/out.txt" || fail hidden "the page did not run"
[ "$mapped" -eq 0 ] || fail hidden "the window was mapped"

# A bare runner with nothing beside it shows the about page: 360 pixels wide (96 dpi), in the
# middle of the work area; closed as a window manager would, it exits 0.
d=$work/about
runner_in "$d"
(cd "$d" && timeout 60 ./lunex >"$d/out.txt" 2>"$d/err.txt") &
pid=$!
found=""
for _ in $(seq 400); do
  for id in $(xdotool search --onlyvisible --name '^lunex$' 2>/dev/null); do
    [ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" = 360 ] && found=$id
  done
  [ -n "$found" ] && break
  sleep 0.05
done
if [ -z "$found" ]; then
  fail about "no about window 360 pixels wide"
  kill "$pid"
else
  x=$(xwininfo -id "$found" | awk '/Absolute upper-left X:/ {print $4}')
  [ "$x" -eq $(((1920 - 360) / 2)) ] || fail about "not centred: x $x"
  xdotool windowactivate --sync "$found" key --clearmodifiers alt+F4
fi
wait "$pid"
check about "$d" $? 0

[ "$failures" -eq 0 ] && echo "all start-up cases passed"
exit $((failures > 0))
