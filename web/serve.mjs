// A small static server for the web game, on 127.0.0.1 only.
//   node serve.mjs ROOT [--port N]
// Serves the files of ROOT (no listing, nothing outside it), gzipped when the browser accepts
// it, with no-cache so a new build is seen at once (the service worker keeps the offline copy);
// an unchanged file is answered "not modified", so checking costs next to nothing.
// Prints the address once it listens; --port 0 picks a free port.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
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

const zipped = new Map();  // path -> {mtime, body}

async function handle(req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    res.writeHead(403).end();
    return;
  }
  let info;
  try {
    info = await stat(file);
    if (!info.isFile()) throw new Error('not a file');
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const type = TYPES[extname(file)] || 'application/octet-stream';
  const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
  const headers = {
    'Content-Type': type,
    'Cache-Control': 'no-cache',
    'Last-Modified': modified.toUTCString(),
  };
  const since = Date.parse(req.headers['if-modified-since'] || '');
  if (!Number.isNaN(since) && modified.getTime() <= since) {
    res.writeHead(304, headers).end();
    return;
  }
  let body = await readFile(file);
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
server.on('error', (e) => {
  console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Dominoes is served at http://127.0.0.1:${server.address().port}/`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
