// The app's flows in the page, as a person goes through them with fingers: controls are found by
// name (the page's objectRect, as input scripts tap "@Name") and tapped with touch events, and
// every step waits for what the previous one brings up.
import fs from 'node:fs';
import path from 'node:path';
import { check, download, launch, open, temporaryFolder, until } from './harness.mjs';

const running = () => window.Module && Module.paperdollPage && Module.paperdollPage.state.started;

async function rect(page, reference) {
  return page.evaluate((r) => Module.paperdollPage.objectRect(r), reference);
}

async function waitActive(page, reference) {
  return until(page, (r) => Module.paperdollPage.objectRect(r), `@${reference} to be active`, reference);
}

async function waitInactive(page, reference) {
  await until(page, (r) => !Module.paperdollPage.objectRect(r), `@${reference} to go`, reference);
}

async function waitCondition(page, name) {
  await until(page, (n) => Module.paperdollPage.condition(n), `the app to be ${name}`, name);
}

// Settled: no loading indicator up, nothing being copied into storage, and two animation frames
// in a row in which the renderer drew nothing new.
async function waitSettled(page) {
  await until(page, () => new Promise((resolve) => {
    const store = Module.paperdollPage.state.store;
    if ((store && store.pending) || Module._paperdoll_web_storage_pending() > 0) return resolve(false);
    if (Module.paperdollPage.objectRect('LoadingIndicator')) return resolve(false);
    const before = Module._paperdoll_web_frame_version();
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(Module._paperdoll_web_frame_version() === before)));
  }), 'the screen to settle');
}

// Touch points through the DevTools protocol, as a phone's fingers arrive.
async function touch(page, type, points) {
  const session = page.touchSession || (page.touchSession = await page.target().createCDPSession());
  await session.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(page, reference) {
  // A first visit's tutorial opens the next time the loading indicator goes, which may be after
  // any step: closed first, once.
  if (!reference.startsWith('TutorialUI') && (await rect(page, 'TutorialUI/Panel/No'))) {
    await tap(page, 'TutorialUI/Panel/No');
    await waitInactive(page, 'TutorialUI');
  }
  const box = await waitActive(page, reference);
  const x = box.left + box.width / 2;
  const y = box.top + box.height / 2;
  await touch(page, 'touchStart', [[x, y]]);
  await touch(page, 'touchEnd', []);
}

// Two fingers from `from` apart to `to` apart around the centre, turning by `degrees`, in steps.
async function pinch(page, centre, from, to, degrees, steps = 12) {
  const at = (t) => {
    const span = (from + (to - from) * t) / 2;
    const angle = (degrees * t * Math.PI) / 180;
    const dx = Math.cos(angle) * span;
    const dy = Math.sin(angle) * span;
    return [[centre.x - dx, centre.y - dy], [centre.x + dx, centre.y + dy]];
  };
  await touch(page, 'touchStart', at(0));
  for (let i = 1; i <= steps; i += 1) await touch(page, 'touchMove', at(i / steps));
  await touch(page, 'touchEnd', []);
}

async function shot(page, shots, name) {
  const png = await page.screenshot({ type: 'png' });
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    fs.writeFileSync(path.join(shots, `${name}.png`), png);
  }
  return png;
}

// From the title through the download to the dress screen, closing what a first visit brings.
async function firstVisit(page) {
  await until(page, running, 'the app to start');
  await tap(page, 'StartButton');
  await tap(page, 'DownloadConfirmDialog/Panel/Yes');
  await tap(page, 'AppAdDialog/Panel/No');
  await waitActive(page, 'DressControls');
  await waitSettled(page);
  if (await rect(page, 'TutorialUI')) {
    await tap(page, 'TutorialUI/Panel/No');
    await waitInactive(page, 'TutorialUI');
    await waitSettled(page);
  }
}

export { firstVisit, tap, waitActive, waitCondition, waitSettled };

export function appTests(server, { shots } = {}) {
  const url = `${server.origin}/`;
  const tests = [];
  const test = (name, fn) => tests.push([name, fn]);
  const profile = temporaryFolder('app-profile');
  const downloads = temporaryFolder('app-downloads');
  let browser = null;
  let page = null;
  const phone = async (p) => {
    await p.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
    await p.evaluateOnNewDocument(() => (window.paperdollOptions = { alwaysDownload: true }));
  };

  test('app: first visit through the title and the download to the dress screen', async () => {
    browser = await launch(profile, downloads);
    page = await open(browser, url, 'app', phone);
    await firstVisit(page);
    await shot(page, shots, 'dress');
  });

  test('app: dress, then undo', async () => {
    const before = await shot(page, null, 'before');
    await tap(page, 'ToolbarButton#2');
    await tap(page, 'DecorationButton#2');
    await waitSettled(page);
    const dressed = await shot(page, shots, 'dressed');
    check(!dressed.equals(before), 'the outfit did not change');
    await tap(page, 'UndoButton');
    await waitSettled(page);
    check((await shot(page, null, 'undone')).equals(before), 'undo did not bring the first outfit back');
    await tap(page, 'RedoButton');
    await waitSettled(page);
  });

  test('app: save into a slot, then reload and find its thumbnail and the session', async () => {
    const edited = await shot(page, null, 'edited');
    await tap(page, 'DressControls/SaveButton');
    await waitActive(page, 'CharacterSlotWindow');
    await waitInactive(page, 'LoadingIndicator');
    await tap(page, 'Slot3/SaveButton');
    await waitActive(page, 'Slot3/Thumbnail');
    await waitSettled(page);
    await shot(page, shots, 'saved');
    await tap(page, 'CharacterSlotWindow/Header/CloseButton');
    await waitInactive(page, 'CharacterSlotWindow');
    await waitSettled(page);

    await page.reload();
    await until(page, running, 'the app to start again');
    await tap(page, 'StartButton');
    const dialog = await Promise.race([
      waitActive(page, 'AppAdDialog').then(() => 'AppAdDialog'),
      waitActive(page, 'DressControls').then(() => null),
    ]);
    if (dialog) await tap(page, `${dialog}/Panel/No`);
    await waitActive(page, 'DressControls');
    await waitSettled(page);
    check((await shot(page, shots, 'restored')).equals(edited), 'the session did not bring the edit back');
    await tap(page, 'DressControls/SaveButton');
    await waitActive(page, 'Slot3/Thumbnail');
    await waitSettled(page);
    await shot(page, shots, 'thumbnail-after-reload');
    await tap(page, 'CharacterSlotWindow/Header/CloseButton');
    await waitInactive(page, 'CharacterSlotWindow');
  });

  test('app: the photo screen with a two-finger pinch and turn', async () => {
    await tap(page, 'DressControls/PhotoButton');
    await waitActive(page, 'PhotoScreen');
    await tap(page, 'Slot3/LoadButton');
    await waitSettled(page);
    const placed = await shot(page, shots, 'photo');
    const area = await rect(page, 'PhotoScreen');
    const centre = { x: area.left + area.width / 2, y: area.top + area.height / 2 };
    await pinch(page, centre, 80, 200, 30);
    await waitSettled(page);
    const pinched = await shot(page, shots, 'photo-pinched');
    check(!pinched.equals(placed), 'the pinch changed nothing');
    await tap(page, 'UndoButton');
    await waitSettled(page);
    check((await shot(page, null, 'photo-undone')).equals(placed), 'undo did not take the pinch back');
  });

  test('app: share, then open that file', async () => {
    await tap(page, 'ShareButton');
    await waitActive(page, 'SharePreviewPanel');
    await tap(page, 'SharePreviewPanel/ShareButton');
    const file = await download(downloads, 'the shared picture');
    check(file.bytes.includes(Buffer.from('paperdoll-recipe')), 'the picture has no recipe');
    await tap(page, 'ShareNotice/Panel/CloseButton');
    const opened = await page.evaluate(() => Module.paperdollPage.state.opened);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#paperdoll-open')]);
    await chooser.accept([path.join(downloads, file.name)]);
    await until(page, (n) => Module.paperdollPage.state.opened > n && Module.paperdollPage.condition('opened'), 'the picture to open', opened);
    await waitSettled(page);
    await shot(page, shots, 'opened');
  });

  test('app: an idle tab draws no frames', async () => {
    await waitSettled(page);
    const frames = await page.evaluate(() => new Promise((resolve) => {
      const before = Module._paperdoll_web_frame_version();
      setTimeout(() => resolve(Module._paperdoll_web_frame_version() - before), 10000);
    }));
    check(frames === 0, `an idle tab drew ${frames} frames in 10 s`);
  });

  test('app: an offline reload with the cache complete starts', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    server.offline = true;
    try {
      await page.reload();
      await until(page, running, 'the app to start offline');
      await tap(page, 'StartButton');
      await waitActive(page, 'DressControls');
      await waitSettled(page);
      await shot(page, shots, 'offline');
    } finally {
      server.offline = false;
      await browser.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });

  return tests;
}
