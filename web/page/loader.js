// Starts the app in the page: its command line from the page's address, then the locale's fonts,
// the built-in resources and the program. Everything is fetched from the folder this page is in.
//
//   ?content=URL   the content root (default: content-root/ beside this page)
//   ?locale=en|ja  the locale (default: the browser's languages)
//   ?frame-log=1   the app logs every frame's phases as the desktop's --frame-log does;
//                  paperdollFrameLog() returns that table so far
(function () {
  'use strict';
  const query = new URLSearchParams(location.search);
  const here = new URL('.', location.href);
  const wanted = query.get('locale') ||
    ((navigator.languages || [navigator.language]).find((l) => /^(en|ja)\b/i.test(l)) || 'en');
  const locale = wanted.toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const contentRoot = query.get('content') || new URL('content-root', here).href;
  const canvas = document.getElementById('canvas');
  const frameLog = query.get('frame-log') ? ['--frame-log', '/frame-log.tsv'] : [];
  window.paperdollFrameLog = () => (frameLog.length && typeof FS !== 'undefined'
    ? FS.readFile('/frame-log.tsv', { encoding: 'utf8' }) : '');

  window.Module = {
    canvas: canvas,
    // The page shell's options (web/shell/shell.js); tests set them before the page loads.
    paperdoll: window.paperdollOptions || {},
    arguments: ['--content-root', contentRoot, '--locale', locale, ...frameLog],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    locateFile: (name) => new URL(name, here).href,
    // The page carries one Japanese face: bold Japanese text is drawn with it too, rather than
    // with nothing (the text layer asks for the bold collection by its own name).
    preRun: [() => {
      if (locale === 'ja') FS.symlink('/fonts/NotoSansCJK-Regular.ttc', '/fonts/NotoSansCJK-Bold.ttc');
    }],
    // Frames the app presented so far; the first one is the title.
    framesPresented: 0,
    onFramePresented: function () {
      if (this.framesPresented++ === 0) {
        performance.mark('paperdoll-first-frame');
        document.getElementById('starting')?.remove();
        console.log('page: first frame after ' + Math.round(performance.now()) + ' ms');
      }
    },
  };

  // Scripts run in order: each font and resource package registers what it adds to the file
  // system before the program starts. They download side by side; only the fonts this locale
  // needs are fetched. The wasm is asked for at once too, not after its loader has run.
  const preload = document.createElement('link');
  preload.rel = 'preload';
  preload.as = 'fetch';
  preload.crossOrigin = 'anonymous';
  preload.href = new URL('paperdoll.wasm', here).href;
  document.head.appendChild(preload);
  const fonts = locale === 'ja' ? ['fonts-common.js', 'fonts-ja.js'] : ['fonts-common.js'];
  for (const name of [...fonts, 'resources.js', 'paperdoll.js']) {
    const script = document.createElement('script');
    script.src = new URL(name, here).href;
    script.async = false;
    script.onerror = () => console.warn('page: ' + name + ' is missing');
    document.body.appendChild(script);
  }
})();
