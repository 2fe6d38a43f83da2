// What the browser test and the web benchmark share: the system's Chromium
// as a phone (390 x 844 CSS px, pixel ratio 3, touch), finding and touching
// the game's named objects, and a race opened from a save put in storage.
const { chromium } = require("playwright-core");

async function launchPhone(extraArgs = []) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--ignore-gpu-blocklist", ...extraArgs],
  });
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  return { browser, context };
}

// Where a named object is on the page, [x, y] CSS px, or null when not shown.
async function locate(page, name) {
  const at = await page.evaluate((n) => Module.ccall("motomerge_locate", "string", ["string"], [n]), name);
  return at ? at.split(" ").map(Number) : null;
}

async function tapOn(page, name) {
  const at = await locate(page, name);
  if (at) await page.touchscreen.tap(at[0], at[1]);
  return at !== null;
}

async function waitFor(page, name, seconds) {
  for (let t = 0; t < seconds * 4; t++) {
    if (await locate(page, name)) return true;
    await page.waitForTimeout(250);
  }
  return false;
}

// The save in the browser's storage with the races open, then the page reloaded.
async function openRaces(page) {
  await page.evaluate(() => new Promise((done) => {
    const s = JSON.parse(FS.readFile("/data/myData.json", { encoding: "utf8" }));
    Object.assign(s, { engineLevel: 2, nitroLevel: 1, weaponLevel: 0, raceIsActive: true, money: 300 });
    FS.writeFile("/data/myData.json", JSON.stringify(s));
    FS.syncfs(false, () => done());
  }));
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.ccall, null, { timeout: 60000 });
  return waitFor(page, "raceButton", 30);
}

// The race button, a touch that skips the ready orbit, and a tap phase of quick taps.
async function startRace(page) {
  await page.waitForTimeout(1000);
  const pressed = await tapOn(page, "raceButton");
  await page.waitForTimeout(2500);
  await page.touchscreen.tap(195, 420);
  await page.waitForTimeout(800);
  for (let i = 0; i < 30; i++) {
    await page.touchscreen.tap(195, 420);
    await page.waitForTimeout(90);
  }
  return pressed;
}

module.exports = { launchPhone, locate, tapOn, waitFor, openRaces, startRace };
