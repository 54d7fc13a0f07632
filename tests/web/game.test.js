// The browser build in headless Chromium: boot, touch, the lit hall, saves
// kept across a reload, a second tab that does not save, the page without
// WebGL2. Run by scripts/test-web.sh (which builds and serves build-web/).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const b = require("./browser.js");

// Where the controls are on a 1280x720 landscape screen.
const StartButton = [292, 242];
const SkipButton = [1129, 634];
const Joystick = [166, 561];
const CrouchButton = [1152, 576];
const TouchpadSpot = [760, 300];  // the right half, clear of the buttons on it

let server, browser;
test.before(async () => {
  server = await b.serve();
  browser = await b.launch();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const has = (lines, text) => lines.some((l) => l.includes(text));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Opens the game and waits until the main menu takes presses.
async function toMainMenu(context, query = "") {
  const page = await b.openPage(context, server.url + query);
  await b.waitForLog(page, "Scene MainGameScene loaded");
  return page;
}

// The intro plays on the page's own video decoding, drawn into the game's screen.
const introPlaying = (page) => page.evaluate(() => (Module.gruthVideos || []).some((v) => v && v.video.currentTime > 0.5));

async function pressStart(page) {
  const started = await b.tapUntil(page, ...StartButton, () => introPlaying(page));
  assert.ok(started, "Start took no touch, or the intro did not play");
}
async function skipIntro(page) {
  const skipped = await b.tapUntil(page, ...SkipButton, async () => has(await b.log(page), "Run started"));
  assert.ok(skipped, "Skip took no touch");
}
async function startRun(page) {
  await pressStart(page);
  await skipIntro(page);
}

test("the first launch boots to the main menu, starts and skips by touch, and walks into the lit hall", async () => {
  const context = await browser.createBrowserContext();  // a browser with empty storage
  const page = await toMainMenu(context);
  const lines = await b.log(page);
  assert.ok(has(lines, "Scene TestGraphicScene loaded"), "a first launch runs the graphics benchmark");
  assert.deepStrictEqual(lines.filter((l) => l.includes("[error]")), [], "errors while booting");
  // A phone's browser keeps the sound off until a touch (headless Chromium may allow it at once):
  // while it is off the page says so.
  const soundBefore = await page.evaluate(() => [window.gruthSound, getComputedStyle(document.getElementById("sound")).display]);
  assert.ok(soundBefore[0] === "on" ? soundBefore[1] === "none" : soundBefore[1] !== "none", "sound " + soundBefore);

  const shots = process.env.GRUTH_WEB_SHOTS;  // a folder for the screenshots in docs/
  if (shots) {
    await sleep(3000);  // the loading screen fades out
    await page.screenshot({ path: shots + "/web-menu.png" });
  }
  // The page decodes the videos' sound before the game starts; the intro then plays with it.
  const decoded = /Video sound: (\d+) of (\d+) tracks/.exec(lines.find((l) => l.includes("Video sound:")) || "");
  assert.ok(decoded && Number(decoded[2]) > 0 && decoded[1] === decoded[2], "the videos' sound was not decoded: " + decoded);
  await pressStart(page);
  const introLength = await page.evaluate(() => Module.gruthVideos.find((v) => v).video.duration);
  const playing = () => page.evaluate(() => Object.values(AL.currentCtx.sources).filter((s) => s && s.state === 0x1012)
    .flatMap((s) => s.bufQueue.map((q) => q && q.audioBuf ? q.audioBuf.duration : 0)));
  const sounds = await playing();
  assert.ok(sounds.some((d) => Math.abs(d - introLength) < 0.1), `no sound of the intro's length (${introLength} s) plays: ${sounds}`);
  await skipIntro(page);
  if (shots) await page.screenshot({ path: shots + "/web-intro.png" });
  assert.strictEqual(await page.evaluate(() => window.gruthSound), "on", "the first touch started the sound");
  await sleep(500);
  const before = await b.pixels(page);

  // Push the joystick up with one finger for two seconds.
  const client = await page.target().createCDPSession();
  const [jx, jy] = Joystick;
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: jx, y: jy, id: 1 }] });
  for (let i = 1; i <= 5; ++i) {
    await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: jx, y: jy - 16 * i, id: 1 }] });
    await sleep(30);
  }
  await sleep(2000);
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
  await sleep(300);
  const after = await b.pixels(page);
  if (shots) await page.screenshot({ path: shots + "/web-hall.png" });

  assert.ok(b.difference(before, after) > 4, "the view did not change: the joystick did not walk");
  // The torch lights the hall ahead: the middle of the screen is well lit, the corners dark.
  const middle = b.brightness(after, 480, 250, 800, 500);
  const corner = b.brightness(after, 0, 300, 100, 420);
  assert.ok(middle > 25 && middle > 2 * corner, `the hall is not lit (middle ${middle.toFixed(1)}, edge ${corner.toFixed(1)})`);
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

// The player's place, its heading (degrees) and its height, from the game's live state.
async function playerState(page) {
  const player = await b.findLive(page, "Player");
  assert.ok(player, "no player in the live state");
  const controller = player.object.components.find((c) => c.type === "CharacterController");
  const t = player.object.transform;
  return { position: t.position, yaw: t.rotation[1], height: controller.fields.Height };
}
const turned = (a, b) => Math.abs(((b.yaw - a.yaw + 540) % 360) - 180);
const walked = (a, b) => Math.hypot(b.position[0] - a.position[0], b.position[2] - a.position[2]);

test("the touchpad turns the view and back; the joystick, the touchpad and a button work with three fingers at once", async () => {
  const context = await browser.createBrowserContext();
  const page = await toMainMenu(context, "?peaceful");
  await startRun(page);
  await sleep(1000);
  const fingers = await b.Fingers.on(page);
  const [px, py] = TouchpadSpot;

  // One finger on the touchpad: a drag to the right turns the view, the same drag back turns it back.
  const start = await playerState(page);
  await fingers.down(1, px, py);
  await fingers.drag(1, px + 200, py);
  await fingers.up(1);
  await sleep(300);
  const right = await playerState(page);
  await fingers.down(1, px + 200, py);
  await fingers.drag(1, px, py);
  await fingers.up(1);
  await sleep(300);
  const back = await playerState(page);
  assert.ok(turned(start, right) > 20, `a drag of 200 px turned the view ${turned(start, right).toFixed(1)} degrees`);
  assert.ok(turned(start, back) < 2, `the drag back left the view ${turned(start, back).toFixed(1)} degrees off`);
  assert.ok(walked(start, back) < 0.05, "the touchpad moved the player");

  // Three fingers: the joystick held forward, the touchpad dragged meanwhile, the crouch button tapped.
  const [jx, jy] = Joystick;
  await fingers.down(1, jx, jy);
  await fingers.drag(1, jx, jy - 80, 5, 30);
  await fingers.down(2, px, py + 100);
  await fingers.drag(2, px + 160, py + 100);
  await fingers.down(3, ...CrouchButton);
  await sleep(150);
  await fingers.up(3);
  await sleep(1500);
  const during = await playerState(page);
  await fingers.up(2);
  await fingers.up(1);
  await fingers.detach();
  await sleep(300);
  const after = await playerState(page);
  await sleep(700);
  const later = await playerState(page);
  assert.ok(turned(back, during) > 15, `with the joystick held the touchpad turned only ${turned(back, during).toFixed(1)} degrees`);
  assert.ok(walked(back, during) > 0.5, `with two more fingers down the joystick walked only ${walked(back, during).toFixed(2)} m`);
  assert.ok(during.height < 1.2, `the crouch button, tapped by a third finger, did not crouch (height ${during.height})`);
  assert.ok(walked(after, later) < 0.05, "the player walked on after the joystick was let go");
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test("on a desktop browser the mouse presses Start and F11 turns fullscreen on and off", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: false, isMobile: false, deviceScaleFactor: 1 });
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e && e.message)));
  await page.goto(server.url, { waitUntil: "load" });
  await b.waitForLog(page, "Scene MainGameScene loaded");
  const isFullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
  assert.strictEqual(await isFullscreen(), false);
  // A browser lets a page go fullscreen only inside a key's or a click's own handler, and the game
  // sees the key a frame later, so the request goes out with the key's release: hold it a moment.
  const pressF11 = async () => {
    await page.keyboard.down("F11");
    await sleep(1000);
    await page.keyboard.up("F11");
  };
  await pressF11();
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById("canvas"), { timeout: 5000 });
  await pressF11();
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });

  let started = false;
  for (let i = 0; i < 20 && !started; ++i) {
    await page.mouse.click(...StartButton);
    await sleep(500);
    started = await introPlaying(page);
  }
  assert.ok(started, "a mouse click on Start did not start the run");
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test("the stored settings come back after a reload, and a second tab plays without saving", async () => {
  const context = await browser.createBrowserContext();
  const page = await toMainMenu(context);
  const level = (lines) => lines.filter((l) => l.includes("SetQualityLevel")).pop();
  const chosen = level(await b.log(page));
  assert.ok(chosen, "the benchmark chose a preset");
  await page.waitForFunction(() => (Module.gruthSyncs || 0) > 0, { timeout: 20000 });  // written through to IndexedDB

  const second = await toMainMenu(context);
  assert.ok(has(await b.log(second), "will not save"), "a second tab would save over the first one's files");
  await second.close();

  await page.reload({ waitUntil: "load" });
  await b.waitForLog(page, "Scene MainGameScene loaded");
  const lines = await b.log(page);
  assert.ok(!has(lines, "Scene TestGraphicScene loaded"), "the stored preset was lost: the benchmark ran again");
  assert.ok(!has(lines, "will not save"), "after a reload the tab saves again");
  assert.strictEqual(level(lines), chosen);
  const prefs = await page.evaluate(() => FS.readFile("/data/prefs.json", { encoding: "utf8" }));
  assert.match(prefs, /LastQualityPresetKey/);
  await context.close();
});

test("without WebGL2 the page says so instead of starting", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(server.url, { waitUntil: "load" });
  const text = await page.$eval("#nowebgl", (e) => (getComputedStyle(e).display !== "none" ? e.textContent : ""));
  assert.match(text, /needs WebGL 2/);
  assert.strictEqual(await page.evaluate(() => typeof Module), "undefined", "the game started anyway");
  await context.close();
});

test("held upright, a phone shows the turn-your-phone screen; turned, the game fills the screen", async () => {
  const context = await browser.createBrowserContext();
  const page = await b.openPage(context, server.url, { width: 405, height: 720 });
  const shown = await page.$eval("#turn", (e) => getComputedStyle(e).display !== "none" && e.textContent);
  assert.match(shown, /Turn your phone/);
  await b.waitForLog(page, "Scene MainGameScene loaded");
  await page.setViewport({ width: 720, height: 405, hasTouch: true, isMobile: true });
  assert.strictEqual(await page.$eval("#turn", (e) => getComputedStyle(e).display), "none");
  // The game's canvas (and with it the layout) follows the screen's new size.
  await page.waitForFunction(() => document.getElementById("canvas").width === 720 &&
                                   document.getElementById("canvas").height === 405, { timeout: 10000 });
  await context.close();
});

test("the bot wins a peaceful run (?autoplay&peaceful&layout=417)", { skip: "the browser build has no navigation mesh yet: the bot cannot plan its route (it ends with code 6)" }, async () => {
  const context = await browser.createBrowserContext();
  const page = await b.openPage(context, server.url + "?autoplay&peaceful&layout=417");
  await page.waitForFunction(() => window.gruthExitCode !== undefined, { timeout: 600000, polling: 1000 });
  assert.strictEqual(await page.evaluate(() => window.gruthExitCode), 0);
  await context.close();
});
