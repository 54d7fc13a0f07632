// What the browser tests share: the served build, headless Chromium with
// WebGL2 (SwiftShader), touches, the game's log and the screen's pixels.
"use strict";
const { spawn, execFileSync } = require("child_process");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

// Serves build-web/ on a free loopback port; resolves to {url, stop}.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(root, "web/serve.js"), path.join(root, "build-web"), "--port", "0"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error("the server stopped (" + code + ")")));
    server.stdout.on("data", (chunk) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(chunk.toString());
      if (m) resolve({ url: m[1], stop: () => { server.removeAllListeners("exit"); server.kill(); } });
    });
  });
}

async function launch() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--no-default-browser-check", "--autoplay-policy=user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses its sandbox as root
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

// A phone-sized landscape page with touch.
async function openPage(context, url, viewport = { width: 1280, height: 720 }) {
  const page = await context.newPage();
  await page.setViewport({ ...viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e && e.message)));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

const log = (page) => page.evaluate(() => (window.gruthLog || []).slice());
async function waitForLog(page, text, timeout = 90000) {
  await page.waitForFunction((t) => (window.gruthLog || []).some((l) => l.includes(t)), { timeout, polling: 200 }, text);
}

// A finger down for a moment and up again, through the DevTools touch events.
async function tap(page, x, y) {
  const client = await page.target().createCDPSession();
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await new Promise((r) => setTimeout(r, 150));
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await client.detach();
}

// Several fingers on the screen at once, through the DevTools touch events: a press or a move
// lists every finger that is down; a lift lists only the finger that leaves.
class Fingers {
  constructor(client) { this.client = client; this.points = new Map(); }
  static async on(page) { return new Fingers(await page.target().createCDPSession()); }
  send(type, touchPoints) { return this.client.send("Input.dispatchTouchEvent", { type, touchPoints }); }
  async down(id, x, y) { this.points.set(id, { x, y, id }); await this.send("touchStart", [...this.points.values()]); }
  async move(id, x, y) { this.points.set(id, { x, y, id }); await this.send("touchMove", [...this.points.values()]); }
  async up(id) {
    const point = this.points.get(id);
    this.points.delete(id);
    await this.send("touchEnd", [point]);
  }
  // Moves a finger from where it is to (x, y) in `steps` moves, `ms` apart.
  async drag(id, x, y, steps = 8, ms = 40) {
    const from = this.points.get(id);
    for (let i = 1; i <= steps; ++i) {
      await this.move(id, from.x + (x - from.x) * i / steps, from.y + (y - from.y) * i / steps);
      await new Promise((r) => setTimeout(r, ms));
    }
  }
  async detach() { await this.client.detach(); }
}

// The first object of the game's live state (Module.gruthState()) that has a component of
// type `type`: {object, component}, or null.
async function findLive(page, type) {
  const state = await page.evaluate(() => Module.gruthState());
  const look = (objects) => {
    for (const o of objects) {
      const c = o.components.find((k) => k.type === type);
      if (c) return { object: o, component: c };
      const inner = look(o.children);
      if (inner) return inner;
    }
    return null;
  };
  for (const scene of (state && state.scenes) || []) {
    const found = look(scene.objects);
    if (found) return found;
  }
  return null;
}

// The screen's pixels: [width, height, rgba] of a screenshot, decoded in the page.
async function pixels(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return [img.width, img.height, Array.from(g.getImageData(0, 0, img.width, img.height).data)];
  }, png);
}

// Mean brightness (0..255) of a rectangle.
function brightness([w, , px], x0, y0, x1, y1) {
  let sum = 0, n = 0;
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      const i = 4 * (y * w + x);
      sum += (px[i] + px[i + 1] + px[i + 2]) / 3;
      ++n;
    }
  return sum / n;
}

// Mean absolute difference (0..255) of two screens.
function difference(a, b) {
  const [, , pa] = a, [, , pb] = b;
  let sum = 0;
  for (let i = 0; i < pa.length; i += 16) sum += Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]);
  return sum / (pa.length / 16) / 2;
}

// Taps until `done` holds (a screen that is still fading in takes no press), at most `tries` times.
async function tapUntil(page, x, y, done, tries = 20) {
  for (let i = 0; i < tries; ++i) {
    await tap(page, x, y);
    for (let w = 0; w < 10; ++w) {
      if (await done()) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  return false;
}

module.exports = { serve, launch, openPage, log, waitForLog, tap, tapUntil, Fingers, findLive, pixels, brightness, difference, root };
