#!/usr/bin/env node
// Serves a folder of static files (the browser build) over HTTP: GET and HEAD only, nothing outside
// the folder, the right type for .wasm so browsers compile it as it downloads.
//   web-serve.js FOLDER [--port N] [--host ADDR]
// Prints the address as its last line once it listens.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

function usage(text) {
  process.stderr.write(`web-serve: ${text}\nusage: web-serve.js FOLDER [--port N] [--host ADDR]\n`);
  process.exit(2);
}
const args = process.argv.slice(2);
let root = null, port = 8080, host = '127.0.0.1';
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--port') {
    const v = args[++i];
    if (!/^\d+$/.test(v || '') || Number(v) > 65535) usage(`--port needs a number from 0 to 65535, not '${v}'`);
    port = Number(v);
  } else if (args[i] === '--host') {
    host = args[++i];
    if (!host) usage('--host needs an address');
  } else if (root === null) {
    root = path.resolve(args[i]);
  } else {
    usage(`unknown argument '${args[i]}'`);
  }
}
if (root === null) usage('no folder given');
if (!fs.existsSync(path.join(root, 'index.html'))) usage(`${root} has no index.html: build it first`);

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.ttf': 'font/ttf',
};

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' });
    res.end();
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch (e) {
    res.writeHead(400);
    res.end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403);
    res.end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': st.size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(file).pipe(res);
  });
});
server.on('error', (e) => { process.stderr.write(`web-serve: ${e.message}\n`); process.exit(1); });
server.listen(port, host, () => {
  const a = server.address();
  const shown = a.family === 'IPv6' || a.family === 6 ? `[${a.address}]` : a.address;
  process.stdout.write(`http://${shown}:${a.port}/\n`);
});
