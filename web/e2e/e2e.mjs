// Browser test of the web game: Debian's chromium, headless with touch, against the page
// served on 127.0.0.1. It plays as a person on a phone would: taps through the menu into a new
// Block match, drags a playable tile onto the board with touch events, hides the page (the
// match is saved), reloads and finds the match offered for resuming, then goes offline and
// plays again from the service worker's copy. The page must log no errors on the way.
//   node --test e2e.mjs            (PAGE_DIR: the built page; ARTIFACTS: where screenshots go)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.env.PAGE_DIR || join(here, '../../build-web/page'));
const artifacts = resolve(process.env.ARTIFACTS || join(here, '../../build-web/e2e-artifacts'));
mkdirSync(artifacts, { recursive: true });

let server;
let browser;
let context;
let page;
let cdp;
let base;
const problems = [];  // console errors and uncaught exceptions of the page

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('chromium is not on PATH');
}

function startServer() {
  return new Promise((resolveStart, reject) => {
    const child = spawn(process.execPath, [join(here, '../serve.mjs'), pageDir, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolveStart({ child, url: m[0] });
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

const state = () => page.evaluate(() => (window.__dominoes ? window.__dominoes.state() : null));

// Polls the page's state until check(state) gives a truthy value, which is returned.
async function waitFor(what, check, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await state().catch(() => null);
    const v = last && check(last);
    if (v) return v;
    await page.waitForTimeout(50);
  }
  await shot(`timeout-${what.replace(/\W+/g, '-')}`);
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

async function shot(name) {
  await page.screenshot({ path: join(artifacts, `${name}.png`) }).catch(() => {});
}

async function touch(type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

async function tap([x, y]) {
  await touch('touchStart', x, y);
  await page.waitForTimeout(60);
  await touch('touchEnd', x, y);
}

// A drag over a dozen frames, as a finger moves.
async function drag([x0, y0], [x1, y1]) {
  await touch('touchStart', x0, y0);
  await page.waitForTimeout(80);
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    await touch('touchMove', x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    await page.waitForTimeout(25);
  }
  await page.waitForTimeout(80);
  await touch('touchEnd', x1, y1);
}

async function openPage() {
  page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  cdp = await context.newCDPSession(page);
}

const menuReady = (s) => s.scene === 1 && s.ready && !s.busy && s.buttons.block && s;

// After a tap on New Match: a new match over a saved one is asked about first; replace it.
async function replaceIfAsked() {
  const next = await waitFor('the table or the question', (s) =>
    ((s.scene === 2 && s.ready && s.table) || (s.dialog && s.buttons.dialogConfirm)) && s);
  if (next.scene !== 2) await tap(next.buttons.dialogConfirm);
}

// From the menu: the Block mode panel, then its new-match (or resume) button.
async function startBlockMatch(button) {
  const menu = await waitFor('the menu', menuReady);
  await tap(menu.buttons.block);
  const panel = await waitFor('the Block panel', (s) => menuReady(s) && s.buttons[button] && s);
  await tap(panel.buttons[button]);
  await replaceIfAsked();
  return waitFor('the table', (s) => s.scene === 2 && s.ready && s.table && s);
}

// Waits for the local player's turn with a legal move, drags that tile onto its target and
// checks that it was laid and the turn went on. A drag that came too early (the table still
// fading in on a slow machine) leaves the tile in the hand; it is tried again.
async function playOneTile(name) {
  for (let attempt = 1; ; attempt++) {
    const before = await waitFor('our turn with a move', (s) => s.table && s.table.move && s);
    const { tile } = before.table.move;
    const from = before.table.hand.find((h) => h.id === tile);
    assert.ok(from, `tile ${tile} of the move is in the hand`);
    assert.ok(from.playable, `tile ${tile} is shown as playable`);
    await shot(`${name}-before`);
    await drag(from.at, before.table.move.at);
    let after;
    try {
      after = await waitFor('the tile to be laid and the turn to pass', (s) =>
        s.table && s.table.laid > before.table.laid && (s.table.turn !== 0 || s.table.handEnded) &&
        s, attempt < 3 ? 8000 : 30000);
    } catch (e) {
      if (attempt < 3) continue;
      throw e;
    }
    assert.ok(!after.table.hand.some((h) => h.id === tile), `tile ${tile} left the hand`);
    assert.equal(after.table.hand.length, before.table.hand.length - 1);
    await shot(`${name}-after`);
    return after;
  }
}

before(async () => {
  ({ child: server, url: base } = await startServer());
  browser = await chromium.launch({ executablePath: chromiumPath(), headless: true });
  context = await browser.newContext({
    hasTouch: true,
    isMobile: true,
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2,
    serviceWorkers: 'allow',
  });
  await openPage();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

describe('the web game in a phone browser', () => {
  test('the page loads, fills the screen at the device pixel ratio and shows the menu',
    async () => {
      await page.goto(base);
      await waitFor('the menu', menuReady);
      const size = await page.evaluate(() => {
        const c = document.querySelector('canvas');
        return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
      });
      assert.deepEqual(size, { w: 780, h: 1688, cw: 390, ch: 844 });
      await shot('menu');
    });

  test('a new Block match starts by tapping and a tile dragged by touch is laid', async () => {
    assert.equal((await page.evaluate(() => window.__dominoes.audio())).context, 'none',
      'no sound before the first touch');
    const table = await startBlockMatch('newGame');
    assert.ok(table.table.hand.length > 0, 'the hand is dealt');
    await playOneTile('first-visit');
  });

  test('sound started with the first touch and the music plays', async () => {
    const end = Date.now() + 20000;
    let audio;
    do {
      audio = await page.evaluate(() => window.__dominoes.audio());
      if (audio.context === 'running' && audio.playing > 0 && audio.music > 0) break;
      await page.waitForTimeout(100);
    } while (Date.now() < end);
    assert.equal(audio.context, 'running');
    assert.ok(audio.music > 0, 'the worker computed a music track');
    assert.ok(audio.playing > 0, 'a voice plays');
  });

  test('hiding the page saves the match, which a reload offers to resume', async () => {
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    // Hidden, the game no longer steps: this is the table as it was saved.
    const saved = (await state()).table;
    const stored = await page.evaluate(() => localStorage.getItem('dominoes.prefs'));
    assert.ok(stored, 'the preferences are in localStorage');
    const prefs = JSON.parse(stored);
    assert.ok(typeof prefs.savedgame_1 === 'string' && prefs.savedgame_1.length > 0,
      'the Block match is saved');

    await page.reload();
    const resumed = (await startBlockMatch('resume')).table;
    const ids = (t) => t.hand.map((h) => h.id).sort((a, b) => a - b);
    assert.deepEqual(ids(resumed), ids(saved), 'the same hand comes back');
    // The opponent may already have played once more since.
    assert.ok(resumed.laid >= saved.laid && resumed.laid <= saved.laid + 1,
      `the board comes back with its ${saved.laid} tiles (${resumed.laid} now)`);
    await shot('resumed');
  });

  test('after the first visit the game loads and plays offline', async () => {
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    });
    await context.setOffline(true);
    try {
      await page.reload();
      await startBlockMatch('newGame');
      await playOneTile('offline');
    } finally {
      await context.setOffline(false);
    }
  });

  test('the page logged no errors', () => {
    assert.deepEqual(problems, []);
  });
});

describe('the mode panel on a phone', () => {
  test('four players at Hard are chosen by touch, remembered, and start that table', async () => {
    const before = problems.length;
    await page.goto(base);
    const menu = await waitFor('the menu', menuReady);
    await tap(menu.buttons.block);
    let panel = await waitFor('the Block panel', (s) => menuReady(s) && s.buttons.players4 && s);
    await tap(panel.buttons.players4);
    await tap(panel.buttons.hard);
    await page.waitForTimeout(200);
    await shot('mode-panel-choices');
    // A tap sets the choice in the store; the store is written out when the match starts.
    panel = await waitFor('the Block panel', (s) => menuReady(s) && s.buttons.newGame && s);
    await tap(panel.buttons.newGame);
    await replaceIfAsked();
    const table = (await waitFor('a four-seat table', (s) => s.scene === 2 && s.ready &&
      s.table && s.table.seats === 4 && s)).table;
    assert.equal(table.hand.length, 5, 'five tiles each at four seats');
    assert.deepEqual(table.topBar, { you: 'You & partner', opponent: 'Opponents', level: 'Hard' });
    await page.waitForTimeout(1500);
    await shot('table-four');
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('dominoes.prefs')));
    assert.equal(stored.players_1, 4);
    assert.equal(stored.level_1, 'hard');
    assert.deepEqual(problems.slice(before), []);
  });
});

describe('keyboard play and screen readers', () => {
  const mirrored = () => page.evaluate(() =>
    Array.from(document.querySelectorAll('#buttons button')).map((b) => b.textContent));
  const spoken = () => page.evaluate(() =>
    Array.from(document.querySelectorAll('#announce p')).map((p) => p.textContent));

  test('the menu\'s buttons are mirrored by name and press the game\'s own', async () => {
    await page.reload();
    await waitFor('the menu', menuReady);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    const end = Date.now() + 10000;
    let names = [];
    while (Date.now() < end && !names.includes('Block')) {
      names = await mirrored();
      await page.waitForTimeout(50);
    }
    for (const mode of ['Draw', 'Block', 'All Fives']) assert.ok(names.includes(mode), `${mode} in ${names}`);
    // A screen reader presses the mirror: the Block panel opens, and its buttons are mirrored.
    await page.evaluate(() => {
      for (const b of document.querySelectorAll('#buttons button')) if (b.textContent === 'Block') b.click();
    });
    await waitFor('the Block panel', (s) => menuReady(s) && s.buttons.newGame && s);
    const inPanel = await mirrored();
    assert.ok(inPanel.includes('New Match'), `New Match in ${inPanel}`);
    await page.evaluate(() => {
      for (const b of document.querySelectorAll('#buttons button')) if (b.textContent === 'New Match') b.click();
    });
    await replaceIfAsked();
    await waitFor('the table', (s) => s.scene === 2 && s.ready && s.table && s);
  });

  test('a whole turn is played with the keyboard only and the live region tells it', async () => {
    for (let attempt = 1; ; attempt++) {
      const before = await waitFor('our turn with a move', (s) => s.table && s.table.move && s);
      await page.keyboard.press('ArrowRight');
      await page.waitForTimeout(100);
      const focusSaid = (await spoken()).join(' | ');
      assert.match(focusSaid, /can go|starts the board|places/, focusSaid);
      await shot('keyboard-focus');
      await page.keyboard.press('Enter');
      await page.waitForTimeout(100);
      await shot('keyboard-chosen');
      await page.keyboard.press('Enter');
      let after;
      try {
        after = await waitFor('the tile laid by the keys', (s) =>
          s.table && s.table.laid > before.table.laid && (s.table.turn !== 0 || s.table.handEnded) &&
          s, attempt < 3 ? 8000 : 30000);
      } catch (e) {
        if (attempt < 3) continue;  // the table was still fading in
        throw e;
      }
      assert.equal(after.table.hand.length, before.table.hand.length - 1);
      const said = (await spoken()).join(' | ');
      assert.match(said, /You laid [a-z -]+ (on the [a-z]+|to start)/, said);
      await waitFor('the opponent to answer', (s) => s.table && (s.table.laid > after.table.laid ||
        s.table.handEnded) && s);
      await page.waitForTimeout(200);
      const later = (await spoken()).join(' | ');
      assert.match(later, /(Opponent|Your partner) (laid|drew|passes)|Your turn/, later);
      await shot('keyboard-laid');
      break;
    }
  });

  test('the page logged no errors with the keyboard either', () => {
    assert.deepEqual(problems, []);
  });
});

// A closed tab or a killed browser cannot be caught: the match is written after each of the
// player's turns, with the page left visible.
describe('the match written as it is played', () => {
  test('after the player lays a tile the match is in localStorage, the page never hidden',
    async () => {
      await page.reload();
      await startBlockMatch('newGame');
      const after = await playOneTile('written');
      const stored = await page.evaluate(() => localStorage.getItem('dominoes.prefs'));
      assert.ok(stored, 'the preferences are in localStorage');
      const prefs = JSON.parse(stored);
      assert.equal(typeof prefs.savedgame_1, 'string', 'the Block match is saved');
      const record = JSON.parse(prefs.savedgame_1);
      const ids = (list) => list.map(Number).sort((a, b) => a - b);
      assert.deepEqual(ids(record.players[0].ids), ids(after.table.hand.map((h) => h.id)),
        'the stored hand is the hand after the lay');
      assert.notEqual(record.turn, '0', 'the turn has gone on');
      assert.ok(record.laid.length >= 1 && record.laid.length <= after.table.laid,
        `the stored board has the tiles laid so far (${record.laid.length})`);
    });
});

// Two tabs of the game share one localStorage: the tab that was there first keeps the store,
// the second says so and writes nothing until the player chooses to play there; then the
// first stops writing. Also: a damaged store is set aside exactly as it was stored.
describe('two tabs of the game on one store', () => {
  let first;
  let second;
  const stored = (p) => p.evaluate(() => localStorage.getItem('dominoes.prefs'));
  const hide = (p) => p.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const coverText = (p) => p.evaluate(() => {
    const c = document.getElementById('tab-cover');
    return c ? c.firstChild.textContent : null;
  });
  const owns = (p) => p.evaluate(() => window.__dominoes.ownsStore());
  // What the game's store gets from the page when it saves, sets aside or deletes in this tab.
  const tryWrites = (p) => p.evaluate(() => [
    Module.rt.storageSet('dominoes.prefs', '{}'),
    Module.rt.storageCopy('dominoes.prefs', 'dominoes.prefs.copy'),
    (Module.rt.storageRemove('dominoes.prefs'), localStorage.getItem('dominoes.prefs') !== null),
  ]);
  const refused = ['the game is open in another tab', 'the game is open in another tab', true];

  test('a second tab says the game is open in another tab and saves nothing', async () => {
    first = page;
    await first.reload();
    await startBlockMatch('newGame');
    await playOneTile('first-tab');
    await hide(first);
    const before = await stored(first);
    assert.ok(JSON.parse(before).savedgame_1, 'the first tab saved its Block match');

    second = await context.newPage();
    second.on('console', (m) => {
      if (m.type() === 'error') problems.push(`second tab console: ${m.text()}`);
    });
    second.on('pageerror', (e) => problems.push(`second tab exception: ${e.message}`));
    await second.goto(base);
    await second.waitForFunction(() => window.__dominoes && window.__dominoes.ready() &&
      document.getElementById('tab-cover'), null, { timeout: 30000 });
    assert.match(await coverText(second), /open in another tab/);
    assert.equal(await owns(second), false);
    assert.equal(await owns(first), true);
    await second.waitForTimeout(1000);  // the second tab's game has loaded and would have saved
    await hide(second);
    assert.deepEqual(await tryWrites(second), refused);
    assert.equal(await stored(second), before, 'the second tab wrote nothing over the first');
    assert.equal(await second.evaluate(() => localStorage.getItem('dominoes.prefs.copy')), null);
    await second.screenshot({ path: join(artifacts, 'second-tab.png') }).catch(() => {});
  });

  test('Play here moves the game to the second tab, which offers the first tab\'s match',
    async () => {
      await second.click('#tab-cover button');
      await second.waitForFunction(() => window.__dominoes && window.__dominoes.ready() &&
        window.__dominoes.ownsStore() && !document.getElementById('tab-cover'), null,
      { timeout: 30000 });
      await first.waitForFunction(() => document.getElementById('tab-cover'), null,
        { timeout: 30000 });
      assert.match(await coverText(first), /another tab/);
      assert.equal(await owns(first), false);
      // The first tab going away writes nothing any more.
      const now = await stored(second);
      await first.evaluate(() => window.dispatchEvent(new Event('pagehide')));
      assert.deepEqual(await tryWrites(first), refused);
      assert.equal(await stored(first), now, 'the first tab stopped writing');
      page = second;
      cdp = await context.newCDPSession(second);
      await startBlockMatch('resume');
      await shot('second-tab-resumed');
    });

  test('a damaged store holding a lone surrogate is set aside exactly as stored', async () => {
    await hide(page);  // saved now, so the reload below has nothing left to write
    const damaged = '{"stars":1004,"x":"\uD800';
    await page.evaluate((t) => localStorage.setItem('dominoes.prefs', t), damaged);
    await page.reload();
    await waitFor('the menu', menuReady);
    const aside = await page.evaluate(() => Object.keys(localStorage)
      .filter((k) => k.startsWith('dominoes.prefs.damaged-'))
      .map((k) => localStorage.getItem(k)));
    assert.ok(aside.includes(damaged),
      `set aside as stored (found ${JSON.stringify(aside.map((t) => t.slice(-6)))})`);
  });

  test('the two tabs logged no errors', () => {
    assert.deepEqual(problems, []);
  });
});

// The record of play: a Block match one hand from its end is put in the page's storage, played
// to its end by touch, and on the next visit the statistics panel from the menu lists it first.
describe('the record of play in the browser', () => {
  test('after a finished match the statistics panel shows it in the history', async () => {
    // A page of the same origin with no game on it, so nothing writes the store meanwhile.
    await page.goto(base + 'manifest.webmanifest');
    await page.evaluate(() => {
      const prefs = JSON.parse(localStorage.getItem('dominoes.prefs') || '{}');
      const now = new Date().toISOString().replace('T', ' ').slice(0, 19);
      // Both sides one point short of the target, the hand before over: the next hand ends it.
      prefs.savedgame_1 = JSON.stringify({
        started: now, laid: [], handcount: '2', you: '99', opponent: '99', playercount: '2',
        turn: '0',
      });
      delete prefs.stats;
      localStorage.setItem('dominoes.prefs', JSON.stringify(prefs));
    });
    await page.goto(base);
    await startBlockMatch('resume');
    for (let lays = 0; ; lays++) {
      assert.ok(lays <= 28, 'the hand ends');
      const s = await waitFor('our move or the end of the match',
        (st) => st.table && (st.table.gameEnded || st.table.move) && st, 60000);
      if (s.table.gameEnded) break;
      await playOneTile(`last-hand-${lays}`);
    }
    await waitFor('the end-of-match panel',
      (s) => s.table && s.table.gameEnded && s.buttons.matchMenu && s);
    await shot('match-ended');
    // The record was written with the match's end: the next visit's menu has it.
    await page.goto(base);
    const menu = await waitFor('the menu with its statistics button',
      (s) => menuReady(s) && s.buttons.stats && s);
    await tap(menu.buttons.stats);
    const shown = await waitFor('the statistics panel', (s) => s.stats && s);
    await shot('statistics');
    assert.ok(shown.stats.history.length >= 1, 'the history lists the match');
    assert.match(shown.stats.history[0], /^today \d\d:\d\d  Block 2p \w+  (100-99 Won|99-100 Lost)  hands: 1  /,
      shown.stats.history[0]);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('dominoes.prefs')));
    assert.ok(typeof stored.stats === 'string', 'the record is in the page storage');
    assert.equal(JSON.parse(stored.stats).history.length, 1);
  });

  test('the page logged no errors on the way', () => {
    assert.deepEqual(problems, []);
  });
});

describe('the back key, the pause panel and the rules pages on a phone', () => {
  const idle = (s) => s.ready && !s.busy && !s.dialog;

  test('on the menu the back key closes the rules page, then the mode panel', async () => {
    await page.goto(base);
    const menu = await waitFor('the menu', menuReady);
    await tap(menu.buttons.block);
    const panel = await waitFor('the Block panel', (s) => menuReady(s) && s.modePanel && s);
    await shot('phone-mode-panel');
    await tap(panel.buttons.howToPlay);
    await waitFor('the rules page', (s) => s.rules && s);
    await shot('phone-rules-menu');
    await page.keyboard.press('Escape');
    await waitFor('the rules page closed', (s) => idle(s) && !s.rules && s.modePanel && s);
    await page.keyboard.press('Escape');
    await waitFor('the mode panel closed', (s) => idle(s) && !s.modePanel && s);
  });

  test('New Match over a saved match asks first, and Cancel keeps it', async () => {
    // A match to save: start one, then leave the page hidden (which saves it) and come back.
    await startBlockMatch('newGame');
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.reload();
    const menu = await waitFor('the menu', menuReady);
    await tap(menu.buttons.block);
    const panel = await waitFor('the Block panel with a saved match',
      (s) => menuReady(s) && s.buttons.resume && s);
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('dominoes.prefs'))
      .savedgame_1);
    await tap(panel.buttons.newGame);
    const asked = await waitFor('the question', (s) => s.dialog && s.buttons.dialogCancel && s);
    await shot('phone-new-match-question');
    await tap(asked.buttons.dialogCancel);
    await waitFor('the question answered', (s) => idle(s) && s.scene === 1 && s.modePanel && s);
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('dominoes.prefs'))
      .savedgame_1);
    assert.equal(kept, saved, 'the saved match stays');
  });

  test('on the table Esc and the browser back open and close the pause panel', async () => {
    const panel = await waitFor('the Block panel', (s) => menuReady(s) && s.buttons.resume && s);
    await tap(panel.buttons.resume);
    await waitFor('the table', (s) => s.scene === 2 && idle(s) && s.table && s);
    await page.keyboard.press('Escape');
    const paused = await waitFor('the pause panel', (s) => idle(s) && s.pausePanel && s);
    assert.ok(paused.table.paused, 'the game is paused');
    await shot('phone-pause-panel');
    // The switches: sound off and on again.
    await tap(paused.buttons.settingsSound);
    await waitFor('sound off', (s) => s.sound === false && s);
    await tap(paused.buttons.settingsSound);
    await waitFor('sound on', (s) => s.sound === true && s);
    // The rules page over the pause panel; the browser's back closes it first.
    await tap(paused.buttons.settingsHelp);
    await waitFor('the rules page', (s) => s.rules && s);
    await shot('phone-rules-table');
    await page.evaluate(() => history.back());
    await waitFor('the rules page closed', (s) => idle(s) && !s.rules && s.pausePanel && s);
    await page.evaluate(() => history.back());
    await waitFor('the pause panel closed', (s) => idle(s) && !s.pausePanel && !s.table.paused && s);
    await page.keyboard.press('Escape');
    await waitFor('the pause panel again', (s) => idle(s) && s.pausePanel && s);
    await page.keyboard.press('Escape');
    await waitFor('the pause panel closed again', (s) => idle(s) && !s.pausePanel && s);
  });

  test('the page logged no errors on the way', () => {
    assert.deepEqual(problems, []);
  });
});

// Less motion as the browser asks for it, and the game in Spanish at the phone's size. Each
// page here has a context of its own (its own store, media features and languages), so the
// shared page above is left as it was.
describe('less motion from the browser, and Spanish on a phone', () => {
  const phone = {
    hasTouch: true,
    isMobile: true,
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2,
  };
  const own = [];  // contexts made here, closed at the end

  // A page in a context of its own; it becomes the page the helpers above drive.
  async function ownPage(options) {
    const c = await browser.newContext({ ...phone, ...options });
    own.push(c);
    page = await c.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
    cdp = await c.newCDPSession(page);
    await page.goto(base);
    return page;
  }
  const mirrored = () => page.evaluate(() =>
    Array.from(document.querySelectorAll('#buttons button')).map((b) => b.textContent));
  const idle = (s) => s.ready && !s.busy && !s.dialog;

  // Presses Esc on the table and follows the pause panel's rise frame by frame, sampled on
  // the page's own animation frames, until it is open and still: how far below its resting
  // place the body was on each frame it showed.
  async function pauseAndFollow() {
    await waitFor('the table, idle', (s) => s.scene === 2 && idle(s) && s.table &&
      !s.pausePanel && s);
    const follow = page.evaluate(() => new Promise((done) => {
      const below = [];
      let frames = 0;
      const step = () => {
        const s = window.__dominoes.state();
        if (s && s.pausePanel) below.push(s.pausePanelBelow);
        if ((below.length > 0 && s && !s.busy) || ++frames > 600) done(below);
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    }));
    await page.keyboard.press('Escape');
    const below = await follow;
    assert.ok(below.length > 0, 'the pause panel opened');
    assert.equal(below[below.length - 1], 0, 'the pause panel came to rest');
    return below;
  }
  async function unpause() {
    await page.keyboard.press('Escape');
    await waitFor('the pause panel closed', (s) => idle(s) && !s.pausePanel && s);
  }

  test('with prefers-reduced-motion the pause panel is at rest from its first frame',
    async () => {
      await ownPage({ reducedMotion: 'reduce' });
      await startBlockMatch('newGame');
      const below = await pauseAndFollow();
      assert.ok(below.every((y) => y === 0), `no frame below its place: ${below}`);
      const names = await mirrored();
      assert.ok(names.includes('Less motion: on'), `the switch says so: ${names}`);
      await shot('reduced-motion-pause');
      // The player's own switch stays off in the store: the browser's wish is not written.
      const stored = JSON.parse(await page.evaluate(() =>
        localStorage.getItem('dominoes.prefs') || '{}'));
      assert.equal(stored.reducedMotion, undefined);
    });

  test('with no preference the panel slides, and a later wish for less motion is followed',
    async () => {
      await ownPage({ reducedMotion: 'no-preference' });
      await startBlockMatch('newGame');
      const below = await pauseAndFollow();
      assert.ok(below.filter((y) => y > 0).length >= 2, `the panel rose over frames: ${below}`);
      assert.ok((await mirrored()).includes('Less motion: off'));
      await unpause();
      // The system setting changed while the game runs.
      await page.emulateMedia({ reducedMotion: 'reduce' });
      const again = await pauseAndFollow();
      assert.ok(again.every((y) => y === 0), `no slide after the change: ${again}`);
      assert.ok((await mirrored()).includes('Less motion: on'));
      await unpause();
    });

  test('a Spanish phone gets the menu and the pause panel in Spanish', async () => {
    await ownPage({ locale: 'es-ES' });
    await waitFor('the menu', menuReady);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
    const end = Date.now() + 10000;
    let names = [];
    while (Date.now() < end && !names.includes('Bloqueo')) {
      names = await mirrored();
      await page.waitForTimeout(50);
    }
    for (const mode of ['Robar', 'Bloqueo', 'Múltiplos de 5']) {
      assert.ok(names.includes(mode), `${mode} in ${names}`);
    }
    await page.waitForTimeout(500);  // the menu's entrance has settled
    await shot('phone-es-menu');
    await startBlockMatch('newGame');
    await pauseAndFollow();
    const inPanel = await mirrored();
    for (const name of ['Continuar', 'Menú', 'Cómo jugar', 'Español', 'Movimiento: normal']) {
      assert.ok(inPanel.includes(name), `${name} in ${inPanel}`);
    }
    await shot('phone-es-pause-panel');
    await unpause();
  });

  test('the pages logged no errors here', async () => {
    for (const c of own) await c.close();
    assert.deepEqual(problems, []);
  });
});
