// The page around the app, run inside the module before the app starts (emscripten's --pre-js, after
// storage.js). It gives the app what a phone or a desktop gives it elsewhere:
//
// - its data folder kept in IndexedDB (storage.js), loaded before main() and copied back after each
//   save; the app runs only while this tab holds the data folder's Web Lock, so two tabs never
//   write over each other's saves;
// - the locale from navigator.languages (as LANG, which the app reads);
// - share (a download, or the system share sheet with the file where the browser has one) and open
//   (a file picker and dropping a file on the page);
// - the phone's own keyboard through a hidden text field, with composition (IME);
// - the browser's full screen, sound that starts with the first tap, and the safe-area insets;
// - the service worker that keeps the page working offline.
//
// Messages the page shows itself come from the app's string tables (strings/UI.<locale>.json).

/* global Module, FS, ENV, PaperdollStorage, addRunDependency, removeRunDependency, stringToUTF8,
   lengthBytesUTF8, UTF8ToString, HEAPF32, _malloc, _free */

var PaperdollPage = (function () {
  'use strict';

  const page = (typeof Module !== 'undefined' && Module.paperdoll) || {};
  // Where the app's data folder is when no XDG variables are set: $HOME/.local/share/paperdoll.
  const dataFolder = page.dataFolder || '/home/web_user/.local/share/paperdoll';
  const lockName = 'paperdoll-data';

  const state = {
    locale: 'en',
    strings: {},
    store: null,
    persisted: null,
    storageKept: true,
    holdsLock: false,
    started: false,
    opened: 0,
    shares: [],
  };

  // ---- locale and messages --------------------------------------------------------------------

  function chooseLocale(languages) {
    for (const language of languages || []) {
      const code = String(language).toLowerCase().split('-')[0];
      if (code === 'ja' || code === 'en') return code;
    }
    return 'en';
  }
  state.locale = page.locale || chooseLocale(navigator.languages || [navigator.language]);
  document.documentElement.lang = state.locale;

  const stringsLoaded = fetch(`strings/UI.${state.locale}.json`)
    .then((response) => (response.ok ? response.json() : {}))
    .catch(() => ({}))
    .then((strings) => {
      state.strings = strings;
      for (const element of document.querySelectorAll('[data-string]')) {
        const text = strings[element.dataset.string];
        if (text) element.setAttribute('aria-label', text), (element.title = text);
      }
    });

  function text(key) {
    return (state.strings[key] || key).replace(/\u200b/g, '');
  }

  // One message at a time at the top of the page; `key` null hides it.
  function showMessage(key, kind) {
    stringsLoaded.then(() => {
      const box = document.getElementById('paperdoll-message');
      if (!box) return;
      box.hidden = !key;
      box.dataset.key = key || '';
      box.dataset.kind = kind || 'notice';
      box.textContent = key ? text(key) : '';
    });
  }

  // ---- storage and the lock -------------------------------------------------------------------

  function storageMessage(store) {
    const kind = PaperdollStorage.failureKind(store.failure);
    if (kind === 'full') showMessage('StorageFull', 'error');
    else if (kind === 'unavailable') showMessage('StorageNotKept', 'error');
    else if (kind === 'failed') showMessage('StorageFailed', 'error');
    else {
      const box = document.getElementById('paperdoll-message');
      if (box && box.dataset.kind === 'error') showMessage(null);
    }
  }

  // Resolves once this tab holds the data folder. While another tab holds it the page says so and
  // waits; the app starts here as soon as that tab closes.
  function acquireLock() {
    if (!navigator.locks) return Promise.resolve(); // no Web Locks: one tab is all we can assume
    return new Promise((resolve) => {
      const hold = () => new Promise(() => {}); // held for the life of the tab
      navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        if (lock) {
          state.holdsLock = true;
          resolve();
          return hold();
        }
        showMessage('OpenInOtherTab', 'blocked');
        navigator.locks.request(lockName, () => {
          state.holdsLock = true;
          showMessage(null);
          resolve();
          return hold();
        });
        return undefined;
      });
    });
  }

  async function prepareStorage() {
    await acquireLock();
    const store = new PaperdollStorage.Store(FS, dataFolder);
    state.store = store;
    store.onChange(storageMessage);
    try {
      await store.load();
    } catch (error) {
      // No IndexedDB (a private window in some browsers): the app still runs, and says that
      // nothing will be kept.
      state.storageKept = false;
      store.failure = error;
      console.warn(`paperdoll: storage unavailable: ${error && error.message}`);
      showMessage('StorageNotKept', 'error');
      return;
    }
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage
        .persisted()
        .then((already) => already || navigator.storage.persist())
        .then((granted) => (state.persisted = granted))
        .catch(() => (state.persisted = false));
    }
  }

  // ---- calls from the app ---------------------------------------------------------------------

  // The app replaced `path` (a file in the data folder, or anything else). Calls back
  // `done(ok)` once the copy is durable or has failed.
  function fileReplaced(path, done) {
    if (!state.store || !path.startsWith(dataFolder + '/')) {
      if (done) done(true);
      return;
    }
    if (!state.storageKept) {
      if (done) done(false);
      return;
    }
    state.store.flush(path).then(
      () => done && done(true),
      () => done && done(false)
    );
  }

  // Hands a shared PNG to the user: the system share sheet with the file where the browser can
  // share files (phones), else a download of the same bytes.
  async function share(bytes, fileName, title, description) {
    const file = new File([bytes], fileName, { type: 'image/png' });
    state.shares.push({ fileName, size: bytes.length });
    const data = { files: [file], title, text: description };
    if (!page.alwaysDownload && navigator.canShare && navigator.share && navigator.canShare(data)) {
      try {
        await navigator.share(data);
        return 'shared';
      } catch (error) {
        if (error && error.name === 'AbortError') return 'cancelled';
        // Not allowed here (no recent tap, a desktop without a share target): download instead.
      }
    }
    const url = URL.createObjectURL(file);
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.rel = 'noopener';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return 'downloaded';
  }

  // A file the user gave the page: written into the module's file system and handed to the app,
  // which opens it as it opens a file dropped on its window.
  async function openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    state.opened += 1;
    const folder = '/tmp/opened';
    try {
      FS.mkdir('/tmp');
    } catch (error) {
      // there
    }
    try {
      FS.mkdir(folder);
    } catch (error) {
      // there
    }
    // A name of our own: the user's file name may hold anything.
    const path = `${folder}/${state.opened}.png`;
    FS.writeFile(path, bytes);
    callWithString('_paperdoll_web_open_file', path);
  }

  // Calls the app's C function `name` with the arguments, strings passed as UTF-8 copies; a
  // string result comes back when `returnsString`.
  function callApp(name, args, returnsString) {
    const fn = Module[name];
    if (typeof fn !== 'function') {
      console.warn(`paperdoll: the app has no ${name}`);
      return undefined;
    }
    const pointers = [];
    try {
      const values = args.map((value) => {
        if (typeof value !== 'string') return value;
        const size = lengthBytesUTF8(value) + 1;
        const pointer = _malloc(size);
        pointers.push(pointer);
        stringToUTF8(value, pointer, size);
        return pointer;
      });
      const result = fn(...values);
      return returnsString ? UTF8ToString(result) : result;
    } finally {
      for (const pointer of pointers) _free(pointer);
    }
  }

  // Where the app draws the object an input script would call `reference` ("Name", "Parent/Name",
  // "Name#2"): {left, top, width, height} in CSS pixels of the page, or null while none is active.
  function objectRect(reference) {
    const canvas = Module.canvas;
    if (!canvas || typeof Module._paperdoll_web_object_rect !== 'function') return null;
    const box = canvas.getBoundingClientRect();
    const found = callApp('_paperdoll_web_object_rect', [reference, box.width], false);
    if (!found) return null;
    const at = found >> 2;
    return { left: box.left + HEAPF32[at], top: box.top + HEAPF32[at + 1], width: HEAPF32[at + 2], height: HEAPF32[at + 3] };
  }

  function condition(name) {
    return typeof Module._paperdoll_web_condition === 'function' && callApp('_paperdoll_web_condition', [name], false) === 1;
  }

  function callWithString(name, value, ...rest) {
    return callApp(name, [value, ...rest], false);
  }

  // ---- keyboard and composition ---------------------------------------------------------------

  // The app asks for text (a bubble being edited): a hidden field takes the focus so that a phone
  // shows its keyboard and an IME composes into it; what it commits goes to the app as typed text.
  function textInput(on) {
    const field = document.getElementById('paperdoll-text');
    if (!field) return;
    if (on) {
      field.value = '';
      field.focus({ preventScroll: true });
    } else {
      field.blur();
    }
  }

  function wireTextField() {
    const field = document.getElementById('paperdoll-text');
    if (!field) return;
    let composing = false;
    field.addEventListener('compositionstart', () => (composing = true));
    field.addEventListener('compositionupdate', (event) => callWithString('_paperdoll_web_text', event.data || '', 1));
    field.addEventListener('compositionend', (event) => {
      composing = false;
      callWithString('_paperdoll_web_text', event.data || '', 0);
      field.value = '';
    });
    field.addEventListener('input', (event) => {
      if (composing || event.isComposing) return;
      if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') {
        callWithString('_paperdoll_web_text', event.data || field.value, 0);
      }
      field.value = '';
    });
    // Keys the app handles itself (Backspace, Enter, arrows) still reach it as key presses;
    // characters, and every key while an input method composes, stay with the field (the window's
    // key handling would cancel their default and the field would never see them), so nothing is
    // typed twice and composition works.
    field.addEventListener('keydown', (event) => {
      const composingKey = event.isComposing || event.keyCode === 229;
      if (composingKey || (event.key.length === 1 && !event.ctrlKey && !event.metaKey)) event.stopPropagation();
    });
  }

  // ---- screen ---------------------------------------------------------------------------------

  function fullscreen(on) {
    const root = document.documentElement;
    if (on && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    } else if (!on && document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen().catch(() => {});
    }
  }

  // The safe-area insets in CSS pixels, read from a probe styled with env(safe-area-inset-*).
  function safeArea() {
    const probe = document.getElementById('paperdoll-safe-area');
    if (!probe) return { left: 0, top: 0, right: 0, bottom: 0 };
    const style = getComputedStyle(probe);
    const px = (value) => parseFloat(value) || 0;
    return {
      left: px(style.paddingLeft),
      top: px(style.paddingTop),
      right: px(style.paddingRight),
      bottom: px(style.paddingBottom),
    };
  }

  function reportScreen() {
    const fn = Module._paperdoll_web_screen_changed;
    if (typeof fn !== 'function') return;
    const inset = safeArea();
    const ratio = window.devicePixelRatio || 1;
    fn(window.innerWidth, window.innerHeight, ratio, inset.left, inset.top, inset.right, inset.bottom);
  }

  // ---- sound ----------------------------------------------------------------------------------

  // Browsers keep audio suspended until the page is used; every audio context made so far (SDL
  // makes one) is resumed on the first tap or key.
  const audioContexts = [];
  (function trackAudioContexts() {
    const Base = window.AudioContext || window.webkitAudioContext;
    if (!Base || Base.paperdollTracked) return;
    const Tracked = function (...args) {
      const context = new Base(...args);
      audioContexts.push(context);
      return context;
    };
    Tracked.prototype = Base.prototype;
    Tracked.paperdollTracked = true;
    window.AudioContext = Tracked;
    if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  })();
  function unlockAudio() {
    for (const context of audioContexts) if (context.state === 'suspended') context.resume().catch(() => {});
  }

  // ---- wiring ---------------------------------------------------------------------------------

  function wirePage() {
    wireTextField();
    const picker = document.getElementById('paperdoll-open');
    const input = document.getElementById('paperdoll-open-file');
    if (picker && input) {
      picker.addEventListener('click', () => input.click());
      input.addEventListener('change', () => {
        for (const file of input.files) openFile(file);
        input.value = '';
      });
    }
    window.addEventListener('dragover', (event) => {
      if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) event.preventDefault();
    });
    window.addEventListener('drop', (event) => {
      if (!event.dataTransfer || !event.dataTransfer.files.length) return;
      event.preventDefault();
      for (const file of event.dataTransfer.files) openFile(file);
    });
    for (const name of ['pointerdown', 'touchend', 'keydown']) {
      window.addEventListener(name, unlockAudio, { capture: true, passive: true });
    }
    // The window host takes the new canvas size in its next frame; the insets follow after it.
    const reportLater = () => requestAnimationFrame(() => requestAnimationFrame(reportScreen));
    window.addEventListener('resize', reportLater);
    window.addEventListener('orientationchange', reportLater);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', reportLater);
    // A save still being copied when the tab goes away: ask the browser to keep the tab a moment.
    window.addEventListener('beforeunload', (event) => {
      if (state.store && state.store.pending && !state.store.failure) {
        event.preventDefault();
        event.returnValue = '';
      }
    });
    if ('serviceWorker' in navigator && !page.noServiceWorker && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`paperdoll: no offline copy: ${error}`));
    }
  }

  if (typeof Module !== 'undefined') {
    Module.preRun = [].concat(Module.preRun || [], () => {
      if (typeof ENV !== 'undefined') ENV.LANG = state.locale === 'ja' ? 'ja_JP.UTF-8' : 'en_US.UTF-8';
      addRunDependency('paperdoll-storage');
      prepareStorage()
        .catch((error) => console.error(`paperdoll: ${error}`))
        .finally(() => removeRunDependency('paperdoll-storage'));
    });
    Module.postRun = [].concat(Module.postRun || [], () => {
      state.started = true;
      if (typeof Module._paperdoll_web_page_ready === 'function') Module._paperdoll_web_page_ready();
      reportScreen();
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wirePage);
  else wirePage();

  return { state, callApp, objectRect, condition, fileReplaced, share, openFile, textInput, fullscreen, safeArea, showMessage, dataFolder, chooseLocale };
})();
if (typeof Module !== 'undefined') Module.paperdollPage = PaperdollPage;
