// The page's sound after the browser suspends it (as browsers do to pages in the background):
// the next click or key brings it back, however many times it happens.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { titleShown } from '../harness/screens.mjs';
import { clickAt, openGame, screenshot, waitFor } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// Runs in the page before its scripts: keeps every audio context the page makes.
function keepAudioContexts() {
  window.vantrelContexts = [];
  const Made = window.AudioContext;
  window.AudioContext = class extends Made {
    constructor(...args) {
      super(...args);
      window.vantrelContexts.push(this);
    }
  };
}

const session = browserSession();

const soundState = (page) =>
  page.evaluate(() => window.vantrelContexts.map((context) => context.state).join(','));

it('resumes suspended sound at every click or key', { timeout: 180000 }, async () => {
  const { page } = await openGame(session.browser, session.site.url, {
    beforeLoad: (page) => page.evaluateOnNewDocument(keepAudioContexts),
  });
  const title = await screenshot(page);
  assert.ok(titleShown(title), 'no title screen');
  // A click away from the title's buttons, and the keys that do nothing there.
  const gestures = {
    click: () => clickAt(page, title, -8, 3),
    key: () => page.keyboard.press('Shift'),
  };
  await gestures.click();
  assert.equal(await waitFor(() => soundState(page), (s) => s === 'running'), 'running');

  for (const gesture of ['click', 'key', 'click', 'key']) {
    await page.evaluate(() => Promise.all(window.vantrelContexts.map((c) => c.suspend())));
    assert.equal(await soundState(page), 'suspended');
    await gestures[gesture]();
    const state = await waitFor(() => soundState(page), (s) => s === 'running', 10000);
    assert.equal(state, 'running', `a ${gesture} left the sound suspended`);
  }
});
