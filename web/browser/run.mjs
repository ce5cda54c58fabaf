// The browser suite: every flow a person goes through in the page, in Debian's headless chromium.
//
//   node web/browser/run.mjs [--build build/web] [--only REGEX] [--shots DIR]
//
// Runs the page shell's tests when the build has the probe page, and the app's flows when it has
// the app's page and PAPERDOLL_BROWSER_APP=1 is set (they have not yet run against a page whose
// app reaches the dress screen, so they are asked for, not run by default); exits 77 (CTest's
// "skipped") when there is nothing to run.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { runTests, serve } from './harness.mjs';
import { shellTests } from './shell-tests.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const buildDir = path.resolve(option('--build', path.join(here, '..', '..', 'build', 'web')));
const only = option('--only', null);
const shots = option('--shots', null);

const tests = [];
const server = await serve(buildDir);
try {
  if (fs.existsSync(path.join(buildDir, 'shell-probe', 'index.html'))) tests.push(...shellTests(server));
  const appPage = path.join(buildDir, 'index.html');
  if (process.env.PAPERDOLL_BROWSER_APP === '1' && fs.existsSync(appPage)) {
    const { appTests } = await import('./app-tests.mjs');
    tests.push(...appTests(server, { shots }));
  }
  if (!tests.length) {
    console.log(`no web build in ${buildDir}: nothing to test (cmake --preset web && cmake --build --preset web)`);
    process.exitCode = 77;
  } else {
    const { ran, failed } = await runTests(tests, only ? new RegExp(only) : null);
    console.log(failed ? `${failed} of ${ran} failed` : `all ${ran} passed`);
    process.exitCode = failed ? 1 : 0;
  }
} finally {
  server.close();
}
