// The web build's figures beside their targets: the download (raw and
// gzip), the time from page load to the first lobby frame, the lobby and
// race frame times against a bare WebGL clear in the same browser, and the
// memory the page holds. usage: node bench-web.js URL BUILD_DIR
const { launchPhone, openRaces } = require("./phone");
const { ScenarioPlayer } = require("./scenario");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const [url, build] = process.argv.slice(2);
const kb = (n) => (n / 1024).toFixed(0) + " kB";

(async () => {
  let raw = 0, packed = 0;
  const rows = [];
  for (const f of ["index.html", "motomerge.js", "motomerge.wasm", "motomerge.data"]) {
    const bytes = fs.readFileSync(path.join(build, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    rows.push(`  ${f}: ${kb(bytes.length)} raw, ${kb(gz)} gzip`);
  }
  console.log("download:");
  rows.forEach((r) => console.log(r));
  console.log(`  all: ${(raw / 1048576).toFixed(2)} MB raw, ${(packed / 1048576).toFixed(2)} MB gzip (target <= 6 MB gzip)`);

  const { browser, context } = await launchPhone(["--enable-precise-memory-info"]);
  const page = await context.newPage();
  const scene = () => page.evaluate(() => UTF8ToString(Module._motomerge_scene()));
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module._motomerge_scene &&
                                   UTF8ToString(Module._motomerge_scene()).indexOf("Game") === 0,
                             null, { timeout: 60000, polling: 16 });
  const firstLobby = Date.now() - t0;
  console.log(`page load to the first lobby frame: ${firstLobby} ms (target <= 3000 ms)`);
  // Our frame's own time (update and the WebGL calls), and the page's frame
  // interval, which also holds what the browser's GPU process spends drawing.
  const frameMs = async (p, seconds) => {
    await p.evaluate(() => Module._motomerge_frame_ms());  // starts the count again
    const interval = await p.evaluate((ms) => new Promise((done) => {
      let n = 0, first = 0, last = 0;
      const tick = (t) => {
        if (!first) first = t;
        last = t;
        n++;
        if (t - first < ms) requestAnimationFrame(tick);
        else done((last - first) / Math.max(1, n - 1));
      };
      requestAnimationFrame(tick);
    }), seconds * 1000);
    const own = await p.evaluate(() => Module._motomerge_frame_ms());
    return `${own.toFixed(2)} ms our frame, ${interval.toFixed(1)} ms between the page's frames`;
  };
  await page.waitForTimeout(1500);
  console.log(`lobby frame: ${await frameMs(page, 5)} (software WebGL), in ${await scene()}`);
  // The race: a save with the race open, its button, the orbit skipped, taps, then the ride.
  await openRaces(page);
  const player = new ScenarioPlayer(page, await context.newCDPSession(page), path.join(build, "bench-web"));
  fs.mkdirSync(player.out, { recursive: true });
  await player.playFile(path.join(__dirname, "race-start.txt"));
  console.log(`race frame: ${await frameMs(page, 5)}`);
  const mem = await page.evaluate(() => ({
    wasm: HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  console.log(`memory: wasm ${(mem.wasm / 1048576).toFixed(0)} MB, JS heap ${(mem.js / 1048576).toFixed(1)} MB`);
  const bare = await context.newPage();
  await bare.goto(url + (url.includes("?") ? "&" : "?") + "bare");
  await bare.waitForFunction(() => window.Module && Module._motomerge_frame_ms, null, { timeout: 60000 });
  await bare.waitForTimeout(1500);
  console.log(`bare WebGL clear: ${await frameMs(bare, 3)}, in the same browser`);
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
