// A first visit to the page in Debian's headless chromium at a phone's size (390 x 844 CSS pixels,
// three device pixels each, touch): the time to the title's first frame, then Start, the download
// from the page's own host, and on to the dress screen, tapping as a finger does. Screenshots go
// to --out (default build/web-shots).
//
//   node web/first-visit.mjs [--site build/web] [--out DIR] [--locale en|ja]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(here, '..', 'build', 'web')));
const out = path.resolve(option('--out', path.join(here, '..', 'build', 'web-shots')));
const locale = option('--locale', 'en');
// A content root elsewhere (a content-delivery service); default: the page's own content-root/.
const content = option('--content', null);
fs.mkdirSync(out, { recursive: true });

// --flaky: the server refuses each bundle's first request (503), so the download goes through only
// by the client's retries.
const flaky = args.includes('--flaky');
const server = spawn('python3', [path.join(here, 'serve.py'), '--port', '0', '--quiet', ...(flaky ? ['--flaky'] : []), site],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
  readline.createInterface({ input: server.stdout }).on('line', (line) => {
    const found = line.match(/(http:\/\/\S+)/);
    if (found) resolve(found[1]);
  });
  server.on('exit', () => reject(new Error('the server stopped')));
});

const flags = ['--headless=new', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: 'new', args: flags });
let status = 1;
const lines = [];
const waiters = [];
// Resolves when a console line matches `pattern` (also one that came before), or null at `ms`.
const waitForLine = (pattern, ms) => new Promise((resolve) => {
  const seen = lines.find((l) => pattern.test(l));
  if (seen) return resolve(seen);
  const timer = setTimeout(() => resolve(null), ms);
  waiters.push({ pattern, resolve: (l) => { clearTimeout(timer); resolve(l); } });
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    console.log(`page: ${text}`);
    for (const w of waiters.splice(0)) {
      if (w.pattern.test(text)) w.resolve(text); else waiters.push(w);
    }
  });
  page.on('pageerror', (error) => console.log(`page error: ${error.message ?? error}\n${error.stack ?? ''}`));
  page.on('response', (response) => {
    if (response.status() >= 400) console.log(`page: HTTP ${response.status()} for ${response.url()}`);
  });
  const started = Date.now();
  await page.goto(`${base}?locale=${locale}${content ? '&content=' + encodeURIComponent(content) : ''}`);
  const first = await waitForLine(/^page: first frame/, 15000);
  console.log(`first-visit: first frame ${first ? 'after ' + (Date.now() - started) + ' ms (wall)' : 'never came'}`);
  const timing = await page.evaluate(() => {
    const mark = performance.getEntriesByName('paperdoll-first-frame')[0];
    return mark ? Math.round(mark.startTime) : null;
  });
  console.log(`first-visit: navigation start to title frame: ${timing} ms`);
  const shot = async (name) => page.screenshot({ path: path.join(out, `${name}.png`) });
  // The app draws no frame while nothing changes: a screen is settled once no frame came for
  // half a second (an animation or a download in progress keeps drawing) and the loop waits for
  // input only, not for the engine's next timer (a delay before a control fades in).
  const settled = async (limitMs = 60000) => {
    const until = Date.now() + limitMs;
    let last = -1, since = Date.now();
    while (Date.now() < until) {
      const [now, timer] = await page.evaluate(() => [Module.framesPresented, !!Module.loopWaitsForTimer]);
      if (now !== last || timer) { last = now; since = Date.now(); }
      else if (Date.now() - since >= 500) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  };
  const tapAt = async (x, y) => page.touchscreen.tap(x, y);
  // Taps where a control is until the app's log says it took the tap (a control still fading in
  // takes none).
  const tapUntil = async (x, y, pattern, limitMs = 20000) => {
    const until = Date.now() + limitMs;
    while (Date.now() < until) {
      await tapAt(x, y);
      if (await waitForLine(pattern, 700)) return true;
    }
    return false;
  };
  // The controls' places on a 390 x 844 screen, from the screenshots.
  const steps = [];
  const step = (name, ok) => { steps.push(`${name}: ${ok ? 'ok' : 'FAILED'}`); return ok; };
  await settled();
  await shot('title');
  if (step('start', await tapUntil(195, 646, /title: checking that the content root answers/)) &&
      step('catalogue', !!(await waitForLine(/title: \d+ bytes of "Preload" to download|title: the cache holds/, 30000)))) {
    await settled();
    await shot('confirm');
    const started = Date.now();
    await tapAt(269, 526); // Yes: download
    // The progress bar keeps drawing until the download is through and the promotion stands.
    await new Promise((r) => setTimeout(r, 300));
    await shot('progress');
    step('download', await settled(180000));
    console.log(`first-visit: download and promotion after ${Date.now() - started} ms`);
    await shot('promotion');
    if (step('promotion closed', await tapUntil(119, 584, /title: loading/))) {
      await settled(60000);
      await shot('tutorial-question');
      await tapAt(119, 584); // the tutorial's question: Yes
      await settled();
      await shot('tutorial');
      await tapAt(195, 617); // Close
      await settled();
      await shot('dress');
    }
  }
  if (flaky) step('retried', lines.some((l) => /attempt 1 failed \(HTTP 503\); trying again/.test(l)));
  console.log(`first-visit: ${steps.join(', ')}`);
  status = first && steps.every((s) => s.endsWith('ok')) ? 0 : 1;
} finally {
  await browser.close();
  server.kill();
}
process.exit(status);
