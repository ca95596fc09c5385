// web.play: the browser build played in Debian's chromium (headless, WebGL 2 on SwiftShader),
// driven through the DevTools protocol.
//   node play.js PAGE_FOLDER WORK_FOLDER
// Serves PAGE_FOLDER on 127.0.0.1, then: an autoplayed seeded run of three levels whose console
// trace goes to WORK/autoplay.jsonl (its rules are checked by WebPlayTest.cmake, as a desktop
// trace's are) with a capture mid-countdown; a reload that continues from the saved level and
// coins; a second tab that is turned away; a person's tap that starts a level and drag that moves
// the runner.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, work] = process.argv.slice(2);
if (!pageDir || !work) {
  console.error('usage: node play.js PAGE_FOLDER WORK_FOLDER');
  process.exit(2);
}
fs.mkdirSync(work, { recursive: true });

function fail(text) {
  console.error('web.play: ' + text);
  process.exitCode = 1;
  throw new Error(text);
}

function chromiumPath() {
  if (process.env.SR_CHROMIUM) return process.env.SR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  return null;
}

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, '..', '..', 'scripts', 'web-serve.js'),
      pageDir, '--port', '0', '--host', '127.0.0.1'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /^(http:\/\/\S+)\n/m.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('the file server stopped: ' + code)));
  });
}

// Trace lines, page lines and errors as the console gives them.
function listen(page) {
  const seen = { trace: [], page: [], errors: [], waiters: [] };
  page.on('console', (msg) => {
    const text = msg.text();
    if (msg.type() === 'error') seen.errors.push(text);
    if (!text.startsWith('{')) return;
    let obj;
    try { obj = JSON.parse(text); } catch (e) { return; }
    if (obj.page) seen.page.push(obj);
    else if (obj.event) seen.trace.push({ text, obj });
    for (const w of seen.waiters.slice()) {
      if (w.test(obj)) { seen.waiters.splice(seen.waiters.indexOf(w), 1); w.resolve(obj); }
    }
  });
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  seen.until = (test, seconds, what) => {
    const already = seen.trace.map((t) => t.obj).concat(seen.page).find(test);
    if (already) return Promise.resolve(already);
    return new Promise((resolve, reject) => {
      const w = { test, resolve };
      seen.waiters.push(w);
      setTimeout(() => reject(new Error(`no ${what} within ${seconds} s; errors: ${seen.errors.join(' | ')}`)),
        seconds * 1000).unref();
    });
  };
  return seen;
}

// Distinct colours of a screenshot, counted by the page's own image decoder.
async function colours(page, png, region) {
  return page.evaluate(async (b64, r) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const x0 = Math.round(r.x * img.width), y0 = Math.round(r.y * img.height);
    const w = Math.max(1, Math.round(r.w * img.width)), h = Math.max(1, Math.round(r.h * img.height));
    const d = g.getImageData(x0, y0, w, h).data;
    const set = new Set();
    for (let i = 0; i < d.length; i += 4) set.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return set.size;
  }, png.toString('base64'), region);
}

async function main() {
  const exe = chromiumPath();
  if (!exe) fail('no chromium on PATH');
  const { server, url } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'shutter-run-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', '--window-size=540,960'];
  // Chromium refuses to start as root with its sandbox; users are not root, so only then.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: exe, args, userDataDir: profile,
    defaultViewport: { width: 540, height: 960 }, protocolTimeout: 600000 });
  try {
    const page = await browser.newPage();

    // 1. Three levels played by the autopilot, traced to the console.
    let seen = listen(page);
    const started = Date.now();
    await page.goto(url + '?autoplay&seed=1&levels=3&trace');
    await seen.until((o) => o.event === 'camera', 60, 'camera going live');
    // Mid-countdown: the arena and the live picture on the in-level screen.
    await new Promise((r) => setTimeout(r, 4000));
    const mid = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(work, 'countdown.png'), mid);
    const all = await colours(page, mid, { x: 0, y: 0, w: 1, h: 1 });
    console.log(`web.play: the countdown shows ${all} colours`);
    if (all < 200) fail(`the canvas mid-countdown has ${all} colours, not the arena`);
    await seen.until((o) => o.event === 'end', 900, 'end of the three levels');
    console.log(`web.play: three levels in ${Math.round((Date.now() - started) / 1000)} s`);
    fs.writeFileSync(path.join(work, 'autoplay.jsonl'),
      seen.trace.filter((t) => t.obj.event !== 'end').map((t) => t.text).join('\n') + '\n');
    const saves = seen.trace.filter((t) => t.obj.event === 'save');
    if (saves.length === 0) fail('the run saved nothing');
    const last = saves[saves.length - 1].obj;
    // Each shot is taken by a camera that went live in play after the one before it.
    let live = false;
    for (const { obj, text } of seen.trace) {
      if (obj.event === 'state') live = false;
      if (obj.event === 'camera') live = true;
      if (obj.event === 'shot') {
        if (!live) fail('a shot with no camera gone live before it: ' + text);
        live = false;
      }
    }

    // 2. A reload continues from the saved level and coins (the quit save at its end says them).
    seen = listen(page);
    await page.goto(url + '?frames=120&trace');
    await seen.until((o) => o.event === 'end', 120, 'end of the reloaded run');
    const again = seen.trace.filter((t) => t.obj.event === 'save').pop();
    if (!again || again.obj.level !== last.level || again.obj.coins !== last.coins)
      fail(`after a reload: ${again ? again.text : 'no save'}; before it: level ${last.level}, coins ${last.coins}`);
    console.log(`web.play: the reload continues at level ${last.level} with ${last.coins} coins`);

    // 3. A person: a tap starts the level, a drag moves the runner. A second tab is turned away.
    seen = listen(page);
    await page.goto(url + '?seed=2&trace');
    await seen.until((o) => o.event === 'state' && o.to === 'Loadout', 60, 'the start screen');
    await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 60000 });
    const other = await browser.newPage();
    await other.goto(url + '?trace');
    await other.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 60000 });
    const refusal = await other.$eval('#message', (e) => e.textContent);
    if (!/open in another tab/.test(refusal)) fail('a second tab says: ' + refusal);
    await other.close();
    await new Promise((r) => setTimeout(r, 1500));
    await page.touchscreen.tap(270, 600);
    await seen.until((o) => o.event === 'state' && o.to === 'GameInProgress', 30, 'the level started by a tap');
    const before = seen.trace.filter((t) => t.obj.event === 'player').length;
    await new Promise((r) => setTimeout(r, 2500));
    await page.touchscreen.touchStart(270, 700);
    for (let i = 1; i <= 30; ++i) {
      await page.touchscreen.touchMove(270 + i * 3, 700 - i * 4);
      await new Promise((r) => setTimeout(r, 50));
    }
    await new Promise((r) => setTimeout(r, 2000));
    await page.touchscreen.touchEnd();
    const moved = seen.trace.filter((t) => t.obj.event === 'player').length - before;
    if (moved < 2) fail(`the runner moved ${moved} half units under a drag`);
    console.log(`web.play: the drag moved the runner ${moved} half units`);
    fs.writeFileSync(path.join(work, 'touch.png'), await page.screenshot({ type: 'png' }));
    if (seen.errors.length) console.log('web.play: console errors: ' + seen.errors.join(' | '));
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => process.exit(process.exitCode || 0), (e) => {
  if (!process.exitCode) console.error('web.play: ' + (e && e.stack || e));
  process.exit(1);
});
