// Screens of several pixels per CSS pixel: the canvas draws a pixel for each screen pixel it
// covers, up to as many as a 1920 x 1080 window has, follows a change of the ratio while the game
// runs, and its buttons take a press where they are drawn.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { heartCount, titleShown } from '../harness/screens.mjs';
import { clickAt, openGame, waitFor, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

const bufferSize = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return [canvas.width, canvas.height];
  });

// Window (CSS pixels), pixels per CSS pixel, and the drawing buffer expected: the canvas's CSS
// size times the ratio, scaled down on both sides where that holds more pixels than 1920 x 1080.
// Applied in turn to one running page, each a change of ratio, with or without a new size.
const screens = [
  { window: [960, 540], ratio: 2, buffer: [1920, 1080] },
  { window: [800, 450], ratio: 2, buffer: [1600, 900] },
  { window: [800, 450], ratio: 3, buffer: [1920, 1080] },
  { window: [1000, 700], ratio: 1.5, buffer: [1500, 844] },
  { window: [1000, 700], ratio: 3, buffer: [1920, 1080] },
  { window: [1000, 700], ratio: 1, buffer: [1000, 563] },
];

describe('a screen of several pixels per CSS pixel', () => {
  const timeout = 240000;
  it('gives the canvas its pixels and follows each change of ratio', { timeout }, async () => {
    const [first] = screens;
    const { page } = await openGame(session.browser, session.site.url, {
      beforeLoad: (p) =>
        p.setViewport({ width: first.window[0], height: first.window[1], deviceScaleFactor: 2 }),
    });
    for (const { window, ratio, buffer } of screens) {
      const name = `${window.join('x')}@${ratio}`;
      await page.setViewport({ width: window[0], height: window[1], deviceScaleFactor: ratio });
      const size = await waitFor(
        () => bufferSize(page),
        (s) => s.every((n, i) => Math.abs(n - buffer[i]) <= 1),
      );
      assert.ok(
        size.every((n, i) => Math.abs(n - buffer[i]) <= 1),
        `a ${size.join(' x ')} buffer at ${name}, not ${buffer.join(' x ')}`,
      );
      assert.ok(size[0] * size[1] <= 1920 * 1080, `more pixels than 1920 x 1080 at ${name}`);
      const shot = await waitForScreen(page, `hidpi-${name}`, titleShown);
      assert.ok(titleShown(shot), `the title's buttons are out of place at ${name}`);
    }
    await page.close();
  });

  // A press away from the button drawn misses it wherever the buffer's pixels are not the page's.
  const presses = [
    { how: 'click', window: [1280, 720], ratio: 2 },
    { how: 'touch', window: [960, 540], ratio: 3 },
  ];
  for (const { how, window, ratio } of presses) {
    const name = `starts the game by a ${how} on START at ${ratio} pixels per CSS pixel`;
    it(name, { timeout }, async () => {
      const viewport = {
        width: window[0],
        height: window[1],
        deviceScaleFactor: ratio,
        hasTouch: how === 'touch',
      };
      const { page } = await openGame(session.browser, session.site.url, {
        beforeLoad: (p) => p.setViewport(viewport),
      });
      const step = `hidpi-${how}-${ratio}`;
      const title = await waitForScreen(page, `${step}-title`, titleShown);
      assert.ok(titleShown(title), 'no title screen');
      if (how === 'click') await clickAt(page, title, 0, 0);
      else await page.touchscreen.tap(...title.toPage(0, 0));
      const play = await waitForScreen(page, `${step}-play`, (s) => heartCount(s) > 0);
      assert.equal(heartCount(play), 3, `the ${how} on START did not start a game`);
      await page.close();
    });
  }
});
