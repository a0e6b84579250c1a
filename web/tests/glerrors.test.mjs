// The browser's GL errors: WebGL keeps each until it is read, and the game reads the flag about
// once a second, so an error made in any frame is said on the console once, with its code.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openGame, waitFor } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

// Calls WebGL refuses, made on the game's own context between two of its frames.
const cases = [
  { what: 'an unknown capability', calls: ['enable'], codes: [1280] },
  { what: 'an unknown capability and an attribute out of range', calls: ['enable', 'attrib'],
    codes: [1280, 1281] },
];

function makeErrors(calls) {
  const gl = document.getElementById('canvas').getContext('webgl2');
  for (const call of calls) {
    if (call === 'enable') gl.enable(0xffff);
    else gl.vertexAttrib1f(gl.getParameter(gl.MAX_VERTEX_ATTRIBS), 0);
  }
}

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

describe('GL errors in the browser', { timeout: 180000 }, () => {
  let game;

  it('says none while the title runs', async () => {
    game = await openGame(session.browser, session.site.url);
    await framesPass(game.page, 120);
    assert.deepEqual(errorLines(game.messages), []);
  });

  for (const { what, calls, codes } of cases) {
    it(`says each error of ${what} once, with its code`, async () => {
      assert.ok(game, 'the game did not start');
      const { page, messages } = game;
      const before = errorLines(messages).length;
      await page.evaluate(makeErrors, calls);
      const said = await waitFor(
        () => errorLines(messages).slice(before),
        (lines) => lines.length >= codes.length,
        10000,
      );
      // Two reads' worth of frames more: the flag was cleared by the read that told it.
      await framesPass(page, 120);
      const lines = errorLines(messages).slice(before);
      assert.equal(lines.length, codes.length, `not each error once:\n${lines.join('\n')}`);
      assert.deepEqual(
        said.map((line) => Number(/GL CODE: (\d+)/.exec(line)?.[1])).sort(),
        codes,
        said.join('\n'),
      );
      for (const line of lines) assert.match(line, /a call of frames \d+ to \d+ in the browser/);
    });
  }
});
