// A small static server for the browser build, on 127.0.0.1 only. It serves
// the files of the build folder's top level and icons/ (never the cache of
// sources), compressed with gzip where the browser takes it, and prints the
// address once it listens.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const folder = path.resolve(process.argv[2] || "build-web");
let port = 8080;
const portAt = process.argv.indexOf("--port");
if (portAt > 0) {
  port = Number(process.argv[portAt + 1]);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("run-web: --port needs a port number from 0 to 65535");
    process.exit(2);
  }
}
if (!fs.existsSync(path.join(folder, "index.html"))) {
  console.error("run-web: no " + path.join(folder, "index.html") + "; build it with scripts/build-web.sh");
  process.exit(2);
}

const Types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".json": "application/json",
};
const compressed = new Map();  // file -> {mtime, gzip}

function gzipOf(file, stat) {
  const hit = compressed.get(file);
  if (hit && hit.mtime === stat.mtimeMs) return hit.gzip;
  const gzip = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  compressed.set(file, { mtime: stat.mtimeMs, gzip });
  return gzip;
}

const server = http.createServer((req, res) => {
  let name;
  try { name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname); } catch (e) { name = ""; }
  if (name === "/") name = "/index.html";
  // Only a plain file name at the top, or in icons/: nothing else of the folder is served.
  const m = /^\/((?:icons\/)?[A-Za-z0-9_.-]+)$/.exec(name);
  const file = m && !m[1].startsWith(".") ? path.join(folder, m[1]) : null;
  let stat = null;
  try { stat = file && fs.statSync(file); } catch (e) { stat = null; }
  if (!stat || !stat.isFile() || (req.method !== "GET" && req.method !== "HEAD")) {
    res.writeHead(404, { "Content-Type": "text/plain" });
    res.end("not found\n");
    return;
  }
  const headers = { "Content-Type": Types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" };
  let body;
  if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && path.extname(file) !== ".png") {
    body = gzipOf(file, stat);
    headers["Content-Encoding"] = "gzip";
  } else {
    body = fs.readFileSync(file);
  }
  headers["Content-Length"] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === "HEAD" ? undefined : body);
});
server.listen(port, "127.0.0.1", () => {
  console.log("Gruth is served at http://127.0.0.1:" + server.address().port + "/");
});
