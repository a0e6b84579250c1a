// The picture fills the page as far as its 16:9 goes and follows it when the window changes
// size.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { titleShown } from '../harness/screens.mjs';
import { openGame, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

// The canvas's drawing buffer against the window: a buffer left at the old size would be
// stretched by the page's style and still show the title in the right places.
const canvasAndWindow = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { canvas: [canvas.width, canvas.height], window: [innerWidth, innerHeight] };
  });

// Narrower, wider and larger than the start: a viewport left at the old size would put the
// buttons off their places in each.
const sizes = [
  [800, 600],
  [1600, 600],
  [1500, 1000],
];

it('draws the title at each new size of the window', { timeout: 180000 }, async () => {
  const { page } = await openGame(session.browser, session.site.url);
  const first = await waitForScreen(page, 'resize-1280x720', titleShown);
  assert.ok(titleShown(first), 'no title screen at 1280x720');
  for (const [width, height] of sizes) {
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    // The largest 16:9 picture the window holds, with bands beside or above and below it.
    const fitted = [Math.min(width, (height * 16) / 9), Math.min(height, (width * 9) / 16)];
    const fits = (shot) => [shot.width, shot.height].every((n, i) => Math.abs(n - fitted[i]) <= 1);
    // The game sizes the canvas at its next frame: until then a shot is of the old buffer,
    // stretched, and may show the title in place all the same.
    const shot = await waitForScreen(
      page,
      `resize-${width}x${height}`,
      (shot) => titleShown(shot) && fits(shot),
    );
    assert.ok(titleShown(shot), `the title's buttons are out of place at ${width}x${height}`);
    const { canvas, window } = await canvasAndWindow(page);
    assert.deepEqual(window, [width, height]);
    assert.ok(
      canvas.every((n, i) => Math.abs(n - fitted[i]) <= 1),
      `a ${canvas.join(' x ')} canvas in a ${width} x ${height} window`,
    );
    assert.ok(
      [shot.width, shot.height].every((n, i) => Math.abs(n - canvas[i]) <= 1),
      'the picture is not the canvas',
    );
  }
});
