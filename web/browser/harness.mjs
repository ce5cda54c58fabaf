// What the browser tests share: a static server for build/web that can be taken offline, Debian's
// headless chromium through puppeteer-core with a profile of the test's own (so that a reload and
// a restart of the browser find what the page stored), downloads into a folder, and waits for
// conditions with a generous limit (never for a time or a number of frames).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.zip': 'application/zip',
};

// Serves `root`, and `server.extra` (a Map of path -> bytes) beside it; `server.offline = true`
// makes every request fail as a dropped connection does.
export async function serve(root) {
  const server = http.createServer((req, res) => {
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    // Files a test made up (content of its own), by path.
    if (server.extra && server.extra.has(name)) {
      server.requests = (server.requests || 0) + 1;
      res.writeHead(200, { 'Content-Type': 'application/zip', 'Cache-Control': 'no-cache' }).end(server.extra.get(name));
      return;
    }
    let file = path.join(root, path.normalize(name));
    if (name.endsWith('/')) file = path.join(file, 'index.html');
    // Only files inside the root are served.
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    server.requests = (server.requests || 0) + 1;
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.origin = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// Folders of this run (browser profiles, downloads), removed when the run ends.
const temporaries = [];
process.on('exit', () => {
  for (const folder of temporaries) fs.rmSync(folder, { recursive: true, force: true });
});

export function temporaryFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `paperdoll-${name}-`));
  temporaries.push(folder);
  return folder;
}

// A chromium on `profile` (a folder kept across launches); downloads go to `downloads`.
export async function launch(profile, downloads, extraArgs = []) {
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--password-store=basic', ...extraArgs];
  // chromium refuses to start its sandbox as root; nowhere else is it turned off.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args,
  });
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  }
  return browser;
}

// Opens `url` in a new tab, with the page's console echoed under `label`.
export async function open(browser, url, label, before) {
  const page = await browser.newPage();
  page.errors = [];
  page.lines = [];
  page.on('console', (message) => {
    page.lines.push(message.text());
    if (process.env.VERBOSE) console.log(`  [${label}] ${message.text()}`);
  });
  page.on('pageerror', (error) => {
    page.errors.push(error.message);
    console.log(`  [${label}] page error: ${error.message}`);
  });
  if (before) await before(page);
  await page.goto(url);
  return page;
}

// Waits until `fn` (run in the page) returns something truthy, and returns it.
export async function until(page, fn, what, ...args) {
  try {
    const handle = await page.waitForFunction(fn, { timeout: 60000, polling: 50 }, ...args);
    return await handle.jsonValue();
  } catch (error) {
    throw new Error(`waited in vain for ${what}: ${error.message}`);
  }
}

// Waits in node until `fn` returns something truthy (a file appearing, a process state).
export async function untilHere(fn, what, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A completed download in `folder` (not chromium's partial file), as {name, bytes}.
export async function download(folder, what) {
  return untilHere(() => {
    const done = fs.readdirSync(folder).filter((n) => !n.endsWith('.crdownload'));
    if (!done.length) return null;
    return { name: done[0], bytes: fs.readFileSync(path.join(folder, done[0])) };
  }, what);
}

// The tEXt and iTXt chunks of a PNG file, keyword -> text.
export function pngTexts(bytes) {
  const texts = {};
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'tEXt' || type === 'iTXt') {
      const zero = data.indexOf(0);
      const keyword = data.toString('latin1', 0, zero);
      if (type === 'tEXt') texts[keyword] = data.toString('latin1', zero + 1);
      else {
        // keyword \0 flag method \0 language \0 translated \0 text
        let rest = zero + 3;
        rest = data.indexOf(0, rest) + 1;
        rest = data.indexOf(0, rest) + 1;
        texts[keyword] = data.toString('utf8', rest);
      }
    }
    at += 12 + length;
  }
  return texts;
}

// Runs the named tests in order; returns how many ran and how many failed.
export async function runTests(tests, only) {
  let failed = 0;
  let ran = 0;
  for (const [name, test] of tests) {
    if (only && !only.test(name)) continue;
    ran += 1;
    const started = Date.now();
    try {
      await test();
      console.log(`ok   ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      failed += 1;
      console.log(`FAIL ${name}: ${error.stack || error}`);
    }
  }
  return { ran, failed };
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}
