// The browser's GL errors: WebGL keeps an error until it is read, and the game reads the flag
// about once a second, so an error made in any frame is said on the console, with its code.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openGame, waitFor } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

// An unknown capability enabled on the game's own context, at the start of each of `frames` page
// frames in a row: WebGL refuses it with INVALID_ENUM.
const makeErrors = (page, frames) =>
  page.evaluate(
    (frames) =>
      new Promise((resolve) => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        const next = () => {
          gl.enable(0xffff);
          if (--frames > 0) requestAnimationFrame(next);
          else resolve();
        };
        requestAnimationFrame(next);
      }),
    frames,
  );

// Resolves once the page has run this many more animation frames.
const framesPass = (page, count) =>
  page.evaluate(
    (count) =>
      new Promise((resolve) => {
        let left = count;
        const next = () => (--left > 0 ? requestAnimationFrame(next) : resolve());
        requestAnimationFrame(next);
      }),
    count,
  );

const errorLines = (messages) =>
  messages.filter((m) => m.text.includes('[OpenGL error]')).map((m) => m.text);

// The flag is read every 60 frames: an error of one frame is said once, one made in each of 120
// frames once for each read that finds it, two or three times and not 120.
const cases = [
  { what: 'one frame', frames: 1, fewest: 1, most: 1 },
  { what: 'each of 120 frames', frames: 120, fewest: 2, most: 3 },
];

describe('GL errors in the browser', { timeout: 180000 }, () => {
  let game;

  it('says none while the title runs', async () => {
    game = await openGame(session.browser, session.site.url);
    await framesPass(game.page, 120);
    assert.deepEqual(errorLines(game.messages), []);
  });

  for (const { what, frames, fewest, most } of cases) {
    it(`says an error made in ${what} with its code, about once a second`, async () => {
      assert.ok(game, 'the game did not start');
      const { page, messages } = game;
      const before = errorLines(messages).length;
      await makeErrors(page, frames);
      await waitFor(
        () => errorLines(messages).slice(before),
        (lines) => lines.length >= fewest,
        10000,
      );
      // Two reads' worth of frames more: each read clears the flag it told.
      await framesPass(page, 120);
      const lines = errorLines(messages).slice(before);
      const told = `${lines.length} lines:\n${lines.join('\n')}`;
      assert.ok(lines.length >= fewest && lines.length <= most, told);
      for (const line of lines)
        assert.match(line, /a call of frames \d+ to \d+ in the browser {3}GL CODE: 1280$/);
    });
  }
});
