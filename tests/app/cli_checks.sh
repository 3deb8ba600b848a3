#!/usr/bin/env bash
# End-to-end checks of the built game binary: help, version, a headless demo run with a
# screenshot, a scene file with an unknown field, save dumps and two games on one data folder.
set -u
exe=$1
src=$2
work=$(mktemp -d)
trap '[ -n "${first:-}" ] && kill "$first" 2> /dev/null; rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
failed=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

"$exe" --help > "$work/help.txt"
check "--help exits 0" "[ $? -eq 0 ]"
for flag in --headless --deterministic --frames --seconds --screenshot --report --scene --data-dir --config-dir --size \
            --fullscreen --windowed --version --help --level --autopilot; do
  check "--help lists $flag" "grep -q -- '$flag' '$work/help.txt'"
done
check "--version prints a version" "'$exe' --version | grep -Eq '^zentrax [0-9]+\.[0-9]+\.[0-9]+'"

"$exe" --headless --scene Demo --frames 30 --screenshot "$work/out.png" --report "$work/r.json" 2> "$work/demo.log"
check "demo run exits 0" "[ $? -eq 0 ]"
check "the report says how many frames ran" "python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r[\"frames\"] == 30, r' '$work/r.json'"
check "demo screenshot is a 1280x720 PNG that is not blank" "python3 - '$work/out.png' <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
w, h = struct.unpack('>II', data[16:24])
assert (w, h) == (1280, 720), (w, h)
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    if kind == b'IDAT':
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
stride = w * 4 + 1
pixels = set()
for y in range(0, h, 37):
    row = raw[y * stride + 1:(y + 1) * stride]
    for x in range(0, w * 4, 4 * 53):
        pixels.add(row[x:x + 3])
assert pixels != {b'\x00\x00\x00'}, 'black frame'
PY"

content="$work/content"
mkdir -p "$content/scenes" "$content/config" "$content/levels"
cp "$src/data/config/build_list.json" "$content/config/"
cp "$src/data/levels/catalogue.json" "$content/levels/"
cat > "$content/scenes/Demo.json" <<'JSON'
{"objects": [{"name": "Main Camera", "components": [{"type": "Camera", "fieldOfViw": 54}]}]}
JSON
ZX_DATA_DIR="$content" "$exe" --headless --scene Demo --frames 2 2> "$work/bad.log"
code=$?
check "a scene with an unknown field exits 2" "[ $code -eq 2 ]"
check "the error names the file and the key" "grep -q 'Demo.json' '$work/bad.log' && grep -q 'fieldOfViw' '$work/bad.log'"
"$exe" --size nonsense > /dev/null 2>&1
check "a bad flag value exits 2" "[ $? -eq 2 ]"

"$exe" --level mars:2 > /dev/null 2>&1
check "an unknown theme exits 2" "[ $? -eq 2 ]"
"$exe" --level arizona:60 > /dev/null 2>&1
check "a level outside the theme exits 2" "[ $? -eq 2 ]"
for level in arizona:10 arizona:59 port:0; do
  "$exe" --headless --level $level --autopilot --frames 5 > /dev/null 2> "$work/refused.log"
  check "$level, which has no course, is refused with exit 2" "[ $? -eq 2 ]"
  check "the refusal is one line naming the playable levels" \
    "[ \$(wc -l < '$work/refused.log') -eq 1 ] && grep -q 'playable levels: arizona:0-9' '$work/refused.log'"
done

# The level catalogue is content the game cannot start without.
nocat="$work/nocat"
mkdir -p "$nocat/config" "$nocat/levels"
cp "$src/data/config/build_list.json" "$nocat/config/"
ZX_DATA_DIR="$nocat" "$exe" --headless --frames 2 > /dev/null 2> "$work/nocat.log"
check "a missing level catalogue stops start-up with exit 1" "[ $? -eq 1 ]"
check "one line names the missing file" "[ \$(wc -l < '$work/nocat.log') -eq 1 ] && grep -q 'levels/catalogue.json' '$work/nocat.log'"
python3 - "$src/data/levels/catalogue.json" "$nocat/levels/catalogue.json" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))
c["themes"]["EPort"]["levels"][3]["goalTime"] = "soon"
json.dump(c, open(sys.argv[2], "w"))
PY
ZX_DATA_DIR="$nocat" "$exe" --headless --frames 2 > /dev/null 2> "$work/badcat.log"
check "a broken level catalogue stops start-up with exit 1" "[ $? -eq 1 ]"
check "one line names the file and the key" \
  "[ \$(wc -l < '$work/badcat.log') -eq 1 ] && grep -qF 'catalogue.json: themes.EPort.levels[3].goalTime' '$work/badcat.log'"

# The built-in driver on arizona:2 for ten seconds, twice: the report has the level's fields
# and the two runs match exactly. (tools/level-check plays whole levels.)
for n in 1 2; do
  "$exe" --headless --deterministic --level arizona:2 --autopilot --frames 600 --size 320x180 \
    --report "$work/level$n.json" --screenshot "$work/level$n.png" --data-dir "$work/l$n" --config-dir "$work/c$n" \
    2> "$work/level$n.log"
  check "autopilot run $n of arizona:2 exits 0" "[ $? -eq 0 ]"
done
check "the level report has every field" "python3 - '$work/level1.json' <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
for key in ('level', 'finished', 'failReason', 'time', 'goalTime', 'stars', 'coins', 'coinsInLevel', 'flips', 'frames'):
    assert key in r, key
assert r['level'] == 'arizona:2' and r['failReason'] == 'ENone' and r['goalTime'] == 52, r
assert r['frames'] == 600 and r['time'] > 5 and 0 < r['coins'] <= r['coinsInLevel'], r
PY"
check "the level screenshot exists" "[ -s '$work/level1.png' ]"
check "two deterministic runs give the same report" "cmp -s '$work/level1.json' '$work/level2.json'"

timeout 60 "$exe" --dump-save /dev/zero > /dev/null 2> "$work/zero.err"
check "--dump-save of endless input exits 2" "[ $? -eq 2 ] && grep -q 'larger than' '$work/zero.err'"
"$exe" --dump-save "$work/no-such.dat" > /dev/null 2> "$work/missing.err"
check "--dump-save of a missing file exits 2 and names it once" \
  "[ $? -eq 2 ] && [ \$(grep -o 'no-such.dat' '$work/missing.err' | wc -l) -eq 1 ]"
"$exe" --dump-save "$work" > /dev/null 2> "$work/dir.err"
check "--dump-save of a folder says so" "[ $? -eq 2 ] && grep -q 'is a directory' '$work/dir.err'"

# A second game on a data folder that a running one holds is refused; a dump still works.
shared="$work/shared"
"$exe" --headless --frames 1000000 --size 320x180 --data-dir "$shared" --config-dir "$work/c-first" 2> "$work/first.log" &
first=$!
for _ in $(seq 300); do
  [ -s "$shared/data.dat" ] && [ -s "$shared/zentrax.lock" ] && break
  sleep 0.1
done
"$exe" --headless --frames 5 --size 320x180 --data-dir "$shared" --config-dir "$work/c-second" 2> "$work/second.log"
code=$?
check "a second game on a held data folder exits 1" "[ $code -eq 1 ]"
check "it names the process holding the folder" "grep -q 'process $first' '$work/second.log'"
save="$shared/data.dat"
check "--dump-save beside a running game shows numbers, flags and lists in their types" "'$exe' --dump-save '$save' | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d[\"coins\"] == 1000 and d[\"mergeDone\"] is True and d[\"carsOpen\"] == [False] * 5, d
assert d[\"skins_available\"][0][0] is True and d[\"racingLevelTimes\"][0] == -1, d'"
kill "$first" 2> /dev/null
wait "$first" 2> /dev/null

exit $failed
