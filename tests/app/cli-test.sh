#!/usr/bin/env bash
# End-to-end checks of the motomerge command line, headless.
# usage: cli-test.sh MOTOMERGE_BINARY ASSETS_DIR WORK_DIR
set -u
bin="$1" assets="$2" work="$3"
fail=0
check() {  # name, condition (0 = good)
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi
}
rm -rf "$work" && mkdir -p "$work"

# save show on an empty folder creates the file with first-start values and prints it.
out=$("$bin" save show --data-dir "$work/empty" --assets "$assets" 2>&1)
grep -q '"money":40,' "$work/empty/myData.json" 2>/dev/null
check "save show creates myData.json with first-start money" $?
echo "$out" | grep -q '"weaponLevel":-1'
check "save show prints the file" $?
"$bin" save delete --data-dir "$work/empty" --assets "$assets" >/dev/null 2>&1
[ ! -e "$work/empty/myData.json" ]
check "save delete removes it" $?
printf 'garbage' > "$work/empty/myData.json"
out=$("$bin" save reset --data-dir "$work/empty" --assets "$assets" 2>&1)
echo "$out" | grep -q '"money":40,'
check "save reset starts again from first-start values" $?

# The developer's garage and race switches take only their known values.
for bad in "--garage sofa" "--race rally"; do
  out=$("$bin" --headless --frames 1 --data-dir "$work/data" --assets "$assets" $bad 2>&1)
  code=$?
  [ $code -ne 0 ] && echo "$out" | grep -q -e "${bad%% *}"
  check "$bad is refused, naming the option ($code)" $?
done

# A broken settings field stops the game, naming the file and the field.
cp -r "$assets" "$work/assets"
sed -i 's/"spawnPrice": 10.0/"spawnPrice": "ten"/' "$work/assets/gameplaySettings.json"
out=$("$bin" --headless --frames 1 --data-dir "$work/data" --assets "$work/assets" 2>&1)
code=$?
[ $code -ne 0 ]
check "broken settings exit non-zero ($code)" $?
echo "$out" | grep -q 'gameplaySettings.json: field spawnPrice: expected a number'
check "the message names the file and the field" $?

# The developer's clock offset and the autoplayer's tap rate take only sane values.
for bad in "--clock-offset -5" "--clock-offset 1e9" "--autoplay --autoplay-tap-rate 9" "--autoplay-tap-rate 0.5"; do
  out=$("$bin" --headless --frames 1 --data-dir "$work/data" --assets "$assets" $bad 2>&1)
  code=$?
  [ $code -ne 0 ]
  check "$bad is refused ($code)" $?
done

# Come back an hour later: the welcome-back card offers the time away.
"$bin" save reset --data-dir "$work/away" --assets "$assets" >/dev/null 2>&1
printf 'wait 3\nquit\n' > "$work/away.txt"
"$bin" --headless --script "$work/away.txt" --data-dir "$work/away" --assets "$assets" >/dev/null 2>&1
printf 'wait 3\ndump %s\nclick welcomeCollectButton\nwait 1\ndump %s\nquit\n' "$work/away1.json" "$work/away2.json" \
  > "$work/away.txt"
"$bin" --headless --script "$work/away.txt" --data-dir "$work/away" --assets "$assets" --clock-offset 3600 \
  > "$work/away.log" 2>&1
check "a run an hour later succeeds" $?
grep -q '"welcomeBack"' "$work/away1.json" 2>/dev/null && grep -q '"seconds": 36[0-9][0-9]' "$work/away1.json"
check "the dump shows the card and the time away" $?
! grep -q '"welcomeBack"' "$work/away2.json" 2>/dev/null && grep -q 'WELCOME BACK PAID' "$work/away.log"
check "COLLECT pays and closes the card" $?

# A bad entry in services.json turns that service off and the game plays:
# an empty iOS ad unit id and a key one letter short reach the game scene.
cp -r "$assets" "$work/assets-services"
sed -i 's/"iosRewardedAdUnitId": "[^"]*"/"iosRewardedAdUnitId": ""/; s/"attributionDevKey": "[^"]\([^"]*\)"/"attributionDevKey": "\1"/' \
  "$work/assets-services/services.json"
printf 'wait 3\ndump %s\nquit\n' "$work/services.json" > "$work/services.txt"
out=$("$bin" --headless --script "$work/services.txt" --data-dir "$work/services" --assets "$work/assets-services" 2>&1)
check "bad service settings do not stop the game ($?)" $?
grep -q '"scene": "GameCity"' "$work/services.json" 2>/dev/null
check "the game scene loads with the bad services" $?
[ "$(echo "$out" | grep -c 'services.json: field iosRewardedAdUnitId: must not be empty')" -eq 1 ] &&
  [ "$(echo "$out" | grep -c 'services.json: field attributionDevKey: must be 22 letters or digits; attribution stays off')" -eq 1 ]
check "one warning for each bad field, naming it" $?

# A scripted cold start: the loader first, then the saved level's scene, whose
# race button switches to the race; the dumps say where the game is. The save
# is of a player whose fitted parts have opened the races (engine, nitro and
# weapon levels plus 3 reach the settings' count): before that the lobby
# shows no race button.
"$bin" save reset --data-dir "$work/data" --assets "$assets" >/dev/null 2>&1
sed -i 's/"engineLevel":0,/"engineLevel":1,/; s/"nitroLevel":0,/"nitroLevel":1,/; s/"weaponLevel":-1,/"weaponLevel":0,/' \
  "$work/data/myData.json"
grep -q '"engineLevel":1,' "$work/data/myData.json" && grep -q '"weaponLevel":0,' "$work/data/myData.json"
check "a save with the races open" $?
printf 'frames 5\ndump %s\nwait 2.2\nclick raceButton\nwait 1.5\ndump %s\nquit\n' \
  "$work/loader.json" "$work/dump.json" > "$work/script.txt"
"$bin" --headless --script "$work/script.txt" --data-dir "$work/data" --assets "$assets" > "$work/run.txt" 2>&1
check "scripted run succeeds" $?
grep -q '"scene": "Loader"' "$work/loader.json" 2>/dev/null
check "a cold start shows the loader first" $?
grep -q '"levelManager": "inRace"' "$work/dump.json" 2>/dev/null && grep -q '"scene": "GameCity"' "$work/dump.json"
check "the click shows in the dump" $?
grep -q '"name":"on_race_start"' "$work/data/analytics.jsonl" 2>/dev/null
check "the race start reaches the analytics log" $?
# The same race twice with the same seed ends the same: same place, same
# distances, the same dump to the last digit.
for run in 1 2; do
  rm -rf "$work/race$run" && mkdir -p "$work/race$run" && cp "$work/data/myData.json" "$work/race$run/"
  { cat "$(dirname "$0")/../scenarios/race-run.txt"; printf 'dump %s\nquit\n' "$work/race$run.json"; } > "$work/race$run.txt"
  "$bin" --headless --seed 7 --fixed-dt 0.016667 --script "$work/race$run.txt" --data-dir "$work/race$run" \
    --assets "$assets" > "$work/race$run.log" 2>&1
done
grep -q '"winPanel"' "$work/race1.json" 2>/dev/null
check "the scripted race reaches the finish and its win panel" $?
cmp -s "$work/race1.json" "$work/race2.json"
check "a replayed race with the same seed gives the same dump" $?
printf 'frames 2\nexplode now\n' > "$work/bad.txt"
out=$("$bin" --headless --script "$work/bad.txt" --data-dir "$work/data" --assets "$assets" 2>&1)
[ $? -ne 0 ] && echo "$out" | grep -q 'bad.txt:2: unknown command'
check "a bad script line fails with its line number" $?
# Every command checks the same assets: save show refuses bad character settings too.
cp -r "$assets" "$work/assets-char"
sed -i 's/"lobbyTapHandSpeed": [0-9.]*/"lobbyTapHandSpeed": "fast"/' "$work/assets-char/characterSettings.json"
out=$("$bin" save show --data-dir "$work/char" --assets "$work/assets-char" 2>&1)
code=$?
[ $code -eq 2 ] && echo "$out" | grep -q 'characterSettings.json: field lobbyTapHandSpeed: expected a number'
check "save show checks the character settings ($code)" $?
[ ! -e "$work/char/myData.json" ]
check "and touches no save file when they are bad" $?

# A save file that became a folder: the backup wins, the folder is kept aside.
mkdir -p "$work/folder"
"$bin" save soak 2 --data-dir "$work/folder" --assets "$assets" >/dev/null 2>&1
rm "$work/folder/myData.json" && mkdir "$work/folder/myData.json"
out=$("$bin" save show --data-dir "$work/folder" --assets "$assets" 2>&1)
echo "$out" | grep -q '"money":41,' && echo "$out" | grep -q 'SAVE FILE RESTORED FROM BACKUP' &&
  [ -d "$work/folder/myData.json.unreadable-1" ]
check "a folder in the save file's place gives way to the backup" $?

# save soak acknowledges every durable save on its own line.
out=$("$bin" save soak 3 --data-dir "$work/soak" --assets "$assets" 2>/dev/null)
[ "$out" = "$(printf 'opened money=40\nsaved money=41\nsaved money=42\nsaved money=43')" ] &&
  grep -q '"money":43,' "$work/soak/myData.json"
check "save soak prints each save it made" $?
"$bin" save soak --data-dir "$work/soak" --assets "$assets" >/dev/null 2>&1
[ $? -eq 2 ]
check "save soak without a count is refused" $?

# Numbers that would wrap or stand time still are refused with the valid range.
for bad in nan inf 0 -0.01 0.5 1e400; do
  out=$("$bin" --headless --frames 1 --fixed-dt "$bad" --data-dir "$work/data" --assets "$assets" 2>&1)
  [ $? -eq 2 ] && echo "$out" | grep -q "fixed-dt: '$bad' is not a number of seconds in 0.0001..0.1"
  check "--fixed-dt $bad is refused" $?
done
for bad in -1 18446744073709551616 99999999999999999999999 1.5; do
  out=$("$bin" --headless --frames 1 --seed "$bad" --data-dir "$work/data" --assets "$assets" 2>&1)
  [ $? -eq 2 ] && echo "$out" | grep -q "seed: '$bad' is not a whole number in 0..18446744073709551615"
  check "--seed $bad is refused" $?
done
"$bin" --headless --frames 1 --seed 18446744073709551615 --data-dir "$work/data" --assets "$assets" >/dev/null 2>&1
check "the largest seed is accepted" $?

# A dump that cannot be written is an error naming the path; the device survives.
printf 'frames 1\ndump /dev/full\n' > "$work/full.txt"
out=$("$bin" --headless --script "$work/full.txt" --data-dir "$work/data" --assets "$assets" 2>&1)
code=$?
[ $code -ne 0 ] && echo "$out" | grep -q "full.txt:2: cannot write '/dev/full': No space left on device" && [ -c /dev/full ]
check "dump /dev/full fails with the path ($code)" $?
# Paths the user names never hang the game nor read without end: a script
# that is a FIFO, a device or too large, and a dump into a FIFO nobody reads,
# each stop the run with the path and why; a number past a float's range is
# an error naming the line.
mkfifo "$work/script.fifo" "$work/dump.fifo"
truncate -s 17M "$work/huge.txt"
printf 'frames 1\ndump %s\n' "$work/dump.fifo" > "$work/dumpfifo.txt"
printf 'frames 1\ntap 1e39 5\n' > "$work/bignumber.txt"
while read -r script expect; do
  out=$(timeout 60 "$bin" --headless --script "$script" --data-dir "$work/data" --assets "$assets" 2>&1)
  code=$?
  [ $code -ne 0 ] && [ $code -ne 124 ] && echo "$out" | grep -qF -- "$expect"
  check "--script $(basename "$script") stops with: $expect ($code)" $?
done <<EOF2
$work/script.fifo cannot read script '$work/script.fifo': not a regular file but a FIFO
/dev/zero cannot read script '/dev/zero': not a regular file but
$work/huge.txt cannot read script '$work/huge.txt': larger than 16777216 bytes
$work/dumpfifo.txt dumpfifo.txt:2: cannot write '$work/dump.fifo': no process reads it
$work/bignumber.txt bignumber.txt:2: '1e39 5' is not a pixel position
EOF2

if command -v xvfb-run >/dev/null 2>&1; then
  out=$(ASAN_OPTIONS=detect_leaks=0 xvfb-run -a "$bin" --frames 1 --no-vsync --data-dir "$work/data" \
        --assets "$assets" --screenshot /dev/full 2>&1)
  code=$?
  [ $code -ne 0 ] && echo "$out" | grep -q "cannot write '/dev/full': No space left on device"
  check "--screenshot /dev/full fails with the path ($code)" $?
else
  echo "skipped: --screenshot /dev/full (no xvfb-run)"
fi
exit $fail
