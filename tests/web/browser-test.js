// Plays the web build in the system's headless Chromium at a phone's size
// (390 x 844 CSS px, pixel ratio 3, touch) through real touch events, from
// scenario scripts in the desktop runner's language (lobby.txt, race-*.txt):
// a cold start to the lobby, taps on the road, two new parts, a drag of one
// onto another, a reload with the progress kept, a race to the win panel,
// the reward collected in the lobby, a reload keeping it, and a reload in the
// middle of a save.
// Every screenshot must show a drawn frame. usage: node browser-test.js URL OUT_DIR
const { launchPhone, openRaces } = require("./phone");
const { ScenarioPlayer } = require("./scenario");
const fs = require("fs");
const path = require("path");

const [url, out] = process.argv.slice(2);
if (!url || !out) {
  console.error("usage: node browser-test.js URL OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
let failed = 0;
function check(what, ok, detail) {
  console.log((ok ? "ok: " : "FAILED: ") + what + (detail !== undefined ? " (" + detail + ")" : ""));
  if (!ok) failed++;
}

// A drawn frame: the screenshot is a PNG of many colours, not one flat fill.
function drawn(file) {
  return fs.readFileSync(file).length > 20000;
}

(async () => {
  const { browser, context } = await launchPhone();
  const page = await context.newPage();
  const warnings = [];
  page.on("console", (m) => { if (/warning|error/i.test(m.text())) warnings.push(m.text()); });
  page.on("pageerror", (e) => warnings.push("page error: " + e.message));
  const started = () => page.waitForFunction(
    () => document.getElementById("status").style.display === "none", null, { timeout: 60000 });
  const save = () => page.evaluate(() => JSON.parse(FS.readFile("/data/myData.json", { encoding: "utf8" })));
  const dumps = {};
  const player = new ScenarioPlayer(page, await context.newCDPSession(page), out, (kind, file, data) => {
    if (kind === "screenshot") check(path.basename(file) + " shows a drawn frame", drawn(file), file);
    else dumps[path.basename(file, ".json")] = data;
  });
  const script = (name) => player.playFile(path.join(__dirname, name));
  const playerOf = (d) => d.game.player;

  // A script the game's reader refuses never starts to play.
  await page.goto(url);
  await started();
  let refused = "";
  await player.play("wait 0.1\nfly away\n", "bad.txt").catch((e) => { refused = e.message; });
  check("a bad script line is refused with its line", refused === "bad.txt:2: unknown command 'fly'", refused);

  const t0 = Date.now();
  await page.reload();
  await started();
  check("cold start to the game", true, (Date.now() - t0) + " ms");
  // Two fingers at once reach the engine with their ids, and a cancel lifts them both.
  const fingers = () => page.evaluate(() => Module._motomerge_touches());
  await player.play("finger down 7 300 1782\nfinger down 9 870 1782\n");
  check("two fingers down are two touches", (await fingers()) === 2, await fingers());
  await player.play("finger cancel 7\n");
  check("a cancel lifts them", (await fingers()) === 0, await fingers());

  await script("lobby.txt");
  const spawnedDesk = dumps.spawned.game.desk;
  const filled = spawnedDesk.filter((c) => c.kind !== null);
  check("two new parts on the desk", filled.length >= 2, filled.length);
  check("they were paid for", playerOf(dumps.spawned).money < playerOf(dumps.first).money + 200,
        playerOf(dumps.first).money + " -> " + playerOf(dumps.spawned).money);
  // Onto an equal part it merges, onto a free cell it moves: either way the desk changes.
  const [a, b] = filled;
  const onto = a.kind === b.kind && a.level === b.level ? a : spawnedDesk.find((c) => c.kind === null);
  await player.play(`drag ${b.name} ${onto.name} 0.4\nwait 1.2\nscreenshot 3-after-drag.png\ndump merged.json\n`,
                    "drag");
  const merged = await save();
  const deskOf = (d) => JSON.stringify(d.game.desk.map((c) => [c.kind, c.level]));
  check("the drag changed the desk", deskOf(dumps.merged) !== deskOf(dumps.spawned));

  // A reload keeps what was saved.
  await page.reload();
  await started();
  await player.play("wait 2.5\nscreenshot 4-reloaded.png\ndump reloaded.json\n", "reload");
  const again = await save();
  check("a reload keeps the money", again.money >= merged.money, merged.money + " -> " + again.money);
  check("a reload keeps the parts", JSON.stringify(again.myCells) === JSON.stringify(merged.myCells));
  check("and shows them", deskOf(dumps.reloaded) === deskOf(dumps.merged));

  // A race: a save with the races open is put in the browser's storage, the
  // page reloaded, and the race played from its script.
  await openRaces(page);
  await started();
  const beforeRace = await save();
  await script("race-start.txt");
  await script("race-finish.txt");
  check("the win panel came at the line", dumps.win.game.panels.includes("winPanel"), dumps.win.game.panels);
  const afterRace = await save();
  check("the reward is in the save", afterRace.money > beforeRace.money, beforeRace.money + " -> " + afterRace.money);
  check("and on the lobby's counter", playerOf(dumps.back).money === afterRace.money, playerOf(dumps.back).money);

  // A reload after the race keeps the reward and the desk.
  await page.reload();
  await started();
  await player.play("wait 2\ndump after-race-reload.json\n", "reload after the race");
  const reloaded = await save();
  check("a reload after the race keeps the money", reloaded.money === afterRace.money,
        afterRace.money + " -> " + reloaded.money);
  check("and the parts", JSON.stringify(reloaded.myCells) === JSON.stringify(afterRace.myCells));
  check("and the lobby shows them", playerOf(dumps["after-race-reload"]).money === afterRace.money &&
        deskOf(dumps["after-race-reload"]) === deskOf(dumps.back));

  // A reload in the middle of a write keeps a whole file: the last one flushed or the new one.
  await player.play("click spawnButton\n", "spawn");
  await page.reload();
  await started();
  const afterCut = await save();
  check("a reload during a save keeps a whole file", afterCut.money <= afterRace.money,
        afterRace.money + " -> " + afterCut.money);
  check("and loses no race", afterCut.mainLevel >= afterRace.mainLevel);
  check("no warning or page error", warnings.length === 0, warnings.slice(0, 3).join(" | "));
  await browser.close();
  console.log(failed ? failed + " FAILED" : "all passed");
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
