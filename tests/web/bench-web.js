// The web build's figures beside their targets: the download (raw and
// gzip), the time from page load to the first lobby frame, the lobby and
// race frame times against a bare WebGL clear in the same browser, and the
// memory the page holds. usage: node bench-web.js URL BUILD_DIR
const { chromium } = require("playwright-core");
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

  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
           "--enable-precise-memory-info"],
  });
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const scene = () => page.evaluate(() => UTF8ToString(Module._motomerge_scene()));
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module._motomerge_scene &&
                                   UTF8ToString(Module._motomerge_scene()).indexOf("Game") === 0,
                             null, { timeout: 60000, polling: 16 });
  const firstLobby = Date.now() - t0;
  console.log(`page load to the first lobby frame: ${firstLobby} ms (target <= 3000 ms)`);
  const frameMs = async (seconds) => {
    await page.evaluate(() => Module._motomerge_frame_ms());  // starts the count again
    await page.waitForTimeout(seconds * 1000);
    return page.evaluate(() => Module._motomerge_frame_ms());
  };
  await page.waitForTimeout(1500);
  const lobby = await frameMs(5);
  console.log(`lobby frame: ${lobby.toFixed(2)} ms (update and draw, software WebGL), in ${await scene()}`);
  const mem = await page.evaluate(() => ({
    wasm: HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  console.log(`memory: wasm ${(mem.wasm / 1048576).toFixed(0)} MB, JS heap ${(mem.js / 1048576).toFixed(1)} MB`);
  const bare = await context.newPage();
  await bare.goto(url + (url.includes("?") ? "&" : "?") + "bare");
  await bare.waitForFunction(() => window.Module && Module._motomerge_frame_ms, null, { timeout: 60000 });
  await bare.waitForTimeout(1500);
  await bare.evaluate(() => Module._motomerge_frame_ms());
  await bare.waitForTimeout(3000);
  const clear = await bare.evaluate(() => Module._motomerge_frame_ms());
  console.log(`bare WebGL clear: ${clear.toFixed(2)} ms a frame in the same browser`);
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
