// What the browser test and the web benchmark share: the system's Chromium
// as a phone (390 x 844 CSS px, pixel ratio 3, touch), finding the game's
// named objects, and a save with the races open put in storage.
const { chromium } = require("playwright-core");

async function launchPhone(extraArgs = []) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--disable-dev-shm-usage", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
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
}

module.exports = { launchPhone, locate, openRaces };
