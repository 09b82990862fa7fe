// The page around the browser game. It downloads the game (with a loading screen that counts
// the bytes), starts it, and plays its window and host: it sizes the canvas to the screen's
// safe area, turns the first finger into the game's pointer, opens the phone's keyboard for the
// game's text fields, starts sound on the first touch, tells the game when the page is hidden
// or shown, shows the pretend videos and the review link, and shows a readable page when the
// game cannot start. The game reaches it as window.shelfmatchPage (platform/web/*.cpp).
'use strict';
(function () {
  const build = JSON.parse(document.getElementById('build').textContent);
  const params = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const failure = document.getElementById('failure');
  const keyboard = document.getElementById('keyboard');
  let running = false;  // the game's main() has run
  let ctx = null;

  // ---- a page that says what went wrong instead of staying blank --------------------------
  function fail(why) {
    console.error('shelfmatch: ' + why);
    failure.querySelector('.why').textContent = why;
    failure.hidden = false;
    loading.classList.add('done');
  }
  failure.querySelector('.retry').addEventListener('click', () => window.location.reload());

  // ---- the safe area and the canvas -------------------------------------------------------
  // The game draws in the screen less its notches; the canvas takes that box in CSS pixels and
  // the game's canvas size (1080 wide, height by the shape) in pixels.
  function safeBox() {
    const probe = getComputedStyle(document.getElementById('safe-probe'));
    const inset = (side) => parseFloat(probe['padding' + side]) || 0;
    const w = Math.max(1, window.innerWidth - inset('Left') - inset('Right'));
    const h = Math.max(1, window.innerHeight - inset('Top') - inset('Bottom'));
    return [w, h];
  }
  function layout() {
    const [w, h] = safeBox();
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    if (running) Module._sm_resize(Math.round(w * devicePixelRatio), Math.round(h * devicePixelRatio));
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);

  let image = null;  // ImageData over the game's canvas in wasm memory
  function present(pixels, width, height, areas, count) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      ctx = null;
    }
    if (!ctx) ctx = canvas.getContext('2d', { alpha: false });
    const heap = Module.HEAPU8;
    if (!image || image.data.buffer !== heap.buffer || image.smAt !== pixels || image.width !== width ||
        image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pixels, width * height * 4), width, height);
      image.smAt = pixels;
    }
    const rects = Module.HEAP32.subarray(areas >> 2, (areas >> 2) + count * 4);
    for (let i = 0; i < count; i++)
      ctx.putImageData(image, 0, 0, rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]);
  }

  // ---- touch: the first finger (or the mouse) is the game's pointer -----------------------
  let pointer = null;  // the id of the pointer that is down
  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    unlockSound();
    if (!running || pointer !== null || !e.isPrimary) return;  // a second finger is ignored
    pointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (_) { /* a finger already gone */ }
    const [x, y] = toCanvas(e);
    Module._sm_pointer(0, x, y);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerId !== pointer) return;
    const [x, y] = toCanvas(e);
    Module._sm_pointer(1, x, y);
  });
  function pointerEnd(e) {
    if (e.pointerId !== pointer) return;
    pointer = null;
    const [x, y] = toCanvas(e);
    // A tap on a text field opens the keyboard now, while the browser still counts the touch
    // as the player's: some open no keyboard for a field focused a frame later.
    if (e.type === 'pointerup') {
      const field = Module._sm_text_field_at(x, y);
      if (field) {
        keyboard.value = takeText(field);
        keyboard.focus({ preventScroll: true });
      }
    }
    Module._sm_pointer(2, x, y);
  }
  canvas.addEventListener('pointerup', pointerEnd);
  canvas.addEventListener('pointercancel', pointerEnd);
  // No page gestures: scrolling, pinching, double-tap zoom, pull-to-refresh, the context menu.
  // (The page's own buttons and links keep their touches, or a touch would never click them.)
  const stop = (e) => {
    if (!(e.target instanceof Element && e.target.closest('button, a, input'))) e.preventDefault();
  };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'])
    document.addEventListener(type, stop, { passive: false });
  document.addEventListener('selectstart', stop);

  // ---- the phone's keyboard feeds the focused text field ----------------------------------
  let typedEarly = false;  // typed between the touch on a field and the frame it took the focus
  function keyboardTo(open, text, digits) {
    if (!open) {
      typedEarly = false;
      if (document.activeElement === keyboard) keyboard.blur();
      return;
    }
    keyboard.inputMode = digits ? 'numeric' : 'text';
    if (typedEarly) {
      typedEarly = false;
      sendTyped();
    } else {
      keyboard.value = text;
    }
    if (document.activeElement !== keyboard) keyboard.focus({ preventScroll: true });
  }
  function sendTyped() {
    const p = Module._sm_text_set(allocateText(keyboard.value));
    if (!p) {
      typedEarly = true;  // no field has the focus yet: it gets the text when it does
      return;
    }
    const taken = takeText(p);
    if (taken !== keyboard.value) keyboard.value = taken;  // the field's filter or limit said no
  }
  keyboard.addEventListener('input', sendTyped);
  keyboard.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      Module._sm_text_key(13);  // Return ends the edit
    }
  });
  keyboard.addEventListener('blur', () => {
    // The keyboard was closed by the phone (its back key, a tap outside): the edit ends.
    if (running) Module._sm_text_key(13);
  });
  function allocateText(text) {
    const bytes = new TextEncoder().encode(text + '\0');
    const p = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, p);
    setTimeout(() => Module._free(p), 0);
    return p;
  }
  function takeText(p) {
    const text = Module.UTF8ToString(p);
    Module._free(p);
    return text;
  }

  // ---- sound starts with the first touch (browsers keep it silent until then) -------------
  function unlockSound() {
    const sdl = Module.SDL2;
    const audio = sdl && sdl.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
  }
  document.addEventListener('keydown', unlockSound);

  // ---- hidden and shown ------------------------------------------------------------------
  let hidden = document.visibilityState === 'hidden';
  function visibility(nowHidden) {
    if (!running || nowHidden === hidden) return;
    hidden = nowHidden;
    Module._sm_visibility(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', () => visibility(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => visibility(true));
  window.addEventListener('pageshow', () => visibility(document.visibilityState === 'hidden'));

  // ---- the host --------------------------------------------------------------------------
  function country() {
    const asked = (params.get('country') || '').trim();
    if (/^[A-Za-z]{2}$/.test(asked)) return asked.toUpperCase();
    for (const tag of navigator.languages || [navigator.language]) {
      const m = /^[a-z]{2,3}[-_](?:[A-Za-z]{4}[-_])?([A-Za-z]{2})\b/.exec(tag || '');
      if (m) return m[1].toUpperCase();
    }
    return 'US';
  }
  let codes = null;
  function hostCodes() {
    if (codes) return codes;
    const key = 'shelfmatch:host';
    try {
      const kept = JSON.parse(window.localStorage.getItem(key) || 'null');
      if (kept && kept.DeviceCode && kept.InstallCode) return (codes = kept);
    } catch (_) { /* refused or unreadable: new codes */ }
    codes = { DeviceCode: newCode(), InstallCode: newCode() };
    try { window.localStorage.setItem(key, JSON.stringify(codes)); } catch (_) { /* this run only */ }
    return codes;
  }
  // A random code in the form of a version-4 UUID (crypto.randomUUID needs https).
  function newCode() {
    const b = crypto.getRandomValues(new Uint8Array(16));
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    const hex = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
    return hex.slice(0, 8) + '-' + hex.slice(8, 12) + '-' + hex.slice(12, 16) + '-' + hex.slice(16, 20) + '-' + hex.slice(20);
  }
  function markerCode() {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  // The pretend video: a countdown over a test picture, "Skip" and "Fail" as on the desktop.
  const video = document.getElementById('video');
  const videoSeconds = Math.max(0, Number(params.get('video') || '3') || 0);
  let videoTimer = 0;
  function showVideo(rewarded) {
    endVideo(null);
    video.hidden = false;
    video.querySelector('.buttons').hidden = !rewarded;
    const started = performance.now();
    const tick = () => {
      const left = Math.max(0, videoSeconds - (performance.now() - started) / 1000);
      video.querySelector('.countdown').textContent = Math.ceil(left) + '';
      video.querySelector('.progress .fill').style.width = (100 * (1 - left / Math.max(videoSeconds, 0.001))) + '%';
      if (left <= 0) endVideo(0);
    };
    tick();
    videoTimer = setInterval(tick, 100);
  }
  function endVideo(how) {
    if (!videoTimer && video.hidden) return;
    clearInterval(videoTimer);
    videoTimer = 0;
    video.hidden = true;
    if (how !== null && running) Module._sm_video_end(how);  // 0 ran out, 1 skipped, 2 failed
  }
  video.querySelector('.skip').addEventListener('click', () => endVideo(1));
  video.querySelector('.fail').addEventListener('click', () => endVideo(2));

  const review = document.getElementById('review');
  review.querySelector('.link').href = params.get('review') || 'https://shelfmatch.example/store/review';
  review.querySelector('.close').addEventListener('click', () => { review.hidden = true; });
  review.querySelector('.link').addEventListener('click', () => { review.hidden = true; });

  window.shelfmatchPage = {
    country, hostCodes, markerCode, present,
    showVideo, showReview: () => { review.hidden = false; },
    keyboard: keyboardTo,
    devLog: () => params.get('dev') === '1',
    screenSize: () => { const [w, h] = safeBox(); return [Math.round(w * devicePixelRatio), Math.round(h * devicePixelRatio)]; },
    started: () => {
      performance.mark('shelfmatch-first-frame');
      loading.classList.add('done');
      document.body.classList.add('started');
      if ('serviceWorker' in navigator && window.isSecureContext)
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker: ' + e));
    },
    // For tests and benchmarks: what the game is doing ("board", "player", "panels", "pending",
    // "host", "frames", "node PATH", "cell INDEX") as an object.
    state: (what) => (running ? JSON.parse(takeText(Module._sm_state(allocateText(what)))) : null),
  };

  // ---- download with progress, then start --------------------------------------------------
  const bar = loading.querySelector('.fill');
  const label = loading.querySelector('.label');
  const total = build.sizes['game.wasm'] + build.sizes['game.data'];
  const received = { 'game.wasm': 0, 'game.data': 0 };
  function progress() {
    const got = received['game.wasm'] + received['game.data'];
    const percent = Math.min(100, Math.floor(100 * got / Math.max(total, 1)));
    bar.style.width = percent + '%';
    label.textContent = percent + ' %';
    loading.setAttribute('aria-valuenow', String(percent));
  }
  // Reads a file whole, counting its bytes for the loading screen; with `keep` false it only
  // counts (and checks the length).
  async function download(name, keep = true) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': the server answered ' + response.status + ' ' + response.statusText);
    return read(name, response, keep);
  }
  async function read(name, response, keep) {
    const expected = build.sizes[name];
    const bytes = keep ? new Uint8Array(expected) : null;
    let at = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > expected) throw new Error(name + ' is longer than this build\'s (' + expected + ' bytes)');
      if (bytes) bytes.set(value, at);
      at += value.length;
      received[name] = at;
      progress();
    }
    if (at !== expected) throw new Error(name + ' is cut short: ' + at + ' of ' + expected + ' bytes');
    return bytes;
  }
  // The game's code is compiled while it arrives (and while the data still downloads); the
  // browser keeps the compiled code for the next start.
  async function compile(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': the server answered ' + response.status + ' ' + response.statusText);
    const compiling = WebAssembly.compileStreaming(response.clone()).catch((e) => {
      throw new Error(name + ' cannot run here (damaged, or from another build): ' + e.message);
    });
    compiling.catch(() => {});  // (its failure is reported once, through Promise.all below)
    await read(name, response, false);
    return compiling;
  }
  function script(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src + ' could not be loaded'));
      document.body.appendChild(s);
    });
  }

  layout();
  Promise.all([compile('game.wasm'), download('game.data')]).then(([wasm, data]) => {
    performance.mark('shelfmatch-downloaded');
    window.Module = {
      canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      getPreloadedPackage: (name) => (name.endsWith('game.data') ? data.buffer : null),
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(wasm, imports)
          .then((instance) => receive(instance, wasm))
          .catch((e) => fail('game.wasm cannot run here (damaged, or from another build): ' + e.message));
        return {};
      },
      onRuntimeInitialized: () => { running = true; performance.mark('shelfmatch-runtime'); },
      onAbort: (what) => fail('The game stopped: ' + what),
    };
    window.addEventListener('error', (e) => { if (!running) fail(e.message || 'a script failed'); });
    return script('game.data.js').then(() => script('game.js'));
  }).catch((e) => fail(e.message || String(e)));
})();
