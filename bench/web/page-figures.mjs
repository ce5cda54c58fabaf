// The page's own figures in Debian's headless chromium, printed one per line for bench/table.py:
// a first visit and a second one (cache warm) to the title's first frame, what the app shell
// transfers compressed and whether an English visit fetches the Japanese font, the frames an idle
// tab draws in 10 s, the wasm memory, the frames of the title flow from the page's frame log, and
// the full photo frame drawn in a page on one thread.
//
//   node bench/web/page-figures.mjs SITE BENCH_PAGE [KEEP_DIR]
//
// SITE is the page's folder (build/web), BENCH_PAGE the folder of photo-frame.html.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
// puppeteer-core is the browser suite's, installed in web/ by its lock file.
const puppeteer = createRequire(path.join(root, 'web', 'package.json'))('puppeteer-core');
const [site, benchPage, keep] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!site || !benchPage) {
  console.error('usage: page-figures.mjs SITE BENCH_PAGE [KEEP_DIR]');
  process.exit(2);
}
const keepDir = keep || fs.mkdtempSync('/tmp/paperdoll-page-figures.');
fs.mkdirSync(keepDir, { recursive: true });

const serve = (folder) => new Promise((resolve, reject) => {
  const server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--port', '0', '--quiet', folder],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  readline.createInterface({ input: server.stdout }).on('line', (line) => {
    const found = line.match(/(http:\/\/\S+)/);
    if (found) resolve({ server, base: found[1].replace(/\/?$/, '/') });
  });
  server.on('exit', () => reject(new Error(`the server for ${folder} stopped`)));
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Polls `probe` in the page until it returns something other than null, or null at `ms`.
const until = async (page, probe, ms, ...args) => {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = await page.evaluate(probe, ...args).catch(() => null);
    if (value !== null && value !== undefined) return value;
    await sleep(50);
  }
  return null;
};

const flags = ['--headless=new', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const { server, base } = await serve(site);
const bench = await serve(benchPage);
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: 'new', args: flags });
let status = 0;
try {
  const page = await browser.newPage();
  // A phone's screen: 390 x 844 CSS pixels, three device pixels each (PAGE_SCALE sets another).
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: Number(process.env.PAGE_SCALE || 3), isMobile: true,
    hasTouch: true });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  // What came over the network, by file of the site: the shell is everything but the content root.
  const fetched = new Map();
  page.on('requestfinished', (request) => {
    const response = request.response();
    const url = new URL(request.url());
    if (!response || response.fromCache() || response.fromServiceWorker() || !url.href.startsWith(base)) return;
    const name = decodeURIComponent(url.pathname.slice(new URL(base).pathname.length)) || 'index.html';
    if (!name.startsWith('content-root/')) fetched.set(name, (fetched.get(name) || 0) + 1);
  });
  const titleFrame = () => {
    const mark = performance.getEntriesByName('paperdoll-first-frame')[0];
    return mark ? mark.startTime : null;
  };
  // Settled: no frame came for `quietMs` (an animation or a download in progress keeps drawing).
  const settled = async (ms, quietMs = 500) => {
    const end = Date.now() + ms;
    let last = -1, since = Date.now();
    while (Date.now() < end) {
      const now = await page.evaluate(() => Module.framesPresented);
      if (now !== last) { last = now; since = Date.now(); } else if (Date.now() - since >= quietMs) return true;
      await sleep(50);
    }
    return false;
  };

  const url = `${base}?locale=en&frame-log=1`;
  await page.goto(url);
  const first = await until(page, titleFrame, 30000);
  console.log(`first visit: navigation start to the title frame ${first === null ? 'never came' : first.toFixed(0) + ' ms'}`);
  let shell = 0;
  for (const name of [...fetched.keys()].sort()) {
    const file = path.join(site, name);
    if (!fs.existsSync(file) || fs.statSync(file).isDirectory()) continue;
    const size = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    shell += size;
    console.log(`  fetched ${name}: ${(size / 1e6).toFixed(3)} MB gzip -9`);
  }
  console.log(`shell transferred, gzip -9: ${(shell / 1e6).toFixed(3)} MB`);
  const cjk = [...fetched.keys()].filter((n) => /^fonts-ja\b/.test(n)).length;
  console.log(`Japanese font files fetched on an English visit: ${cjk}`);

  const memory = async () =>
    (await page.evaluate(() => (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer : HEAP8.buffer).byteLength)) / 1048576;
  // Frames drawn in 10 s once nothing moved for 2 s (what a control's delayed fade-in draws is over).
  const idleFrames = async () => {
    await settled(30000, 2000);
    const before = await page.evaluate(() => Module.framesPresented);
    await sleep(10000);
    return (await page.evaluate(() => Module.framesPresented)) - before;
  };
  console.log(`idle tab, title screen: ${await idleFrames()} frames in 10 s`);
  console.log(`wasm memory, title screen: ${(await memory()).toFixed(1)} MiB`);

  // The title flow: Start, then on to the dress screen as a finger does; its frames from the log.
  const tapUntil = async (x, y, pattern, ms = 20000) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const seen = lines.length;
      await page.touchscreen.tap(x, y);
      await sleep(700);
      if (lines.slice(seen).some((l) => pattern.test(l))) return true;
    }
    return false;
  };
  const titleFlow = async (name) => {
    lines.length = 0;
    const logBefore = (await page.evaluate(() => paperdollFrameLog())).trim().split('\n').length;
    let reached = false;
    if (await tapUntil(195, 646, /title: checking that the content root answers/)) {
      const end = Date.now() + 60000;
      const catalogue = /title: \d+ bytes of "Preload" to download|title: the cache holds/;
      while (Date.now() < end && !lines.some((l) => catalogue.test(l))) await sleep(100);
      await settled(20000);
      if (lines.some((l) => /to download/.test(l))) {
        await page.touchscreen.tap(269, 526); // Yes: download
        await sleep(300);
        await settled(180000);
        await tapUntil(119, 584, /title: loading/); // the promotion's close
      }
      await settled(60000);
      await page.touchscreen.tap(119, 584); // the tutorial's question: Yes
      await settled(20000);
      await page.touchscreen.tap(195, 617); // Close
      reached = await settled(20000);
    }
    const log = await page.evaluate(() => paperdollFrameLog());
    fs.writeFileSync(path.join(keepDir, `${name}-frames.tsv`), log);
    await page.screenshot({ path: path.join(keepDir, `${name}-end.png`) });
    const rows = log.trim().split('\n');
    const header = rows[0].split('\t');
    return reached ? rows.slice(logBefore).map((r) => Object.fromEntries(r.split('\t').map((v, i) => [header[i], Number(v)]))) : [];
  };
  const report = (flow, records) => {
    if (!records.length) {
      console.log(`flow ${flow}: the dress screen was not reached`);
      status = 1;
      return;
    }
    const frames = records.map((r) => r.frame_ms).sort((a, b) => a - b);
    const at = (p) => frames[Math.min(frames.length - 1, Math.max(0, Math.ceil(p / 100 * frames.length) - 1))];
    const worst = records.reduce((a, b) => (b.frame_ms > a.frame_ms ? b : a));
    const phases = ['input', 'update', 'late_update', 'layout', 'render', 'end_of_frame', 'present'];
    const where = phases.reduce((a, b) => (worst[b + '_ms'] > worst[a + '_ms'] ? b : a));
    console.log(`flow ${flow}: ${frames.length} frames, p50 ${at(50).toFixed(2)} ms, p99 ${at(99).toFixed(2)} ms, ` +
      `max ${frames[frames.length - 1].toFixed(2)} ms (frame ${worst.frame}, mostly ${where}), ` +
      `${frames.filter((f) => f > 16.7).length} over 16.7 ms`);
  };
  // The first visit downloads the content; its flow is reported apart from the warm one.
  report('title-first-visit', await titleFlow('first-visit'));

  // The second visit: the same browser, its cache and the page's storage warm.
  await page.goto(url);
  const second = await until(page, titleFrame, 30000);
  console.log(`second visit: navigation start to the title frame ${second === null ? 'never came' : second.toFixed(0) + ' ms'}`);
  await settled(30000);
  report('title', await titleFlow('second-visit'));
  console.log(`wasm memory, dress screen: ${(await memory()).toFixed(1)} MiB`);
  // A dress flow after the desktop's: the eyes, a design with colour variants, the hair category,
  // a colour, a design, undo; each tap once the screen has settled from the one before. The places
  // are the controls' on a 390 x 844 screen (PAGE_SHOTS=1 keeps a screenshot after each).
  const logBefore = (await page.evaluate(() => paperdollFrameLog())).trim().split('\n').length;
  const taps = [[200, 453], [40, 650], [88, 453], [25, 509], [40, 650], [34, 387]];
  let dressed = true;
  // A tap counts once the screen draws in answer; one that draws nothing is tapped again. These
  // are clicks: in this page a touch after the dress screen's first one is not taken yet.
  const tapDrawn = async (x, y) => {
    for (let attempt = 0; attempt < 5; ++attempt) {
      const before = await page.evaluate(() => Module.framesPresented);
      await page.mouse.click(x, y);
      if (await until(page, (b) => (Module.framesPresented > b ? true : null), 1000, before)) return true;
    }
    return false;
  };
  for (const [x, y] of taps) {
    dressed = (await tapDrawn(x, y)) && (await settled(20000)) && dressed;
    if (process.env.PAGE_SHOTS) await page.screenshot({ path: path.join(keepDir, `dress-${x}-${y}.png`) });
  }
  await page.screenshot({ path: path.join(keepDir, 'dress-flow-end.png') });
  const dressLog = (await page.evaluate(() => paperdollFrameLog())).trim().split('\n');
  const dressHeader = dressLog[0].split('\t');
  report('dress', dressed ? dressLog.slice(logBefore).map((r) =>
    Object.fromEntries(r.split('\t').map((v, i) => [dressHeader[i], Number(v)]))) : []);
  console.log(`idle tab, dress screen: ${await idleFrames()} frames in 10 s`);
  // The photo screen: the camera at the dress screen's top left.
  lines.length = 0;
  await page.touchscreen.tap(91, 34);
  await settled(30000, 1000);
  await page.screenshot({ path: path.join(keepDir, 'photo.png') });
  console.log(`wasm memory, photo screen: ${(await memory()).toFixed(1)} MiB`);

  // The photo frame on the page's one thread.
  const photoPage = await browser.newPage();
  const printed = [];
  photoPage.on('console', (m) => printed.push(m.text()));
  await photoPage.goto(`${bench.base}photo-frame.html`);
  const end = Date.now() + 120000;
  while (Date.now() < end && !printed.some((l) => l.startsWith('photo frame'))) await sleep(100);
  console.log(printed.find((l) => l.startsWith('photo frame')) || 'photo frame: no figure came from the page');
  if (first === null || second === null) status = 1;
} finally {
  await browser.close();
  server.kill();
  bench.server.kill();
}
process.exit(status);
