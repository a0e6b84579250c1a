// The page as a careful static host serves it, with the headers the README gives: a Content
// Security Policy that lets in only the site's own files and the compiling of its WebAssembly,
// and no sniffing of types. The page starts, plays, brings in its sounds and registers its
// service worker with nothing refused.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { heartCount, titleShown } from '../harness/screens.mjs';
import { browserSession } from './browser.mjs';
import {
  clickAt,
  faults,
  openGame,
  waitFor,
  waitForScreen,
} from '../harness/session.mjs';

const hostHeaders = {
  'Content-Security-Policy':
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; " +
    "base-uri 'none'; frame-ancestors 'none'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

// Runs first in the page: each refusal of the policy becomes an error on the console, and the
// sounds' script, once it has run, says so.
function watchThePolicy() {
  document.addEventListener('securitypolicyviolation', (event) =>
    console.error(`refused by the policy: ${event.violatedDirective} ${event.blockedURI}`),
  );
  document.addEventListener(
    'load',
    (event) => {
      // After the element's own handler, which hands the sounds to the game.
      if (event.target.src?.endsWith('/vantrel-sounds.js'))
        setTimeout(() => (window.vantrelSoundsIn = true));
    },
    true,
  );
}

describe("the page under a strict host's headers", { timeout: 300000 }, () => {
  const session = browserSession({ headers: hostHeaders });

  it('starts, plays and is refused nothing', async () => {
    const { page, messages } = await openGame(session.browser, session.site.url, {
      scripts: [watchThePolicy],
    });
    const title = await waitForScreen(page, 'policy-title', titleShown);
    assert.ok(titleShown(title), 'no title screen');
    await clickAt(page, title, 0, 0);
    const play = await waitForScreen(page, 'policy-play', (s) => heartCount(s) === 3);
    assert.equal(heartCount(play), 3, 'no three hearts after a click on START');
    const settled = () =>
      page.evaluate(async () => ({
        sounds: window.vantrelSoundsIn === true,
        worker: Boolean((await navigator.serviceWorker.getRegistration())?.active),
      }));
    const state = await waitFor(settled, (s) => s.sounds && s.worker, 60000);
    assert.deepEqual(state, { sounds: true, worker: true }, 'the sounds or the worker are missing');
    assert.deepEqual(faults(messages), []);
    await page.close();
  });
});
