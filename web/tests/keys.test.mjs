// The keys the game takes for itself do not also reach the browser: F11 and Alt+Enter switch the
// game's fullscreen, never the browser's own as well.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { openGame } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

it('keeps F11 and Alt+Enter from the browser, and only those', { timeout: 120000 }, async () => {
  const { page } = await openGame(session.browser, session.site.url);
  // Seen after every listener of the page: whether one of them kept the key from the browser.
  await page.evaluate(() => {
    window.vantrelKeys = [];
    window.addEventListener('keydown', (event) => {
      window.vantrelKeys.push({ key: event.key, kept: event.defaultPrevented });
    });
  });
  const cases = [
    { keys: ['F11'], kept: true },
    { keys: ['Alt', 'Enter'], kept: true },
    { keys: ['Enter'], kept: false },
    { keys: ['KeyA'], kept: false },
  ];
  for (const { keys } of cases) {
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
  }
  const seen = await page.evaluate(() => window.vantrelKeys.filter((k) => k.key !== 'Alt'));
  assert.deepEqual(
    seen.map((k) => k.kept),
    cases.map((c) => c.kept),
    JSON.stringify(seen),
  );
});
