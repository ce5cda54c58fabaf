// Serves the wasm smoke page from build/web-cmake/smoke, opens it in Debian's headless chromium and saves a
// screenshot. Exits 0 only when the page reports that it drew and presented its frame.
//
//   node web/smoke.mjs [--build build/web-cmake] [--out build/web-cmake/smoke.png]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const buildDir = path.resolve(option('--build', path.join(here, '..', 'build', 'web-cmake')));
const pageDir = path.join(buildDir, 'smoke');
const out = path.resolve(option('--out', path.join(buildDir, 'smoke.png')));
const timeoutMs = 30000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (name === '/favicon.ico') {
    res.writeHead(204).end();
    return;
  }
  const file = path.join(pageDir, path.normalize(name === '/' ? '/smoke.html' : name));
  // Only files inside the page's folder are served.
  if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/smoke.html`;

const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
// chromium refuses to start its sandbox as root; nowhere else is it turned off.
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: flags });

let status = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: 340 });
  const lines = [];
  const outcome = new Promise((resolve) => {
    page.on('console', (message) => {
      const text = message.text();
      lines.push(text);
      console.log(`page: ${text}`);
      if (text.startsWith('smoke: presented')) resolve(text === 'smoke: presented frame');
    });
    page.on('pageerror', (error) => {
      console.log(`page error: ${error.message}`);
      if (error.stack) console.log(error.stack);
      resolve(false);
    });
  });
  const started = Date.now();
  await page.goto(url);
  const timer = new Promise((resolve) => setTimeout(() => resolve(null), timeoutMs));
  const drawn = await Promise.race([outcome, timer]);
  console.log(`smoke: page ready after ${Date.now() - started} ms`);
  await page.screenshot({ path: out });
  console.log(`smoke: screenshot ${out}`);
  if (drawn === null) console.log(`smoke: no outcome within ${timeoutMs} ms`);
  status = drawn && !lines.some((l) => l.includes('FAILED')) ? 0 : 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
