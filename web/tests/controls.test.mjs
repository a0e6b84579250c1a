// The keys and page events a player meets on the web as on the desktop: F11 switches the
// browser's fullscreen on and off, and a page hidden behind another tab pauses the game in play
// until P.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { heartCount, titleShown } from '../harness/screens.mjs';
import { clickAt, openGame, screenshot, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

const fullscreenCanvas = (page) =>
  page.evaluate(() => document.fullscreenElement === document.getElementById('canvas'));

// Whether two pictures differ anywhere: the ship falls under the game's pull while it plays.
function differ(a, b) {
  return a.rgb.some((value, i) => value !== b.rgb[i]);
}

// Waits until the page has shown `count` more display frames, in each of which the game runs one.
async function framesPass(page, count) {
  await page.evaluate(
    (wanted) =>
      new Promise((resolve, reject) => {
        let seen = 0;
        const giveUp = setTimeout(() => reject(new Error(`only ${seen} frames in 10 s`)), 10000);
        const frame = () => {
          if (++seen < wanted) return requestAnimationFrame(frame);
          clearTimeout(giveUp);
          resolve();
        };
        requestAnimationFrame(frame);
      }),
    count,
  );
}

it('switches the browser fullscreen on and off with F11', { timeout: 120000 }, async () => {
  const { page } = await openGame(session.browser, session.site.url);
  await waitForScreen(page, 'controls-title', titleShown);
  await page.evaluate(() => {
    document.addEventListener('fullscreenchange', () => (window.switchedAt = performance.now()), {
      once: true,
    });
  });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 });
  assert.ok(await fullscreenCanvas(page), 'F11 did not make the canvas fullscreen');
  // A press while the last switch may still be under way is ignored for up to a second of the
  // game's clock, the page's; headless Chromium's screen is not the size it gives a fullscreen
  // canvas, so the switch counts as under way until that second has passed.
  await page.waitForFunction(() => performance.now() - window.switchedAt > 1000, {
    timeout: 10000,
  });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
  assert.ok(titleShown(await waitForScreen(page, 'controls-windowed', titleShown)));
});

it('pauses the game when its page is hidden, until P', { timeout: 120000 }, async () => {
  const { page } = await openGame(session.browser, session.site.url);
  const title = await waitForScreen(page, 'controls-start', titleShown);
  await clickAt(page, title, 0, 0);
  await waitForScreen(page, 'controls-play', (s) => heartCount(s) === 3);

  const other = await session.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 10000 });
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { timeout: 10000 });
  await other.close();

  const held = await screenshot(page);
  // Falling under the pull, the ship moves in every frame of play.
  await framesPass(page, 30);
  const stillHeld = await screenshot(page);
  assert.equal(heartCount(stillHeld), 3, 'a life was lost while the page was hidden');
  assert.ok(!differ(held, stillHeld), 'the game went on after its page was hidden');

  await page.keyboard.press('KeyP');
  const resumed = await waitForScreen(page, 'controls-resumed', (s) => differ(stillHeld, s), 10000);
  assert.ok(differ(stillHeld, resumed), 'P did not resume the game');
});
