// A small static server for the web game, on 127.0.0.1 only.
//   node serve.mjs ROOT [--port N]
// Serves the files of ROOT (no listing, nothing outside it: a path or a link that leads out of
// the folder is refused), gzipped when the browser accepts it, with no-cache so a new build is
// seen at once (the service worker keeps the offline copy); an unchanged file is answered "not
// modified", so checking costs next to nothing.
// Only requests addressed to this machine by name (127.0.0.1, localhost or [::1] with the
// port) are answered, so a page of another site cannot reach the server through a rebound
// DNS name. Every answer says nosniff and carries a Content-Security-Policy the game's page
// satisfies (its own inline scripts and style allowed by their hashes).
// Prints the address once it listens; --port 0 picks a free port. SIGINT and SIGTERM close
// every connection and end the process at once.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { statSync, realpathSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.css': 'text/css; charset=utf-8',
};

function usage(message) {
  if (message) console.error(`serve: ${message}`);
  console.error('usage: node serve.mjs ROOT [--port N]');
  process.exit(2);
}

const args = process.argv.slice(2);
let root = null;
let port = 8080;
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--port') {
    const v = args[++i];
    if (!/^\d+$/.test(v || '') || Number(v) > 65535) usage(`bad port: ${v}`);
    port = Number(v);
  } else if (args[i].startsWith('-')) {
    usage(`unknown option ${args[i]}`);
  } else if (root === null) {
    root = resolve(args[i]);
  } else {
    usage(`unexpected argument ${args[i]}`);
  }
}
if (root === null) usage('no folder to serve');
try {
  if (!statSync(root).isDirectory()) usage(`${root} is not a folder`);
  // Links are followed once here: every file served must lie under the folder's real path.
  root = realpathSync(root);
} catch (e) {
  usage(`cannot serve ${root}: ${e.code === 'ENOENT' ? 'no such folder' : e.message}`);
}

// The sources an HTML page may run: its own files, WebAssembly compiled from them, and the
// inline scripts and style of that very page (by hash, so nothing injected runs).
function pagePolicy(html) {
  const hashes = { script: [], style: [] };
  const block = /<(script|style)(\s[^>]*)?>([\s\S]*?)<\/\1\s*>/gi;
  for (const m of html.matchAll(block)) {
    const kind = m[1].toLowerCase();
    if (kind === 'script' && /\ssrc\s*=/i.test(m[2] || '')) continue;
    const digest = createHash('sha256').update(m[3], 'utf8').digest('base64');
    hashes[kind].push(`'sha256-${digest}'`);
  }
  return policy(hashes.script, hashes.style);
}

function policy(scriptHashes = [], styleHashes = []) {
  return [
    "default-src 'self'",
    ["script-src 'self' 'wasm-unsafe-eval'", ...scriptHashes].join(' '),
    ["style-src 'self'", ...styleHashes].join(' '),
    "img-src 'self' data: blob:",
    "worker-src 'self'",
    "connect-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; ');
}
const PLAIN_POLICY = policy();

// The names this machine is reached by, with the port the server listens on.
let allowedHosts = new Set();
function hostAllowed(host) {
  return typeof host === 'string' && allowedHosts.has(host.toLowerCase());
}

const zipped = new Map();  // path -> {mtime, body}
const policies = new Map();  // html path -> {mtime, csp}

function refuse(res, code, text) {
  res.writeHead(code, {
    'Content-Type': 'text/plain',
    'X-Content-Type-Options': 'nosniff',
    'Content-Security-Policy': PLAIN_POLICY,
  }).end(text + '\n');
}

async function handle(req, res) {
  if (!hostAllowed(req.headers.host)) {
    refuse(res, 421, 'this server answers only 127.0.0.1, localhost and [::1]');
    return;
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD', 'X-Content-Type-Options': 'nosniff' }).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  } catch {
    refuse(res, 400, 'bad request');
    return;
  }
  if (path.includes('\0')) {
    refuse(res, 400, 'bad request');
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const inside = (p) => p === root || p.startsWith(root + sep);
  let file = normalize(join(root, path));
  if (!inside(file)) {
    refuse(res, 403, 'forbidden');
    return;
  }
  let info;
  try {
    // The real path, links resolved: a link inside the folder may not lead out of it.
    file = await realpath(file);
    if (!inside(file)) {
      refuse(res, 403, 'forbidden');
      return;
    }
    info = await stat(file);
    if (!info.isFile()) throw new Error('not a file');
  } catch {
    refuse(res, 404, 'not found');
    return;
  }
  const type = TYPES[extname(file)] || 'application/octet-stream';
  const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
  const headers = {
    'Content-Type': type,
    'Cache-Control': 'no-cache',
    'Last-Modified': modified.toUTCString(),
    'X-Content-Type-Options': 'nosniff',
    'Content-Security-Policy': PLAIN_POLICY,
  };
  let body = null;
  if (extname(file) === '.html') {
    let known = policies.get(file);
    if (!known || known.mtime !== info.mtimeMs) {
      body = await readFile(file);
      known = { mtime: info.mtimeMs, csp: pagePolicy(body.toString('utf8')) };
      policies.set(file, known);
    }
    headers['Content-Security-Policy'] = known.csp;
  }
  const since = Date.parse(req.headers['if-modified-since'] || '');
  if (!Number.isNaN(since) && modified.getTime() <= since) {
    res.writeHead(304, headers).end();
    return;
  }
  body = body || await readFile(file);
  if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    const cached = zipped.get(file);
    if (cached && cached.mtime === info.mtimeMs) {
      body = cached.body;
    } else {
      const z = gzipSync(body, { level: 9 });
      zipped.set(file, { mtime: info.mtimeMs, body: z });
      body = z;
    }
    headers['Content-Encoding'] = 'gzip';
    headers.Vary = 'Accept-Encoding';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
}

const server = createServer((req, res) => {
  handle(req, res).catch(() => {
    if (!res.headersSent) res.writeHead(500);
    res.end();
  });
});
// Every open socket, so a stop can end the slow and the idle ones too.
const sockets = new Set();
server.on('connection', (socket) => {
  sockets.add(socket);
  socket.on('close', () => sockets.delete(socket));
});
server.on('error', (e) => {
  console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  const p = server.address().port;
  allowedHosts = new Set([`127.0.0.1:${p}`, `localhost:${p}`, `[::1]:${p}`]);
  if (p === 80) ['127.0.0.1', 'localhost', '[::1]'].forEach((h) => allowedHosts.add(h));
  console.log(`Dominoes is served at http://127.0.0.1:${p}/`);
});

function stop() {
  server.close(() => process.exit(0));
  // A client in the middle of a slow request would hold close() open: end them all now.
  for (const socket of sockets) socket.destroy();
  setTimeout(() => process.exit(0), 500).unref();
}
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, stop);
