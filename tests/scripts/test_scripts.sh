#!/usr/bin/env bash
# The test script's background builds (the Windows libraries, the portable
# folder's) end with the run that started them, compilers and all, however
# the run ends; and two builds of those libraries never share their cache
# folder at once.
#   test_scripts.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
cleanup() {
  for pid in "$work"/*.pid; do [[ -f $pid ]] && kill "$(cat "$pid")" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# 1. scripts/test in a copy whose stages are stand-ins: each background build
# starts a long child and records it, and the first build stage fails once
# those children run. The run must leave no part of either build behind.
copy=$work/repo
mkdir -p "$copy/scripts" "$work/bin"
cp "$repo/scripts/test" "$copy/scripts/test"
printf '#!/bin/sh\nexit 0\n' >"$copy/scripts/deps"
printf '#!/bin/sh\nexit 0\n' >"$copy/scripts/check-layers"
cat >"$copy/scripts/windows-deps" <<STUB
#!/bin/sh
sleep 300 &
echo \$! >"$work/child.pid"
wait
STUB
cat >"$copy/scripts/portable-deps" <<STUB
#!/bin/sh
sleep 300 &
echo \$! >"$work/portable-child.pid"
wait
STUB
cat >"$work/bin/cmake" <<STUB
#!/bin/sh
# The dev stage fails, once both builds are under way.
for i in \$(seq 100); do [ -s "$work/child.pid" ] && [ -s "$work/portable-child.pid" ] && exit 1; sleep 0.1; done
exit 1
STUB
chmod +x "$copy/scripts/"* "$work/bin/cmake"
if PATH=$work/bin:$PATH timeout 60 "$copy/scripts/test" >"$work/test.log" 2>&1 </dev/null; then
  fail "the run passed with a failing stage: $(cat "$work/test.log")"
fi
[[ -s $work/child.pid ]] || fail "the stand-in Windows build never started: $(cat "$work/test.log")"
child=$(cat "$work/child.pid")
for _ in $(seq 50); do kill -0 "$child" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$child" 2>/dev/null; then fail "the Windows build's child $child outlived the run"; fi
[[ -s $work/portable-child.pid ]] || fail "the stand-in portable build never started: $(cat "$work/test.log")"
child=$(cat "$work/portable-child.pid")
for _ in $(seq 50); do kill -0 "$child" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$child" 2>/dev/null; then fail "the portable build's child $child outlived the run"; fi
echo "ok: the background builds ended with the run"

# 2. scripts/windows-deps waits while another holds its cache folder, and
# touches nothing there meanwhile.
cache=$work/cache
mkdir -p "$cache"
exec 8>"$cache/.lock"
flock 8 # held by this script until it ends
rc=0
VORLAMIX_WINDOWS_DEPS=$cache timeout 3 "$repo/scripts/windows-deps" >"$work/deps.log" 2>&1 </dev/null 8>&- || rc=$?
[[ $rc == 124 ]] || fail "windows-deps did not wait for the lock (exit $rc): $(cat "$work/deps.log")"
grep -q "waiting for another build" "$work/deps.log" || fail "windows-deps did not say it waits: $(cat "$work/deps.log")"
[[ ! -e $cache/apt/sources.list ]] || fail "windows-deps wrote into the cache while another build held it"
echo "ok: windows-deps waits for the build holding its cache"
echo "PASS: the test script's Windows build"
