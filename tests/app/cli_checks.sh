#!/usr/bin/env bash
# End-to-end checks of the built game binary: help, version, a headless demo run with a
# screenshot, a scene file with an unknown field, save dumps, two games on one data folder, refused
# options and output paths, signals, the log's lines, the last picture of a three-star autopilot run
# and UI scripts driving the screens.
set -u
exe=$(realpath "$1")
src=$2
here=$(dirname "$(realpath "$0")")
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
            --fullscreen --windowed --version --help --level --autopilot --ui-script; do
  check "--help lists $flag" "grep -q -- '$flag' '$work/help.txt'"
done
check "--version prints a version" "'$exe' --version | grep -Eq '^zentrax [0-9]+\.[0-9]+\.[0-9]+'"

"$exe" --headless --scene Demo --frames 30 --screenshot "$work/out.png" --report "$work/r.json" 2> "$work/demo.log"
check "demo run exits 0" "[ $? -eq 0 ]"
check "the report says how many frames ran" "python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r[\"frames\"] == 30, r' '$work/r.json'"
check "demo screenshot is a 1280x720 PNG that is not blank" "python3 - '$work/out.png' <<'PY'
import sys; sys.path.insert(0, '$here'); import png
w, h, rows = png.load(sys.argv[1])
assert (w, h) == (1280, 720), (w, h)
pixels = {bytes(rows[y][x:x + 3]) for y in range(0, h, 37) for x in range(0, w * 4, 4 * 53)}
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
for level in port:0 racing:3; do
  "$exe" --headless --level $level --autopilot --frames 5 > /dev/null 2> "$work/refused.log"
  check "$level, which has no course, is refused with exit 2" "[ $? -eq 2 ]"
  check "the refusal is one line naming the playable levels" \
    "[ \$(wc -l < '$work/refused.log') -eq 1 ] && grep -q 'playable levels: arizona:0-' '$work/refused.log'"
done

# The level catalogue is content the game cannot start without.
nocat="$work/nocat"
mkdir -p "$nocat/config" "$nocat/levels"
cp "$src/data/config/build_list.json" "$nocat/config/"
ZX_DATA_DIR="$nocat" "$exe" --headless --frames 2 > /dev/null 2> "$work/nocat.log"
check "a missing level catalogue stops start-up with exit 1" "[ $? -eq 1 ]"
check "one line names the missing file" "[ \$(wc -l < '$work/nocat.log') -eq 1 ] && grep -q 'levels/catalogue.json' '$work/nocat.log'"
ZX_DATA_DIR="$nocat" "$exe" --help > /dev/null 2>&1
check "--help does without the catalogue" "[ $? -eq 0 ]"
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
# Chance repeats too: a first start names the player at random.
check "two deterministic first starts draw the same player name" "python3 - '$work/c1/prefs.json' '$work/c2/prefs.json' <<'PY'
import json, sys
a, b = (json.load(open(f))['PlayerName'] for f in sys.argv[1:])
assert a == b, (a, b)
PY"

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

# An option is never the value of the one before it.
(cd "$work" && "$exe" --headless --frames 2 --screenshot --headless > /dev/null 2> "$work/dash.err")
check "--screenshot --headless exits 2" "[ $? -eq 2 ]"
check "and says the option is not a file name" "grep -q 'not the option --headless' '$work/dash.err'"
check "and writes no file named --headless" "[ ! -e '$work/--headless' ]"

# Output paths the run cannot write are refused before the run: no window, no start line.
: > "$work/state/zentrax/zentrax.log"
"$exe" --headless --frames 2 --screenshot "$work/nowhere/s.png" > /dev/null 2> "$work/nowhere.err"
check "a screenshot in a missing folder exits 2" "[ $? -eq 2 ]"
check "the message names the path" "grep -q '$work/nowhere/s.png' '$work/nowhere.err'"
"$exe" --headless --frames 2 --report "$work" > /dev/null 2> "$work/folder.err"
check "a report onto a folder exits 2" "[ $? -eq 2 ] && grep -q 'is a folder' '$work/folder.err'"
check "neither run started" "! grep -q starts '$work/state/zentrax/zentrax.log'"

# A write that fails at the end of the run (here a name too long for the file system) exits 1.
long=$(printf 'x%.0s' $(seq 300))
"$exe" --headless --scene Demo --frames 2 --screenshot "$work/$long.png" > /dev/null 2>&1
check "a screenshot that cannot be written exits 1" "[ $? -eq 1 ]"
"$exe" --headless --scene Demo --frames 2 --report "$work/$long.json" > /dev/null 2>&1
check "a report that cannot be written exits 1" "[ $? -eq 1 ]"

# SIGINT and SIGTERM end the run with 130 and 143, the report still written. The signal goes
# once the run has said it started (read from a pipe, so nothing waits on a clock).
signal_run() {
  local sig=$1 report="$work/signal-$1.json" pipe="$work/signal-$1.pipe"
  mkfifo "$pipe"
  "$exe" --headless --scene Demo --frames 20000 --size 320x180 --report "$report" > /dev/null 2> "$pipe" &
  local pid=$!
  exec 3< "$pipe"
  while read -r line <&3; do
    case $line in *" starts: "*) break ;; esac
  done
  cat <&3 > /dev/null &
  kill -"$sig" "$pid"
  wait "$pid"
  local code=$?
  exec 3<&-
  echo "$code"
}
code=$(signal_run INT)
check "SIGINT exits 130" "[ $code -eq 130 ]"
check "and writes the report" "python3 -c 'import json,sys; json.load(open(sys.argv[1]))[\"frames\"]' '$work/signal-INT.json'"
code=$(signal_run TERM)
check "SIGTERM exits 143" "[ $code -eq 143 ]"
check "and writes the report" "[ -s '$work/signal-TERM.json' ]"

# Log lines: time, process id and level; a start line with the version, folders and options;
# debug lines only with --verbose. A relative XDG_STATE_HOME is ignored.
mkdir -p "$work/home" "$work/cwd"
(cd "$work/cwd" && HOME="$work/home" XDG_STATE_HOME=relative "$exe" --headless --scene Demo --frames 2 \
  --data-dir "$work/logrun" > /dev/null 2>&1)
logfile="$work/home/.local/state/zentrax/zentrax.log"
check "a relative XDG_STATE_HOME falls back to ~/.local/state" "[ -s '$logfile' ] && [ ! -e '$work/cwd/relative' ]"
check "every log line has a UTC time, the process id and a level" \
  "[ -s '$logfile' ] && ! grep -Evq '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z \[[0-9]+\] (info|error|debug): ' '$logfile' '$work/state/zentrax/zentrax.log'"
check "the run's first line names the version, the folders and the options" \
  "head -1 '$logfile' | grep -Eq 'info: zentrax [0-9]+\.[0-9]+\.[0-9]+ starts: data $work/logrun, config .*, logs $work/home/.local/state/zentrax, content .*; options: --headless --scene Demo --frames 2 --data-dir $work/logrun$'"
check "the autopilot runs logged no debug lines" "! grep -q 'debug:\|GetSceneNumberToLoad\|data path' '$work/state/zentrax/zentrax.log' '$work/level1.log'"
"$exe" --headless --deterministic --level arizona:2 --autopilot --frames 3 --size 320x180 --verbose \
  --data-dir "$work/v" --config-dir "$work/vc" 2> "$work/verbose.log"
check "--verbose lets them through" "grep -q 'debug: GetSceneNumberToLoad' '$work/verbose.log'"

# A whole three-star autopilot run: its last picture shows the result screen at rest, every
# star lit (a star still fading in is darker, one yet to come is the panel's blue).
"$exe" --headless --deterministic --level arizona:6 --autopilot --size 320x180 --report "$work/stars.json" \
  --screenshot "$work/stars.png" --data-dir "$work/s" --config-dir "$work/sc" 2> /dev/null
check "the three-star run exits 0" "[ $? -eq 0 ] && grep -q '\"stars\": 3' '$work/stars.json'"
check "its screenshot shows three lit stars" "python3 - '$work/stars.png' <<'PY'
import sys; sys.path.insert(0, '$here'); import png
w, h, rows = png.load(sys.argv[1])
for sx, sy in ((-250, 130), (0, 170), (250, 130)):  # star centres on the 1920x1080 panel
    x, y = round(w / 2 + sx * h / 1080), round(h / 2 - sy * h / 1080)
    r, g, b = rows[y][x * 4:x * 4 + 3]
    assert r > 230 and 140 < g < 210 and b < 60, ((x, y), (r, g, b))
PY"

# UI scripts. A bad line stops before the run; a step not met in time or left over exits 3.
cat > "$work/bad-script.txt" <<'EOF'
# a comment, then a blank line

wait 1
hold gas soon
EOF
: > "$work/state/zentrax/zentrax.log"
"$exe" --headless --deterministic --ui-script "$work/bad-script.txt" > /dev/null 2> "$work/bad-script.err"
check "a script with a bad line exits 2" "[ $? -eq 2 ]"
check "the message names the file, the line and why" \
  "grep -qF '$work/bad-script.txt:4: hold needs an action and a number of seconds above 0' '$work/bad-script.err'"
check "and the run never started" "! grep -q starts '$work/state/zentrax/zentrax.log'"
"$exe" --headless --ui-script "$work/no-script.txt" > /dev/null 2> "$work/no-script.err"
check "a missing script exits 2 naming it" "[ $? -eq 2 ] && grep -q 'no-script.txt' '$work/no-script.err'"
printf 'shot %s\n' "$work/nowhere/s.png" > "$work/shot-script.txt"
"$exe" --headless --ui-script "$work/shot-script.txt" > /dev/null 2> "$work/shot-script.err"
check "a shot into a missing folder exits 2 before the run" \
  "[ $? -eq 2 ] && grep -qF 'shot-script.txt:1: shot $work/nowhere/s.png: the folder' '$work/shot-script.err'"

printf 'wait 0.5\nclick Nowhere\n' > "$work/missing-button.txt"
"$exe" --headless --deterministic --scene UITest --size 320x180 --ui-script "$work/missing-button.txt" \
  --data-dir "$work/ui1" --config-dir "$work/uc1" > /dev/null 2> "$work/missing-button.err"
check "a click on a button that never shows exits 3" "[ $? -eq 3 ]"
check "naming the line and listing the visible buttons and texts" \
  "grep -q 'missing-button.txt:2: click Nowhere: .* within 2 s; visible buttons: .*\"PLAY\" (Play).*\"LOCKED\" (Locked) disabled.*; visible texts: .*\"Interface test\"' '$work/missing-button.err'"
printf 'expect Interface test\nwait 5\n' > "$work/long-script.txt"
"$exe" --headless --deterministic --scene UITest --size 320x180 --frames 60 --ui-script "$work/long-script.txt" \
  --data-dir "$work/ui2" --config-dir "$work/uc2" > /dev/null 2> "$work/long-script.err"
check "a run that ends before its script exits 3" \
  "[ $? -eq 3 ] && grep -q 'long-script.txt:2: the run ended before the script did: 1 step left' '$work/long-script.err'"

# Beside the autopilot: it finishes the first level from an empty data folder, the script waits
# for the result screen, takes its picture and presses RETRY with the pointer, and the level
# starts again. The run ends with the script.
cat > "$work/retry.txt" <<'EOF'
wait 46                  # the autopilot's finish takes about 45 s of game time
expect LEVEL COMPLETE!
shot result.png          # relative to the current folder
click retry              # the button's text, whatever its case
expect Arizona Level 1
EOF
(cd "$work" && "$exe" --headless --deterministic --level arizona:0 --autopilot --size 320x180 --ui-script retry.txt \
  --report "$work/retry.json" --data-dir "$work/ui3" --config-dir "$work/uc3" > /dev/null 2> "$work/retry.log")
check "the script beside the autopilot exits 0" "[ $? -eq 0 ]"
check "its shot is the result screen at 320x180: the navy panel on either side" "python3 - '$work/result.png' <<'PY'
import sys; sys.path.insert(0, '$here'); import png
w, h, rows = png.load(sys.argv[1])
assert (w, h) == (320, 180), (w, h)
for fx, fy in ((0.2, 0.5), (0.8, 0.45)):
    x, y = int(w * fx), int(h * fy)
    r, g, b = rows[y][x * 4:x * 4 + 3]
    assert abs(r - 27) < 12 and abs(g - 38) < 12 and abs(b - 59) < 12, ((x, y), (r, g, b))
PY"
check "and the retried level is running again when the script ends" "python3 - '$work/retry.json' <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
assert r['level'] == 'arizona:0' and not r['finished'] and r['time'] < 3, r
PY"

# Whole flows through the menus, each from an empty data folder.
flows="$here/flows"
(cd "$work" && "$exe" --headless --deterministic --autopilot --size 320x180 --ui-script "$flows/first-level-to-menu.txt" \
  --report "$work/flow1.json" --data-dir "$work/f1" --config-dir "$work/fc1" > /dev/null 2> "$work/flow1.log")
code=$?
check "the first level, level select, level 3, pause, restart and back to the menu exit 0" "[ $code -eq 0 ]"
[ $code -eq 0 ] || grep 'error:' "$work/flow1.log"
check "and the run ends in the menu after level 3" "python3 - '$work/flow1.json' <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
assert r['scene'] == 'MainMenu' and r['level'] == 'arizona:2', r
PY"
# The garage after a won first level: the magnet refused for want of coins, a paint job bought
# with notes, and Play; the save holds the notes paid and the paint on the car.
(cd "$work" && "$exe" --headless --deterministic --autopilot --size 320x180 --ui-script "$flows/garage-purchases.txt" \
  --report "$work/flow4.json" --data-dir "$work/f4" --config-dir "$work/fc4" > /dev/null 2> "$work/flow4.log")
code=$?
check "the garage flow exits 0" "[ $code -eq 0 ]"
[ $code -eq 0 ] || grep 'error:' "$work/flow4.log"
"$exe" --dump-save "$work/f4/data.dat" > "$work/flow4-save.json" 2>/dev/null
check "and the save holds the engine level and paint job bought, and no magnet level paid for" "python3 - '$work/flow4-save.json' '$work/flow4.json' <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
r = json.load(open(sys.argv[2]))
assert s['skins_available'][0][2] and s['skinUpgradeStatus'][0] == 2, s
assert s['engineUpgradeStatus'][s['selectedEngine']] == 1, s
assert s['selectedMagnet'] == 5 and s['coins'] >= 1000 - 20, s
assert s['notes'] < 50 - 20 + 5, s
assert r['scene'] == '_Scenes/Theme01', r
PY"
check "and the car in the level wears the blue paint (the starting car is orange)" "python3 - '$work/garage-level.png' <<'PY'
import sys; sys.path.insert(0, '$here'); import png
w, h, rows = png.load(sys.argv[1])
blue = sum(1 for y in range(int(h * 0.4), int(h * 0.75)) for x in range(int(w * 0.2), int(w * 0.6))
           if rows[y][4 * x + 2] > rows[y][4 * x] + 40 and rows[y][4 * x + 2] > rows[y][4 * x + 1] + 20)
assert blue > 100, blue
PY"
# Turned off in the pause menu's settings, the shadows stay off in the next start: the same
# moment of the level is lighter than with a copy of the folders where only the shadows are on.
(cd "$work" && "$exe" --headless --deterministic --size 320x180 --ui-script "$flows/shadows-off.txt" \
  --data-dir "$work/f2" --config-dir "$work/fc2" > /dev/null 2> "$work/flow2.log")
code=$?
check "turning the shadows off in the settings exits 0" "[ $code -eq 0 ]"
[ $code -eq 0 ] || grep 'error:' "$work/flow2.log"
check "and stores it" "python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))[\"ShadowsToggle\"] == {\"i\": 0}' '$work/fc2/prefs.json'"
mkdir -p "$work/f3" "$work/fc3"
cp "$work/f2/data.dat" "$work/f3/"
python3 - "$work/fc2/prefs.json" "$work/fc3/prefs.json" <<'PY'
import json, sys
prefs = json.load(open(sys.argv[1]))
prefs['ShadowsToggle'] = {'i': 1}
json.dump(prefs, open(sys.argv[2], 'w'))
PY
for run in 2 3; do
  "$exe" --headless --deterministic --level arizona:0 --frames 120 --size 320x180 --screenshot "$work/shadows-$run.png" \
    --data-dir "$work/f$run" --config-dir "$work/fc$run" > /dev/null 2>&1
done
check "the next start draws without shadows: where the pictures differ, the one with shadows is darker" \
  "python3 - '$work/shadows-2.png' '$work/shadows-3.png' <<'PY'
import sys; sys.path.insert(0, '$here'); import png
w, h, off = png.load(sys.argv[1])
_, _, on = png.load(sys.argv[2])
changed = [(sum(off[y][x:x + 3]), sum(on[y][x:x + 3])) for y in range(h) for x in range(0, w * 4, 4)
         if off[y][x:x + 3] != on[y][x:x + 3]]
assert len(changed) > 50, len(changed)
assert sum(b for _, b in changed) < sum(a for a, _ in changed), 'shadows should darken'
PY"

# The tutorial course's fly-through skipped with its button: the player drives at once.
(cd "$work" && "$exe" --headless --deterministic --size 320x180 --ui-script "$flows/skip-fly-through.txt" \
  --report "$work/skip.json" --data-dir "$work/fskip" --config-dir "$work/fcskip" > /dev/null 2> "$work/skip.log")
code=$?
check "skipping the fly-through exits 0" "[ $code -eq 0 ]"
[ $code -eq 0 ] || grep 'error:' "$work/skip.log"
check "and the car is on its way in the first level" "python3 - '$work/skip.json' <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
assert r['level'] == 'arizona:0' and r['time'] > 1 and r['failReason'] == 'ENone', r
PY"

# The online arena with the built-in driver and no script: it beats the shipped drive to the line.
"$exe" --headless --deterministic --size 320x180 --scene ArenaLevel001 --autopilot --report "$work/arena.json" \
  --screenshot "$work/arena.png" --data-dir "$work/arena" --config-dir "$work/arenac" > /dev/null 2> "$work/arena.log"
check "the arena run exits 0" "[ $? -eq 0 ]"
check "and finishes, scoring no level" "python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r[\"finished\"] and r[\"level\"] == \"ArenaLevel001\" and r[\"stars\"] == 0, r' '$work/arena.json'"
check "against the opponent's drive" "! grep -q 'error' '$work/arena.log'"
check "its result screen has no Next and centres the three buttons left" "python3 - '$work/arena.png' <<'PY'
import sys; sys.path.insert(0, '$here'); import png
w, h, rows = png.load(sys.argv[1])
y = round(h / 2 + 340 * h / 1080)  # the button row of the 1920x1080 panel
teal = [x for x in range(w) if rows[y][4 * x] < 120 and rows[y][4 * x + 1] > 150 and rows[y][4 * x + 2] > 140]
assert teal, 'no buttons'
assert abs(teal[0] - (w - 1 - teal[-1])) <= 4, (teal[0], teal[-1])
PY"

# The part shop's buttons, clicked: what they bought is in the save, whole.
(cd "$work" && "$exe" --headless --deterministic --scene test/part_shop --size 320x180 --ui-script "$flows/part-shop.txt" \
  --data-dir "$work/fshop" --config-dir "$work/fcshop" > /dev/null 2> "$work/flowshop.log")
code=$?
check "upgrading and buying in the part shop exits 0" "[ $code -eq 0 ]"
[ $code -eq 0 ] || grep 'error:' "$work/flowshop.log"
check "and the save holds the lower coins and notes, the new levels and the fitted pipe" "'$exe' --dump-save '$work/fshop/data.dat' | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d[\"coins\"] == 980 and d[\"notes\"] == 10, d
assert d[\"engineUpgradeStatus\"][:3] == [1, 0, -2] and d[\"exhaustUpgradeStatus\"][:3] == [0, 0, -2], d
assert d[\"selectedEngine\"] == 0 and d[\"selectedExhaust\"] == 1, d
'"

exit $failed
