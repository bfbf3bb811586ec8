// The static server under attack: links out of its folder, foreign Host names, a stop while a
// slow client holds a connection, a missing folder; and the headers every answer carries.
//   node --test web/serve.test.mjs
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const SERVE = join(dirname(fileURLToPath(import.meta.url)), 'serve.mjs');

const INLINE_SCRIPT = "\n  var Module = { started: 1 };\n";
const INLINE_STYLE = '\n  body { margin: 0; }\n';
const PAGE = `<!DOCTYPE html><html><head><style>${INLINE_STYLE}</style></head><body>
<script>${INLINE_SCRIPT}</script>
<script src="runtime.js"></script>
</body></html>`;

// A served folder with a page, a sub-folder, and links in and out; beside it, outside, a
// secret file and a secret folder.
function makeTree() {
  const base = mkdtempSync(join(tmpdir(), 'serve-test-'));
  const root = join(base, 'page');
  mkdirSync(join(root, 'sub'), { recursive: true });
  writeFileSync(join(root, 'index.html'), PAGE);
  writeFileSync(join(root, 'runtime.js'), 'console.log(1);\n');
  writeFileSync(join(root, 'sub', 'inner.txt'), 'inner\n');
  mkdirSync(join(base, 'outside'));
  writeFileSync(join(base, 'secret.txt'), 'secret\n');
  writeFileSync(join(base, 'outside', 'secret.txt'), 'secret\n');
  symlinkSync(join(base, 'secret.txt'), join(root, 'file-out'));
  symlinkSync(join(base, 'outside'), join(root, 'dir-out'));
  symlinkSync('../secret.txt', join(root, 'relative-out'));
  symlinkSync(join(root, 'sub', 'inner.txt'), join(root, 'link-in'));
  return { base, root };
}

// Starts the server on a free port; resolves with the child and its port.
function startServer(root) {
  return new Promise((resolveStart, reject) => {
    const child = spawn(process.execPath, [SERVE, root, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolveStart({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`server exited early (${code})`)));
  });
}

function get(port, path, headers = {}) {
  return new Promise((resolveGet, reject) => {
    const req = request({ host: '127.0.0.1', port, path, headers, agent: false }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolveGet({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

// Runs serve.mjs with args; resolves with its exit code and stderr.
function runToExit(args) {
  return new Promise((resolveRun) => {
    const child = spawn(process.execPath, [SERVE, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolveRun({ code, signal, err });
    });
  });
}

describe('serve.mjs', () => {
  let tree, server;
  before(async () => {
    tree = makeTree();
    server = await startServer(tree.root);
  });
  after(() => {
    server.child.kill('SIGKILL');
    rmSync(tree.base, { recursive: true, force: true });
  });

  test('links and paths that lead out of the folder are refused', async () => {
    const cases = [
      ['/file-out', 'a link to a file outside'],
      ['/dir-out/secret.txt', 'a file through a link to a folder outside'],
      ['/dir-out/', 'a link to a folder outside'],
      ['/relative-out', 'a relative link out'],
      ['/%2e%2e/secret.txt', 'an encoded ..'],
      ['/sub/%2e%2e/%2e%2e/secret.txt', 'a deeper encoded ..'],
    ];
    for (const [path, what] of cases) {
      const r = await get(server.port, path, { Host: `127.0.0.1:${server.port}` });
      assert.ok(r.status === 403 || r.status === 404, `${what}: ${path} answered ${r.status}`);
      assert.doesNotMatch(r.body, /secret/, what);
    }
  });

  test('files inside, also through a link that stays inside, are served', async () => {
    for (const path of ['/', '/sub/inner.txt', '/link-in']) {
      const r = await get(server.port, path, { Host: `127.0.0.1:${server.port}` });
      assert.equal(r.status, 200, path);
    }
  });

  test('only this machine\'s names with the port are answered', async () => {
    const p = server.port;
    const refused = ['evil.example', `evil.example:${p}`, `127.0.0.1:${p + 1}`, '127.0.0.1',
                     `localhost.evil.example:${p}`, `192.168.1.2:${p}`, `[::2]:${p}`];
    for (const host of refused) {
      const r = await get(p, '/', { Host: host });
      assert.ok(r.status === 421 || r.status === 403, `Host ${host} answered ${r.status}`);
      assert.doesNotMatch(r.body, /Module/, `Host ${host} got the page`);
    }
    for (const host of [`127.0.0.1:${p}`, `localhost:${p}`, `LOCALHOST:${p}`, `[::1]:${p}`]) {
      const r = await get(p, '/', { Host: host });
      assert.equal(r.status, 200, `Host ${host}`);
    }
  });

  test('a request with no Host at all is refused', async () => {
    const reply = await new Promise((resolveRaw, reject) => {
      const s = connect(server.port, '127.0.0.1', () => s.write('GET / HTTP/1.0\r\n\r\n'));
      let data = '';
      s.on('data', (d) => { data += d; });
      s.on('end', () => resolveRaw(data));
      s.on('error', reject);
    });
    const status = Number(/^HTTP\/1\.\d (\d+)/.exec(reply)[1]);
    assert.ok(status === 421 || status === 403 || status === 400, `answered ${status}`);
    assert.doesNotMatch(reply, /Module/);
  });

  test('every answer says nosniff and carries a policy; the page\'s own inline code is allowed',
       async () => {
    const host = { Host: `127.0.0.1:${server.port}` };
    for (const path of ['/', '/runtime.js', '/missing', '/file-out']) {
      const r = await get(server.port, path, host);
      assert.equal(r.headers['x-content-type-options'], 'nosniff', path);
      const csp = r.headers['content-security-policy'] || '';
      assert.match(csp, /default-src 'self'/, path);
      assert.match(csp, /object-src 'none'/, path);
    }
    const page = await get(server.port, '/', host);
    const csp = page.headers['content-security-policy'];
    const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
    const directive = (name) => csp.split(';').map((d) => d.trim())
                                   .find((d) => d.startsWith(name + ' ')) || '';
    const scriptSrc = directive('script-src');
    assert.ok(scriptSrc.includes("'wasm-unsafe-eval'"), scriptSrc);
    assert.ok(scriptSrc.includes(hash(INLINE_SCRIPT)), `inline script not allowed: ${scriptSrc}`);
    assert.ok(!scriptSrc.includes("'unsafe-inline'") && !/'unsafe-eval'/.test(scriptSrc));
    assert.equal(scriptSrc.split(' ').filter((s) => s.startsWith("'sha256-")).length, 1,
                 'only the inline script is hashed, not the one with src');
    assert.ok(directive('style-src').includes(hash(INLINE_STYLE)), directive('style-src'));
  });

  test('the page\'s policy follows a change of the page', async () => {
    const host = { Host: `127.0.0.1:${server.port}` };
    const changed = 'var changed = 2;';
    writeFileSync(join(tree.root, 'other.html'), `<script>${changed}</script>`);
    const first = await get(server.port, '/other.html', host);
    // A new modification time: a later second than the first write.
    const later = new Date(Date.now() + 5000);
    writeFileSync(join(tree.root, 'other.html'), '<script>var third = 3;</script>');
    const { utimesSync } = await import('node:fs');
    utimesSync(join(tree.root, 'other.html'), later, later);
    const second = await get(server.port, '/other.html', host);
    const hash = (text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
    assert.ok(first.headers['content-security-policy'].includes(hash(changed)));
    assert.ok(second.headers['content-security-policy'].includes(hash('var third = 3;')));
    assert.ok(!second.headers['content-security-policy'].includes(hash(changed)));
  });
});

describe('serve.mjs stopping and starting', () => {
  let tree;
  before(() => { tree = makeTree(); });
  after(() => rmSync(tree.base, { recursive: true, force: true }));

  for (const signal of ['SIGINT', 'SIGTERM']) {
    test(`${signal} ends it within a second while a slow and an idle client are connected`,
         async () => {
      const { child, port } = await startServer(tree.root);
      // One client sends half a request and waits; another keeps its connection alive, idle.
      const slow = connect(port, '127.0.0.1', () => slow.write('GET / HTTP/1.1\r\nHost: x'));
      slow.on('error', () => {});
      await get(port, '/', { Host: `127.0.0.1:${port}`, Connection: 'keep-alive' });
      const idle = connect(port, '127.0.0.1', () =>
        idle.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: keep-alive\r\n\r\n`));
      idle.on('error', () => {});
      await new Promise((r) => idle.once('data', r));
      const exited = new Promise((r) => child.once('exit', (code) => r(code)));
      const t0 = Date.now();
      child.kill(signal);
      const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
      const code = await exited;
      clearTimeout(killer);
      const took = Date.now() - t0;
      slow.destroy();
      idle.destroy();
      assert.equal(code, 0, `${signal}: exit code`);
      assert.ok(took < 1000, `${signal}: took ${took} ms`);
    });
  }

  test('it refuses to start without its folder', async () => {
    const cases = [
      [[join(tree.base, 'no-such-folder'), '--port', '0'], /no such folder/],
      [[join(tree.base, 'secret.txt'), '--port', '0'], /not a folder/],
      [['--port', '0'], /no folder/],
    ];
    for (const [args, message] of cases) {
      const r = await runToExit(args);
      assert.ok(r.code === 1 || r.code === 2, `${args[0]}: exit ${r.code} ${r.signal}`);
      assert.match(r.err, message);
    }
  });
});
