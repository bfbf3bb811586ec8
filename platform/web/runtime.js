// The page side of the web backend. The game (the wasm module) calls in through Module.rt:
// WebGL drawing of each frame's quads, texts rasterised with the canvas's own fillText,
// WebAudio voices for the synthesised clips, and localStorage. The page calls the game through
// its exported functions: pointer input, the back key (Escape and the browser's back gesture)
// and the page being hidden or shown.
//
// Loaded before the module's own script; index.html defines Module with the canvas on it.
'use strict';
(function () {
  const rt = {};
  Module.rt = rt;
  const canvas = Module.canvas;
  let ready = false;  // the module has started (its exports may be called)

  // ---------------------------------------------------------------- size
  // The backing store follows the canvas's CSS size times the device pixel ratio, so text and
  // tiles are sharp on a phone.
  rt.dpr = 1;
  rt.resize = function () {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    rt.dpr = w / Math.max(1, canvas.clientWidth);
  };

  // ---------------------------------------------------------------- WebGL
  const gl = canvas.getContext('webgl', {
    alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: true,
    preserveDrawingBuffer: false,
  });
  rt.glOk = !!gl;
  const textures = new Map();  // handle -> {tex, w, h}
  let nextHandle = 1;
  let program = null, buffer = null, locViewport = null;
  const kMaxQuads = 2048;
  const verts = new Float32Array(kMaxQuads * 6 * 8);  // x, y, u, v, r, g, b, a

  function compile(type, src) {
    const s = gl.createShader(type);
    gl.shaderSource(s, src);
    gl.compileShader(s);
    return s;
  }
  // The program and the vertex buffer; made again when a lost context comes back.
  function initGl() {
    program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER,
      'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 vp;' +
      'varying vec2 vt; varying vec4 vc;' +
      'void main() { vt = t; vc = vec4(c.rgb * c.a, c.a);' +
      '  gl_Position = vec4(p.x / vp.x * 2.0 - 1.0, 1.0 - p.y / vp.y * 2.0, 0.0, 1.0); }'));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER,
      'precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;' +
      'void main() { gl_FragColor = texture2D(s, vt) * vc; }'));
    gl.bindAttribLocation(program, 0, 'p');
    gl.bindAttribLocation(program, 1, 't');
    gl.bindAttribLocation(program, 2, 'c');
    gl.linkProgram(program);
    gl.useProgram(program);
    locViewport = gl.getUniformLocation(program, 'vp');
    buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, verts.byteLength, gl.DYNAMIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 32, 8);
    gl.vertexAttribPointer(2, 4, gl.FLOAT, false, 32, 16);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  }
  if (gl) initGl();
  // Phones drop the GPU context of a page in the background. Once it is back, every texture
  // is gone: the game forgets its handles and uploads again what it draws next.
  canvas.addEventListener('webglcontextlost', function (ev) { ev.preventDefault(); });
  canvas.addEventListener('webglcontextrestored', function () {
    textures.clear();
    initGl();
    if (ready) Module._web_context_restored();
  });

  function newTexture(w, h, upload) {
    if (!gl) return 0;
    const tex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, tex);
    upload();
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    const handle = nextHandle++;
    textures.set(handle, { tex: tex, w: w, h: h });
    return handle;
  }

  // RGBA bytes (straight alpha, rows top to bottom) as a texture; returns its handle.
  rt.upload = function (bytes, w, h) {
    return newTexture(w, h, function () {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
    });
  };
  rt.release = function (handle) {
    const t = textures.get(handle);
    if (t && gl) gl.deleteTexture(t.tex);
    textures.delete(handle);
  };

  // Draws one frame: n commands of 16 floats (see DrawListBuilder::Packed) over a cleared
  // drawable in the colour of the bands.
  rt.draw = function (f, n) {
    if (!gl) return;
    const W = canvas.width, H = canvas.height;
    gl.viewport(0, 0, W, H);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(18 / 255, 24 / 255, 22 / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform2f(locViewport, W, H);
    let count = 0, bound = -1;
    function flush() {
      if (count === 0) return;
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, verts.subarray(0, count * 48));
      gl.drawArrays(gl.TRIANGLES, 0, count * 6);
      count = 0;
    }
    for (let i = 0; i < n; i++) {
      const o = i * 16;
      const kind = f[o];
      if (kind !== 0) {
        flush();
        if (kind === 1) {
          gl.enable(gl.SCISSOR_TEST);
          gl.scissor(f[o + 6], H - f[o + 7] - f[o + 9], f[o + 8], f[o + 9]);
        } else {
          gl.disable(gl.SCISSOR_TEST);
        }
        continue;
      }
      const t = textures.get(f[o + 1]);
      if (!t) continue;
      if (f[o + 1] !== bound) {
        flush();
        gl.bindTexture(gl.TEXTURE_2D, t.tex);
        bound = f[o + 1];
      }
      let u0 = 0, v0 = 0, u1 = 1, v1 = 1;
      if (f[o + 4] > 0) {
        u0 = f[o + 2] / t.w; v0 = f[o + 3] / t.h;
        u1 = (f[o + 2] + f[o + 4]) / t.w; v1 = (f[o + 3] + f[o + 5]) / t.h;
      }
      const cx = f[o + 6], cy = f[o + 7], hw = f[o + 8] / 2, hh = f[o + 9] / 2;
      const a = f[o + 10] * Math.PI / 180;
      const rx = Math.cos(a), ry = Math.sin(a);
      const flip = f[o + 11] ? -1 : 1;
      const dx = -ry * flip, dy = rx * flip;
      // Corners: top-left, top-right, bottom-right, bottom-left.
      const x0 = cx - rx * hw - dx * hh, y0 = cy - ry * hw - dy * hh;
      const x1 = cx + rx * hw - dx * hh, y1 = cy + ry * hw - dy * hh;
      const x2 = cx + rx * hw + dx * hh, y2 = cy + ry * hw + dy * hh;
      const x3 = cx - rx * hw + dx * hh, y3 = cy - ry * hw + dy * hh;
      const r = f[o + 12], g = f[o + 13], b = f[o + 14], al = f[o + 15];
      let k = count * 48;
      const put = function (x, y, u, v) {
        verts[k++] = x; verts[k++] = y; verts[k++] = u; verts[k++] = v;
        verts[k++] = r; verts[k++] = g; verts[k++] = b; verts[k++] = al;
      };
      put(x0, y0, u0, v0); put(x1, y1, u1, v0); put(x2, y2, u1, v1);
      put(x0, y0, u0, v0); put(x2, y2, u1, v1); put(x3, y3, u0, v1);
      if (++count === kMaxQuads) flush();
    }
    flush();
  };

  // ---------------------------------------------------------------- text
  // Texts are drawn with the browser's own fonts into a scratch canvas and kept as textures.
  const scratch = document.createElement('canvas');
  const tc = scratch.getContext('2d');
  const kFont = 'sans-serif';
  function lineHeight(px) { return Math.ceil(px * 1.17); }
  function setFont(px) { tc.font = px + 'px ' + kFont; }
  // Lines no wider than wrap pixels, broken at spaces and at the text's own newlines; a word
  // wider than the box keeps a line of its own.
  function wrapLines(text, wrap) {
    const out = [];
    for (const para of text.split('\n')) {
      if (wrap <= 0) { out.push(para); continue; }
      let line = '';
      for (const word of para.split(' ')) {
        const cand = line === '' ? word : line + ' ' + word;
        if (line === '' || tc.measureText(cand).width <= wrap) line = cand;
        else { out.push(line); line = word; }
      }
      out.push(line);
    }
    return out;
  }
  // The size at which text fits boxW x boxH, from px down to half of it.
  rt.fitText = function (text, px, boxW, boxH) {
    let size = px;
    const smallest = Math.max(4, px >> 1);
    while (size > smallest) {
      setFont(size);
      const lines = wrapLines(text, boxW);
      let widest = 0;
      for (const l of lines) widest = Math.max(widest, tc.measureText(l).width);
      if (widest <= boxW && lines.length * lineHeight(size) <= boxH + (boxH >> 2)) break;
      size = Math.max(smallest, Math.floor(size * 9 / 10));
      if (size === smallest) break;
    }
    return size;
  };
  // align: 0 left, 1 centre, 2 right. Writes the texture's size to out[0], out[1].
  rt.textTexture = function (text, px, wrap, align, out) {
    px = Math.max(4, Math.min(512, px));
    setFont(px);
    const lines = wrapLines(text, wrap);
    let widest = 1;
    for (const l of lines) widest = Math.max(widest, Math.ceil(tc.measureText(l).width));
    const lh = lineHeight(px);
    const w = Math.min(4096, widest + 2), h = Math.min(4096, lines.length * lh);
    scratch.width = w;
    scratch.height = h;
    setFont(px);
    tc.clearRect(0, 0, w, h);
    tc.fillStyle = '#fff';
    tc.textBaseline = 'middle';
    tc.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    const x = align === 0 ? 1 : align === 2 ? w - 1 : w / 2;
    lines.forEach(function (l, i) { tc.fillText(l, x, i * lh + lh / 2); });
    out[0] = w;
    out[1] = h;
    return newTexture(w, h, function () {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, scratch);
    });
  };

  // ---------------------------------------------------------------- audio
  // WebAudio may only start after a gesture, so the context is made on the first touch, click
  // or key. Until then a voice remembers what it was asked to play; a clip still within its
  // length (or looping) then starts where it would be by now. Music tracks are computed by a
  // worker (synth_worker.js); a play that asks for a track not yet there starts when it comes.
  const audio = { ctx: null, master: null, clips: new Map(), voices: new Map(), muted: false,
                  worker: null, asked: new Set() };
  rt.audio = audio;
  function now() { return performance.now() / 1000; }
  function voiceOf(v) {
    let voice = audio.voices.get(v);
    if (!voice) {
      voice = { main: null, gain: null, shots: [], pending: null };
      audio.voices.set(v, voice);
    }
    if (audio.ctx && !voice.gain) {
      voice.gain = audio.ctx.createGain();
      voice.gain.connect(audio.master);
    }
    return voice;
  }
  function bufferOf(id) {
    const c = audio.clips.get(id);
    if (!c || !audio.ctx) return null;
    if (!c.buffer && c.data.length > 0) {
      c.buffer = audio.ctx.createBuffer(1, c.data.length, c.rate);
      c.buffer.getChannelData(0).set(c.data);
      c.data = new Float32Array(0);
    }
    return c.buffer;
  }
  function duration(c) { return c.buffer ? c.buffer.duration : c.data.length / c.rate; }
  function startMain(voice, id, volume, loop, offset) {
    const buf = bufferOf(id);
    if (!buf) return;
    const src = audio.ctx.createBufferSource();
    src.buffer = buf;
    src.loop = loop;
    src.connect(voice.gain);
    voice.gain.gain.value = volume;
    src.start(0, loop ? offset % buf.duration : offset);
    voice.main = src;
  }
  // Starts what a voice waits for, once both the context and the clip are there. A play whose
  // clip came late starts from its beginning; one that only waited for the context starts
  // where it would be by now, or not at all when it would be over.
  function startPending(v) {
    const voice = voiceOf(v);
    const p = voice.pending;
    const c = p && audio.clips.get(p.id);
    if (!audio.ctx || !c) return;
    voice.pending = null;
    const late = p.at === null ? 0 : now() - p.at;
    if (p.loop || late < duration(c)) startMain(voice, p.id, p.volume, p.loop, late);
  }
  function stopNode(n) { try { n.stop(); } catch (e) { /* never started */ } }
  function clipArrived(id, data, rate) {
    audio.clips.set(id, { data: data, rate: rate, buffer: null });
    for (const [v, voice] of audio.voices) {
      if (voice.pending && voice.pending.id === id) {
        if (voice.pending.at === null && !audio.ctx) voice.pending.at = now();
        startPending(v);
      }
    }
  }
  // 16-bit samples of a clip the game computed itself.
  rt.audioClip = function (id, samples, rate) {
    const data = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; i++) data[i] = samples[i] / 32768;
    clipArrived(id, data, rate);
  };
  // Asks the worker for music track `track` as clip id.
  rt.audioRequest = function (id, track) {
    if (audio.asked.has(id)) return;
    audio.asked.add(id);
    if (!audio.worker) {
      try {
        audio.worker = new Worker('synth_worker.js');
      } catch (e) {
        console.warn('No music: ' + e);
        return;
      }
      audio.worker.onmessage = function (e) {
        clipArrived(e.data.id, e.data.samples, e.data.rate);
      };
      audio.worker.onerror = function (e) { console.warn('No music: ' + e.message); };
    }
    audio.worker.postMessage({ id: id, track: track });
  };
  rt.audioPlay = function (v, id, volume, loop) {
    const voice = voiceOf(v);
    if (voice.main) { stopNode(voice.main); voice.main = null; }
    const here = audio.clips.has(id);
    voice.pending = { id: id, volume: volume, loop: loop, at: here ? now() : null };
    startPending(v);
  };
  rt.audioOneShot = function (v, id, volume) {
    if (!audio.ctx) return;
    const voice = voiceOf(v);
    const buf = bufferOf(id);
    if (!buf) return;
    const src = audio.ctx.createBufferSource();
    const g = audio.ctx.createGain();
    g.gain.value = volume;
    src.buffer = buf;
    src.connect(g);
    g.connect(audio.master);
    src.onended = function () {
      const i = voice.shots.indexOf(src);
      if (i >= 0) voice.shots.splice(i, 1);
      g.disconnect();
    };
    voice.shots.push(src);
    src.start();
  };
  rt.audioStop = function (v) {
    const voice = voiceOf(v);
    voice.pending = null;
    if (voice.main) { stopNode(voice.main); voice.main = null; }
    for (const s of voice.shots) stopNode(s);
    voice.shots = [];
  };
  rt.audioVolume = function (v, volume) {
    const voice = voiceOf(v);
    if (voice.pending) voice.pending.volume = volume;
    if (voice.gain) voice.gain.gain.value = volume;
  };
  rt.audioMute = function (muted) {
    audio.muted = !!muted;
    if (audio.master) audio.master.gain.value = audio.muted ? 0 : 1;
  };
  function unlockAudio() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    if (!audio.ctx) {
      try { audio.ctx = new AC(); } catch (e) { return; }
      audio.master = audio.ctx.createGain();
      audio.master.gain.value = audio.muted ? 0 : 1;
      audio.master.connect(audio.ctx.destination);
      for (const v of audio.voices.keys()) startPending(v);
    }
    if (audio.ctx.state === 'suspended') audio.ctx.resume();
  }

  // ---------------------------------------------------------------- one tab at a time
  // All tabs of the game share one localStorage, so one tab owns the store: the one holding the
  // Web Lock "dominoes.store" (asked for as the page loads, before the game starts). Another
  // tab covers the game with a note that it is open in another tab and a "Play here" button,
  // and writes nothing. "Play here" takes the lock over and loads this tab afresh, so it reads
  // what the other tab saved; the other tab loses the lock, stops writing and shows the note.
  // Without Web Locks (an old browser) every tab writes, as before.
  const kLockName = 'dominoes.store';
  const kPlayHereKey = 'dominoes.playHere';  // in sessionStorage: this tab asked to play here
  let ownsStore = !navigator.locks;
  let covered = false;  // the note is up: the game stays paused
  let tabCover = null;
  function showTabCover(text) {
    if (!tabCover) {
      tabCover = document.createElement('div');
      tabCover.id = 'tab-cover';
      tabCover.style.cssText =
        'position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;' +
        'justify-content:center;gap:20px;background:rgba(18,24,22,0.94);color:#d8e0dc;' +
        'font:18px sans-serif;text-align:center;padding:24px;z-index:10;touch-action:none';
      const note = document.createElement('p');
      const button = document.createElement('button');
      button.textContent = 'Play here';
      button.style.cssText = 'font:18px sans-serif;padding:12px 28px;border:0;' +
        'border-radius:8px;background:#2f8f5b;color:#fff';
      button.addEventListener('click', function () {
        try { sessionStorage.setItem(kPlayHereKey, '1'); } catch (e) { /* no session storage */ }
        location.reload();
      });
      tabCover.append(note, button);
      document.body.appendChild(tabCover);
    }
    tabCover.firstChild.textContent = text;
    // The game behind the note is as if in the background: paused, silent.
    covered = true;
    if (ready) Module._web_visibility(1);
  }
  function takeStore() {
    let playHere = false;
    try {
      playHere = sessionStorage.getItem(kPlayHereKey) === '1';
      sessionStorage.removeItem(kPlayHereKey);
    } catch (e) { /* no session storage */ }
    navigator.locks.request(kLockName, playHere ? { steal: true } : { ifAvailable: true },
      function (lock) {
        if (!lock) {
          showTabCover('The game is open in another tab.');
          return undefined;
        }
        ownsStore = true;
        return new Promise(function () {});  // held while the page lives
      }).catch(function () {
      // Taken over by a tab where the player chose to play.
      ownsStore = false;
      showTabCover('The game is now playing in another tab.');
    });
  }
  if (navigator.locks) takeStore();
  rt.ownsStore = function () { return ownsStore; };

  // ---------------------------------------------------------------- storage
  const kNotOwner = 'the game is open in another tab';
  rt.storageGet = function (key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  };
  // Returns '' when stored, else why not.
  rt.storageSet = function (key, value) {
    if (!ownsStore) return kNotOwner;
    try { window.localStorage.setItem(key, value); return ''; } catch (e) {
      return String((e && e.name) || e || 'refused');
    }
  };
  rt.storageRemove = function (key) {
    if (!ownsStore) return;
    try { window.localStorage.removeItem(key); } catch (e) { /* storage switched off */ }
  };
  // Copies an entry as the page holds it (its text need not be valid UTF-16, and the game's
  // UTF-8 would change it); '' when copied, else why not.
  rt.storageCopy = function (from, to) {
    if (!ownsStore) return kNotOwner;
    try {
      const v = window.localStorage.getItem(from);
      if (v === null) return 'nothing is stored';
      window.localStorage.setItem(to, v);
      return '';
    } catch (e) {
      return String((e && e.name) || e || 'refused');
    }
  };

  // ---------------------------------------------------------------- input
  // One touch: the first pointer down (finger, pen or the mouse's main button) until it lifts.
  // Positions go to the game in drawable pixels.
  let pointerId = null;
  function send(kind, ev) {
    if (!ready) return;
    const r = canvas.getBoundingClientRect();
    Module._web_pointer(kind, (ev.clientX - r.left) * rt.dpr, (ev.clientY - r.top) * rt.dpr);
  }
  canvas.addEventListener('pointerdown', function (ev) {
    unlockAudio();
    armBackTrap();
    if (pointerId !== null || (ev.pointerType === 'mouse' && ev.button !== 0)) return;
    pointerId = ev.pointerId;
    try { canvas.setPointerCapture(ev.pointerId); } catch (e) { /* not capturable */ }
    send(0, ev);
    ev.preventDefault();
  });
  canvas.addEventListener('pointermove', function (ev) {
    if (ev.pointerId === pointerId) send(1, ev);
  });
  canvas.addEventListener('pointerup', function (ev) {
    if (ev.pointerId !== pointerId) return;
    pointerId = null;
    send(2, ev);
  });
  canvas.addEventListener('pointercancel', function (ev) {
    if (ev.pointerId !== pointerId) return;
    pointerId = null;
    send(3, ev);
  });
  canvas.addEventListener('contextmenu', function (ev) { ev.preventDefault(); });
  // The mouse wheel, in lines (a pixel delta counts 40 pixels a line); turned away is positive.
  canvas.addEventListener('wheel', function (ev) {
    if (!ready) return;
    const lines = ev.deltaMode === 1 ? ev.deltaY : ev.deltaMode === 2 ? ev.deltaY * 10 : ev.deltaY / 40;
    Module._web_wheel(-lines);
    ev.preventDefault();
  }, { passive: false });
  // Taps also end as touch events: unlocking audio there too suits browsers that only count
  // a touchend as a gesture.
  canvas.addEventListener('touchend', unlockAudio, { passive: true });

  // The back key: Escape, and the browser's back gesture or button. For the latter the page
  // keeps one history entry of its own (pushed on the first touch, as browsers only honour
  // entries added after a gesture); going back from it is the back key, and it is put back.
  let backTrapped = false;
  function armBackTrap() {
    if (backTrapped || !window.history || !history.pushState) return;
    backTrapped = true;
    history.pushState({ dominoes: 1 }, '');
  }
  window.addEventListener('popstate', function () {
    if (!backTrapped) return;
    if (ready) Module._web_back();
    history.pushState({ dominoes: 1 }, '');
  });
  // The keys of keyboard play, by the numbers of the game's Key: the arrows, Tab and
  // Shift+Tab, Enter and Space.
  function playKey(ev) {
    switch (ev.key) {
      case 'ArrowLeft': return 0;
      case 'ArrowRight': return 1;
      case 'ArrowUp': return 2;
      case 'ArrowDown': return 3;
      case 'Tab': return ev.shiftKey ? 5 : 4;
      case 'Enter': case ' ': return ev.repeat ? -1 : 6;
      default: return -1;
    }
  }
  window.addEventListener('keydown', function (ev) {
    unlockAudio();
    if (ev.key === 'Escape' || ev.key === 'GoBack' || ev.key === 'BrowserBack') {
      if (ready && !ev.repeat) Module._web_back();
      ev.preventDefault();
      return;
    }
    const key = playKey(ev);
    if (key >= 0 || ev.key === 'Tab' || ev.key === 'Enter' || ev.key === ' ') {
      // The game's own keys: no scrolling, no focus leaving the canvas.
      ev.preventDefault();
      if (ready && key >= 0) Module._web_key(key);
    }
  });

  // The page hidden (another tab, the home screen, the screen off, the tab closing) is the
  // app going to the background: the match is saved then.
  function visibility() {
    if (ready) Module._web_visibility(covered || document.visibilityState === 'hidden' ? 1 : 0);
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', function () { if (ready) Module._web_visibility(1); });
  window.addEventListener('pageshow', visibility);
  window.addEventListener('resize', rt.resize);

  // ---------------------------------------------------------------- screen readers
  // What changed at the table goes into the live region (the last few lines stay, so a reader
  // that was busy can still catch up); the buttons a tap can reach are mirrored as real
  // buttons, by name, that press the game's own.
  rt.announce = function (text) {
    const region = document.getElementById('announce');
    if (!region || !text) return;
    const line = document.createElement('p');
    line.textContent = text;
    region.appendChild(line);
    while (region.childNodes.length > 6) region.removeChild(region.firstChild);
  };
  rt.buttons = function (text) {
    const box = document.getElementById('buttons');
    if (!box) return;
    const names = text.split('\n').filter(function (n) { return n.length > 0; });
    box.replaceChildren.apply(box, names.map(function (name, i) {
      const b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.textContent = name;
      b.addEventListener('click', function () { if (ready) Module._web_press(i); });
      return b;
    }));
  };

  // ---------------------------------------------------------------- start
  // The system's wish for less motion, told at the start and whenever it changes.
  const lessMotion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  function motion() { if (ready && lessMotion) Module._web_reduced_motion(lessMotion.matches ? 1 : 0); }
  if (lessMotion && lessMotion.addEventListener) lessMotion.addEventListener('change', motion);

  rt.started = function () {
    ready = true;
    motion();
    rt.resize();
    if (covered || document.visibilityState === 'hidden') Module._web_visibility(1);
  };
  rt.resize();

  // A small read-only hook for the browser test: the state of the scene as JSON.
  window.__dominoes = {
    ready: function () { return ready; },
    ownsStore: function () { return ownsStore; },
    // The audio context's state ('none' before the first touch), how many voices play a clip
    // and how many music tracks came from the worker.
    audio: function () {
      let playing = 0, music = 0;
      for (const voice of audio.voices.values()) if (voice.main) playing++;
      for (const id of audio.asked) if (audio.clips.has(id)) music++;
      return { context: audio.ctx ? audio.ctx.state : 'none', playing: playing, music: music };
    },
    state: function () {
      if (!ready) return null;
      Module._web_state();
      return JSON.parse(rt.stateText);
    },
  };
})();
