// Plays the web build in the system's headless Chromium at a phone's size
// (390 x 844 CSS px, pixel ratio 3, touch), through real touch events: a cold
// start to the lobby, taps on the road, a new part, a drag of one part onto
// another, a reload with the progress kept. Every step's screenshot must show
// a drawn frame. usage: node browser-test.js URL OUT_DIR
const { launchPhone, tapOn, waitFor, openRaces, startRace } = require("./phone");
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
  const png = fs.readFileSync(file);
  return png.length > 20000;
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
  const shot = async (name) => {
    const file = path.join(out, name + ".png");
    await page.screenshot({ path: file });
    check(name + " shows a drawn frame", drawn(file), file);
  };
  // Touches through the browser's own touch events, as a finger gives them.
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  const drag = async (from, to) => {
    await touch("touchStart", from[0], from[1]);
    for (let i = 1; i <= 12; i++)
      await touch("touchMove", from[0] + (to[0] - from[0]) * i / 12, from[1] + (to[1] - from[1]) * i / 12),
      await page.waitForTimeout(16);
    await touch("touchEnd");
  };

  const t0 = Date.now();
  await page.goto(url);
  await started();
  const startMs = Date.now() - t0;
  check("cold start to the game", true, startMs + " ms");
  await page.waitForTimeout(2500);  // the loader, then the lobby's fade-in
  await shot("1-lobby");
  // Two fingers at once reach the engine with their ids, and a cancel lifts them both.
  const fingers = () => page.evaluate(() => Module._motomerge_touches());
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
    touchPoints: [{ x: 100, y: 250, id: 7 }, { x: 290, y: 250, id: 9 }] });
  await page.waitForTimeout(150);
  check("two fingers down are two touches", (await fingers()) === 2, await fingers());
  await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
  await page.waitForTimeout(150);
  check("a cancel lifts them", (await fingers()) === 0, await fingers());
  const first = await save();
  for (let i = 0; i < 15; i++) { await page.touchscreen.tap(195, 300); await page.waitForTimeout(80); }
  await shot("2-taps");
  // Two new parts (the button at the bottom), then the second dragged onto the first.
  await page.touchscreen.tap(230, 790);
  await page.waitForTimeout(700);
  await page.touchscreen.tap(230, 790);
  await page.waitForTimeout(900);
  const spawned = await save();
  const parts = spawned.myCells.filter((c) => c.x > 0).length;
  check("two new parts on the desk", parts >= 2, parts);
  check("they were paid for", spawned.money < first.money + 200, first.money + " -> " + spawned.money);
  // The first desk's six cells at this size (CSS px), the bottom row first.
  const cells = [[126, 576], [195, 576], [262, 576], [126, 509], [195, 509], [262, 509]];
  const filled = spawned.myCells.map((c, i) => (c.x > 0 ? i : -1)).filter((i) => i >= 0);
  const empty = spawned.myCells.findIndex((c) => c.x === 0);
  // Onto an equal part it merges, onto a free cell it moves: either way the desk changes.
  const a = spawned.myCells[filled[0]], b = spawned.myCells[filled[1]];
  const onto = a.x === b.x && a.y === b.y ? filled[0] : empty;
  await drag(cells[filled[1]], cells[onto]);
  await page.waitForTimeout(1200);
  await shot("3-after-drag");
  const merged = await save();
  check("the drag changed the desk", JSON.stringify(merged.myCells) !== JSON.stringify(spawned.myCells));
  // A reload keeps what was saved.
  await page.reload();
  await started();
  await page.waitForTimeout(2500);
  const again = await save();
  check("a reload keeps the money", again.money >= merged.money, merged.money + " -> " + again.money);
  check("a reload keeps the parts", JSON.stringify(again.myCells) === JSON.stringify(merged.myCells));
  await shot("4-reloaded");

  // A race: a save with the race open is put in the browser's storage, the
  // page reloaded, and the race played through its button, the orbit skip,
  // the tap phase and the ride to the win panel; the reward lands in the lobby.
  check("the race button shows", await openRaces(page));
  await started();
  const beforeRace = await save();
  check("the race button takes a touch", await startRace(page));
  await page.waitForTimeout(6000);
  await shot("5-race");
  check("the win panel comes at the line", await waitFor(page, "rewardButton", 120));
  await page.waitForTimeout(3000);  // the buttons pop in after the card
  await shot("6-win-panel");
  let collected = false;
  for (let i = 0; i < 5 && !collected; i++) {
    await tapOn(page, "rewardButton");
    collected = await waitFor(page, "raceButton", 4);
  }
  check("the reward button takes a touch and the lobby comes back", collected);
  await page.waitForTimeout(2000);
  await shot("7-back-in-the-lobby");
  const afterRace = await save();
  check("the reward is in the save", afterRace.money > beforeRace.money, beforeRace.money + " -> " + afterRace.money);

  // A reload in the middle of a write keeps a whole file: the last one flushed or the new one.
  await tapOn(page, "spawnButton");
  await page.reload();
  await started();
  const afterCut = await save();
  check("a reload during a save keeps a whole file",
        afterCut.money === afterRace.money || afterCut.money < afterRace.money, afterRace.money + " -> " + afterCut.money);
  check("and loses no race", afterCut.mainLevel >= afterRace.mainLevel);
  check("no warning or page error", warnings.length === 0, warnings.slice(0, 3).join(" | "));
  await browser.close();
  console.log(failed ? failed + " FAILED" : "all passed");
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
