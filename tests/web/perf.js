// Speed figures of the browser build in headless Chromium (docs/perf.md):
//   node tests/web/perf.js     (after scripts/build-web.sh)
// The download as served (gzip), the time from opening the page to the game
// scene's first frame (first launch with the benchmark, then with the preset
// stored), and at Medium the cost of the game's frames (the wasm side of each
// animation frame) and the gaps between them in the main menu and over a
// settings round trip.
"use strict";
const b = require("./browser.js");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const pct = (a, p) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };

// Wraps the page's main-loop step to time each game frame and the gaps between frames.
function watchFrames() {
  window.gruthFrames = { cost: [], gap: [], last: 0 };
  const run = Browser.mainLoop.runIter;
  Browser.mainLoop.runIter = function (func) {
    const t0 = performance.now();
    const f = window.gruthFrames;
    if (f.last) f.gap.push(t0 - f.last);
    f.last = t0;
    run.call(this, func);
    f.cost.push(performance.now() - t0);
  };
}

async function openTimed(context, url) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: true });
  const client = await page.target().createCDPSession();
  await client.send("Network.enable");
  let bytes = 0;
  client.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await b.waitForLog(page, "Scene MainGameScene loaded", 180000);
  return { page, ms: Date.now() - t0, bytes };
}

(async () => {
  const server = await b.serve();
  const browser = await b.launch();
  const context = await browser.createBrowserContext();
  const first = await openTimed(context, server.url);
  console.log(`download as served: ${(first.bytes / 1048576).toFixed(2)} MiB`);
  console.log(`first launch (benchmark), page opened to game scene: ${first.ms} ms`);
  // Store Medium (level 2) as the chosen preset, as the settings would.
  await first.page.evaluate(() => new Promise((done) => {
    const prefs = JSON.parse(FS.readFile("/data/prefs.json", { encoding: "utf8" }));
    prefs.LastQualityPresetKey = 2;
    FS.writeFile("/data/prefs.json", JSON.stringify(prefs));
    FS.syncfs(false, done);
  }));
  await first.page.close();
  const again = await openTimed(context, server.url);
  console.log(`preset stored, page opened to game scene: ${again.ms} ms`);
  const page = again.page;
  await page.evaluate(watchFrames);
  await sleep(8000);
  const menu = await page.evaluate(() => window.gruthFrames);
  console.log(`Medium, main menu: frame cost median ${median(menu.cost).toFixed(2)} ms, p95 ${pct(menu.cost, 0.95).toFixed(2)} ms; ` +
              `gap median ${median(menu.gap).toFixed(1)} ms, worst ${Math.max(...menu.gap).toFixed(1)} ms (${menu.cost.length} frames)`);
  // A settings round trip: open the settings and close them again, by touch.
  await page.evaluate(watchFrames);
  await b.tap(page, 292, 342);
  await sleep(1500);
  await b.tap(page, 1180, 80);
  await sleep(1500);
  const trip = await page.evaluate(() => window.gruthFrames);
  console.log(`settings round trip: worst frame cost ${Math.max(...trip.cost).toFixed(1)} ms, worst gap ${Math.max(...trip.gap).toFixed(1)} ms`);
  await page.screenshot({ path: "/tmp/web-perf-after-trip.png" });
  await browser.close();
  server.stop();
})().catch((e) => { console.error(e); process.exit(1); });
