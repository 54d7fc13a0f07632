// Starts the game in the page: checks for WebGL2, takes the storage lock (one
// tab saves; a second one plays without saving), mounts the saved files, shows
// the download's progress and passes the page's query (?autoplay&layout=417)
// on as the game's options.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const show = (id, on) => $(id).classList.toggle("hidden", !on);

  // Only these options may come from the address; each is checked by the game as on its command line.
  const AllowedOptions = ["autoplay", "autostart", "peaceful", "layout", "seed"];

  function gameArguments() {
    const args = ["--data-dir", "/data",
                  "--width", String(Math.max(160, window.innerWidth)),
                  "--height", String(Math.max(120, window.innerHeight))];
    for (const [key, value] of new URLSearchParams(location.search)) {
      if (!AllowedOptions.includes(key)) continue;
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
    return args;
  }

  function hasWebGL2() {
    try { return !!document.createElement("canvas").getContext("webgl2"); } catch (e) { return false; }
  }

  window.gruthLog = [];
  function logLine(text) {
    window.gruthLog.push(text);
    if (window.gruthLog.length > 2000) window.gruthLog.splice(0, 1000);
    console.log(text);
  }

  function setStatus(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(text || "");
    if (m) {
      const done = Number(m[1]), total = Number(m[2]);
      $("fill").style.width = (total ? Math.min(100, 100 * done / total) : 0) + "%";
      $("status").textContent = "Loading " + Math.round(done / 1048576 * 10) / 10 + " of " +
        Math.round(total / 1048576 * 10) / 10 + " MB";
    } else if (text === "Running...") {
      $("fill").style.width = "100%";
      $("status").textContent = "Starting…";
    }
  }

  // Browsers start sound only after a touch or a key; until then the page says it is off.
  function watchSound() {
    const poll = () => {
      const ctx = typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx;
      const running = ctx && ctx.state === "running";
      window.gruthSound = running ? "on" : "off";
      show("sound", !!ctx && !running);
    };
    setInterval(poll, 250);
  }

  // The videos' sound tracks, decoded by the browser before the game starts: the game's video
  // player asks for a track's samples the moment a video starts, and the browser decodes only
  // asynchronously. Kept as 16-bit PCM, the form the game's sound takes them in (24 s of stereo
  // sound at 44.1 kHz is 4 MB); BrowserVideoDecoder.cpp reads them.
  function videoFiles(folder, found) {
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + "/" + name;
      if (FS.isDir(FS.stat(path).mode)) videoFiles(path, found);
      else if (/\.mp4$/i.test(name)) found.push(path);
    }
    return found;
  }

  function toPcm16(buffer) {
    const channels = Math.min(2, buffer.numberOfChannels), frames = buffer.length;
    const out = new Int16Array(frames * channels);
    for (let c = 0; c < channels; ++c) {
      const data = buffer.getChannelData(c);
      for (let i = 0; i < frames; ++i) {
        const v = Math.max(-1, Math.min(1, data[i]));
        out[i * channels + c] = v < 0 ? v * 32768 : v * 32767;
      }
    }
    return { channels, rate: buffer.sampleRate, samples: out };
  }

  // The game starts after the decoding, or after DecodeWaitMs whatever it has come to: a browser whose
  // decoder never answers must not keep the game from starting (the videos then play without sound).
  const DecodeWaitMs = 5000;
  async function decodeVideoSound() {
    Module.gruthVideoSound = {};
    const began = performance.now();
    const files = videoFiles("/gruth", []);
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(resolve, DecodeWaitMs); });
    await Promise.race([late, Promise.all(files.map(async (path) => {
      try {
        const bytes = FS.readFile(path);
        // An offline context needs no touch to start; it decodes at the rate the game mixes at.
        const context = new OfflineAudioContext(2, 1, 44100);
        Module.gruthVideoSound[path] = toPcm16(await context.decodeAudioData(bytes.slice().buffer));
      } catch (e) {
        logLine("[warn] " + path + ": the browser could not decode its sound (" + e + "); it plays without it");
      }
    }))]);
    clearTimeout(timer);
    Module.gruthVideoSoundMs = performance.now() - began;
    logLine("[info] Video sound: " + Object.keys(Module.gruthVideoSound).length + " of " + files.length +
            " tracks decoded by the page in " + Math.round(Module.gruthVideoSoundMs) + " ms");
  }

  function start(holdsLock) {
    window.Module = {
      canvas: $("canvas"),
      noInitialRun: true,  // main starts once the videos' sound is decoded
      gruthSaveLock: holdsLock,
      print: logLine,
      printErr: logLine,
      setStatus: setStatus,
      preRun: [function () {
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        Module.addRunDependency("saved files");
        FS.syncfs(true, function (err) {
          if (err) logLine("[warn] the saved files could not be read from the browser's storage: " + err);
          Module.removeRunDependency("saved files");
        });
      }],
      onRuntimeInitialized: function () {
        show("loading", false);
        $("canvas").focus();
        decodeVideoSound().finally(function () {
          window.gruthStarted = performance.now();
          Module.callMain(gameArguments());
        });
      },
      // The game's live state (every open scene's objects), as --dump-state writes it at exit.
      gruthState: function () { return JSON.parse(UTF8ToString(Module._gruth_state())); },
      onExit: function (code) {
        window.gruthExitCode = code;
        $("endtext").textContent = code === 0 ? "Gruth has closed." : "Gruth has stopped (code " + code + ").";
        show("ended", true);
      },
      onAbort: function (what) {
        window.gruthExitCode = -1;
        $("endtext").textContent = "Gruth has stopped: " + what;
        show("ended", true);
      },
    };
    watchSound();
    const script = document.createElement("script");
    script.src = "gruth.js";
    document.body.appendChild(script);
  }

  if (!hasWebGL2()) {
    show("loading", false);
    show("nowebgl", true);
    window.gruthExitCode = -2;
    return;
  }
  if (navigator.locks && navigator.locks.request) {
    // Held for the tab's life: the promise never settles.
    navigator.locks.request("gruth-saves", { ifAvailable: true }, function (lock) {
      start(!!lock);
      return lock ? new Promise(function () {}) : undefined;
    });
  } else {
    start(true);
  }
})();
