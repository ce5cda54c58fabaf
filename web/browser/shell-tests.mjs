// The page shell on its own, behind the probe program (web/shell-probe): the data folder kept across
// a reload and a browser restart, a save cut short, a full quota, two tabs, share and open, the
// offline start and what makes the page installable.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { check, download, launch, open, pngTexts, temporaryFolder, until } from './harness.mjs';

const started = () => window.Module && Module.paperdollPage && Module.paperdollPage.state.started;
const call = (page, name, ...args) =>
  page.evaluate((n, a) => Module.paperdollPage.callApp(n, a, n === '_probe_read'), name, args);

// Saves through the probe and waits until the page says the copy is durable.
async function saveDurably(page, name, text) {
  check((await call(page, '_probe_save', name, text)) === 1, `saving ${name} failed`);
  await until(page, () => Module._probe_pending() === 0, `the copy of ${name}`);
}

export function shellTests(server) {
  const url = `${server.origin}/shell-probe/`;
  const tests = [];
  const test = (name, fn) => tests.push([name, fn]);

  test('a save survives a reload and a browser restart', async () => {
    const profile = temporaryFolder('profile');
    let browser = await launch(profile);
    try {
      const page = await open(browser, url, 'probe');
      await until(page, started, 'the probe to start');
      await saveDurably(page, 'USERDATA', 'first');
      await saveDurably(page, 'USERDATA', 'second'); // same size within a moment: still copied
      await saveDurably(page, 'THUMB_0_3', 'thumb');
      check((await call(page, '_probe_failure')) === 0, 'a failure was reported');
      await page.reload();
      await until(page, started, 'the probe to start again');
      check((await call(page, '_probe_read', 'USERDATA')) === 'second', 'USERDATA after the reload');
    } finally {
      await browser.close();
    }
    browser = await launch(profile);
    try {
      const page = await open(browser, url, 'probe');
      await until(page, started, 'the probe after a restart');
      check((await call(page, '_probe_read', 'USERDATA')) === 'second', 'USERDATA after the restart');
      check((await call(page, '_probe_read', 'THUMB_0_3')) === 'thumb', 'the thumbnail after the restart');
    } finally {
      await browser.close();
    }
  });

  test('a save cut short leaves the previous file, and a removed file goes', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      const page = await open(browser, url, 'probe');
      await until(page, started, 'the probe to start');
      await saveDurably(page, 'USERDATA', 'whole');
      await saveDurably(page, 'SESSION', 'session');
      // What a save killed between writing and renaming leaves: its temporary file. Another file's
      // save copies the folder; the temporary file must not be kept, nor taken for USERDATA.
      await page.evaluate((folder) => {
        FS.writeFile(`${folder}/USERDATA.77-1.tmp`, 'half');
        FS.unlink(`${folder}/SESSION`);
      }, await page.evaluate(() => Module.paperdollPage.dataFolder));
      await saveDurably(page, 'RECENTCOLORS', 'colours');
      await page.reload();
      await until(page, started, 'the probe to start again');
      const left = await page.evaluate(() => FS.readdir(Module.paperdollPage.dataFolder).filter((n) => n[0] !== '.'));
      check((await call(page, '_probe_read', 'USERDATA')) === 'whole', 'USERDATA is not the last whole save');
      check(!left.some((n) => n.endsWith('.tmp')), `a temporary file was kept: ${left}`);
      check(!left.includes('SESSION'), 'a removed file came back');
      check(left.includes('RECENTCOLORS'), 'the later save is missing');
    } finally {
      await browser.close();
    }
  });

  test('a full quota is said on the page and keeps what was stored', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      // The browser takes a quota for an origin before the origin's storage is first opened.
      const page = await open(browser, url, 'probe', async (p) => {
        const session = await p.target().createCDPSession();
        await session.send('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: 256 * 1024 });
        p.quotaSession = session;
      });
      const session = page.quotaSession;
      await until(page, started, 'the probe to start');
      await saveDurably(page, 'USERDATA', 'small');
      // Random text: the browser compresses what it stores, and a repeated letter would fit.
      const big = await page.evaluate(() =>
        Array.from({ length: 1 << 20 }, () => String.fromCharCode(33 + Math.floor(Math.random() * 90))).join(''));
      check((await call(page, '_probe_save', 'USERDATA', big)) === 1, 'the save itself');
      await until(page, () => Module._probe_pending() === 0, 'the refused copy');
      const failure = await call(page, '_probe_failure');
      check(failure === 1, `the failure is ${failure}, not "full" (1)`);
      const message = await until(page, () => {
        const box = document.getElementById('paperdoll-message');
        return !box.hidden && box.dataset.key === 'StorageFull' && box.textContent;
      }, 'the message');
      check(/no room/.test(message), `the message says: ${message}`);
      await session.send('Storage.overrideQuotaForOrigin', { origin: server.origin });
      await page.reload();
      await until(page, started, 'the probe to start again');
      check((await call(page, '_probe_read', 'USERDATA')) === 'small', 'the stored file changed');
    } finally {
      await browser.close();
    }
  });

  test('a second tab waits for the first and never runs beside it', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      const first = await open(browser, url, 'first');
      await until(first, started, 'the first tab');
      const second = await open(browser, url, 'second');
      await until(second, () => {
        const box = document.getElementById('paperdoll-message');
        return box && !box.hidden && box.dataset.key === 'OpenInOtherTab';
      }, 'the second tab to say another tab is open');
      check(!(await second.evaluate(() => !!(Module.paperdollPage.state.started || Module.calledRun))), 'the second tab started');
      await saveDurably(first, 'USERDATA', 'from the first tab');
      await first.close();
      await until(second, started, 'the second tab to start once the first closed');
      check((await call(second, '_probe_read', 'USERDATA')) === 'from the first tab', 'the second tab missed the save');
    } finally {
      await browser.close();
    }
  });

  test('share downloads the PNG with its texts, and the file opens by picker and by drop', async () => {
    const downloads = temporaryFolder('downloads');
    const browser = await launch(temporaryFolder('profile'), downloads);
    try {
      const page = await open(browser, url, 'probe', (p) =>
        p.evaluateOnNewDocument(() => (window.paperdollOptions = { alwaysDownload: true })));
      await until(page, started, 'the probe to start');
      check((await call(page, '_probe_share', 'A title', 'Made with ✂')) === 1, 'the share failed');
      const file = await download(downloads, 'the shared file');
      check(/^Image-\d{8}-\d{6}\.png$/.test(file.name), `the file is called ${file.name}`);
      check(file.bytes.subarray(1, 4).toString() === 'PNG', 'not a PNG');
      const texts = pngTexts(file.bytes);
      check(texts.Title === 'A title' && texts.Description === 'Made with ✂', `texts: ${JSON.stringify(texts)}`);

      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#paperdoll-open')]);
      const saved = path.join(downloads, file.name);
      await chooser.accept([saved]);
      const picked = await until(page, () => { const n = Module._probe_take_opened(); return n === -1 ? 0 : n; }, 'the picked file');
      check(picked === file.bytes.length, `the picked file has ${picked} bytes, not ${file.bytes.length}`);

      await page.evaluate((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], 'dropped.png', { type: 'image/png' }));
        document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [...file.bytes]);
      const dropped = await until(page, () => { const n = Module._probe_take_opened(); return n === -1 ? 0 : n; }, 'the dropped file');
      check(dropped === file.bytes.length, `the dropped file has ${dropped} bytes`);
    } finally {
      await browser.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });

  test('the hidden field gives typed and composed text once each', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      const page = await open(browser, url, 'probe');
      await until(page, started, 'the probe to start');
      await page.evaluate(() => Module.paperdollPage.textInput(true));
      check(await page.evaluate(() => document.activeElement.id === 'paperdoll-text'), 'the field has no focus');
      await page.keyboard.type('ab');
      const session = await page.target().createCDPSession();
      // An input method: two steps of composition, then the committed text.
      await session.send('Input.imeSetComposition', { text: 'に', selectionStart: 1, selectionEnd: 1 });
      await session.send('Input.imeSetComposition', { text: 'にほ', selectionStart: 2, selectionEnd: 2 });
      await session.send('Input.insertText', { text: '日本' });
      const typed = await until(page, () => {
        const t = Module.paperdollPage.callApp('_probe_typed', [], true);
        return t.includes('日本') && t;
      }, 'the committed text');
      const committed = typed.split('|').filter((e) => e.startsWith('t:'));
      check(committed.join(' ') === 't:a t:b t:日本', `committed: ${committed.join(' ')} (all: ${typed})`);
      check(typed.includes('c:に|') && typed.includes('c:にほ|'), `no composition in ${typed}`);
      await page.evaluate(() => Module.paperdollPage.textInput(false));
      check(await page.evaluate(() => document.activeElement.id !== 'paperdoll-text'), 'the field kept the focus');
    } finally {
      await browser.close();
    }
  });

  test('the first tap starts the sound and lets the page go full screen', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      const page = await open(browser, url, 'probe');
      await until(page, started, 'the probe to start');
      // As the app's sound does at its start, before anyone touched the page; a phone's browser
      // holds such a context suspended (headless chromium does not, so the test holds it).
      const before = await page.evaluate(async () => {
        window.probeAudio = new AudioContext();
        await window.probeAudio.suspend();
        return window.probeAudio.state;
      });
      check(before === 'suspended', `the sound did not wait (${before})`);
      const session = await page.target().createCDPSession();
      for (const type of ['touchStart', 'touchEnd'])
        await session.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: 100, y: 100 }] });
      await until(page, () => window.probeAudio.state === 'running', 'the sound to start after the tap');
      await page.evaluate(() => Module.paperdollPage.fullscreen(true));
      await until(page, () => !!document.fullscreenElement, 'the full screen');
      await page.evaluate(() => Module.paperdollPage.fullscreen(false));
      await until(page, () => !document.fullscreenElement, 'the full screen to end');
    } finally {
      await browser.close();
    }
  });

  test('the locale follows navigator.languages', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      const page = await open(browser, url, 'probe', (p) =>
        p.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'languages', { get: () => ['ja-JP', 'en-US'] })));
      await until(page, started, 'the probe to start');
      check((await page.evaluate(() => document.documentElement.lang)) === 'ja', 'the page is not in Japanese');
      const label = await until(page, () => document.getElementById('paperdoll-open').getAttribute('aria-label') !== 'Open a picture' &&
        document.getElementById('paperdoll-open').getAttribute('aria-label'), 'the Japanese label');
      check(label === '画像を\u200b開く', `the label is ${label}`);
    } finally {
      await browser.close();
    }
  });

  test('installable, and an offline visit with the cache complete starts', async () => {
    const browser = await launch(temporaryFolder('profile'));
    try {
      const page = await open(browser, url, 'probe');
      await until(page, started, 'the probe to start');
      await saveDurably(page, 'USERDATA', 'kept offline');
      await page.evaluate(() => navigator.serviceWorker.ready);
      // A first visit is controlled by its worker from the next load on.
      if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) {
        await page.reload();
        await until(page, () => !!navigator.serviceWorker.controller, 'the service worker to control the page');
        await until(page, started, 'the probe to start again');
      }
      const session = await page.target().createCDPSession();
      const { installabilityErrors: errors } = await session.send('Page.getInstallabilityErrors');
      check(errors.length === 0, `not installable: ${JSON.stringify(errors)}`);
      const manifest = await session.send('Page.getAppManifest');
      check(!(manifest.errors || []).length && manifest.url.endsWith('manifest.webmanifest'),
        `manifest: ${JSON.stringify(manifest.errors)} at ${manifest.url}`);

      // Content bundles are named by the SHA-256 of their bytes: only one whose bytes match is kept.
      const bytes = crypto.randomBytes(2048);
      const good = `/shell-probe/bundles/${crypto.createHash('sha256').update(bytes).digest('hex')}.zip`;
      const bad = `/shell-probe/bundles/${'0'.repeat(64)}.zip`;
      server.extra = new Map([[good, bytes], [bad, bytes]]);
      const fetchSize = (name) => page.evaluate((n) => fetch(n).then((r) => (r.ok ? r.arrayBuffer() : null)).then((b) => (b ? b.byteLength : -1)).catch(() => -2), name);
      check((await fetchSize(good)) === 2048 && (await fetchSize(bad)) === 2048, 'the bundles online');

      server.offline = true;
      try {
        await page.reload();
        await until(page, started, 'the probe to start offline');
        check((await call(page, '_probe_read', 'USERDATA')) === 'kept offline', 'the saved file offline');
        check((await fetchSize(good)) === 2048, 'the verified bundle is not there offline');
        check((await fetchSize(bad)) === -2, 'a bundle whose bytes do not match its name was kept');
      } finally {
        server.offline = false;
        server.extra = null;
      }
    } finally {
      await browser.close();
    }
  });

  return tests;
}
