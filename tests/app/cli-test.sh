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

# A broken settings field stops the game, naming the file and the field.
cp -r "$assets" "$work/assets"
sed -i 's/"spawnPrice": 10.0/"spawnPrice": "ten"/' "$work/assets/gameplaySettings.json"
out=$("$bin" --headless --frames 1 --data-dir "$work/data" --assets "$work/assets" 2>&1)
code=$?
[ $code -ne 0 ]
check "broken settings exit non-zero ($code)" $?
echo "$out" | grep -q 'gameplaySettings.json: field spawnPrice: expected a number'
check "the message names the file and the field" $?

# A scripted headless run clicks the sandbox button by name and dumps the state.
printf 'frames 10\nclick tapButton\ndump %s\nquit\n' "$work/dump.json" > "$work/script.txt"
"$bin" --headless --script "$work/script.txt" --data-dir "$work/data" --assets "$assets" > "$work/run.txt" 2>&1
check "scripted run succeeds" $?
grep -q '"text": "TAPS 1"' "$work/dump.json" 2>/dev/null
check "the click shows in the dump" $?
printf 'frames 2\nexplode now\n' > "$work/bad.txt"
out=$("$bin" --headless --script "$work/bad.txt" --data-dir "$work/data" --assets "$assets" 2>&1)
[ $? -ne 0 ] && echo "$out" | grep -q 'bad.txt:2: unknown command'
check "a bad script line fails with its line number" $?
exit $fail
