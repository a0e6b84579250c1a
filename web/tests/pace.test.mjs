// The game's pace in the browser does not follow the animation frames' rate: with the page's
// requestAnimationFrame firing at 30 and at 120 Hz, the first life is lost at the same time
// after START.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { heartCount, titleShown } from '../harness/screens.mjs';
import { clickAt, openGame, screenshot, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// In the page, before its own scripts: animation frames at `hz` whatever the display, counted;
// and the clock's seconds, which seed the mazes, held still so both runs fly the same maze.
function framesAt(hz) {
  const period = 1000 / hz;
  const still = 1700000000000;
  Date.now = () => still;
  let due = performance.now();
  window.animationFrames = 0;
  window.requestAnimationFrame = (callback) => {
    const now = performance.now();
    due = Math.max(due + period, now);
    return setTimeout(() => {
      window.animationFrames++;
      callback(performance.now());
    }, due - now);
  };
}

// Seconds from START to the first picture with a life lost, and the frames' rate meanwhile.
async function firstLifeLost(browser, url, hz) {
  // The page's set-up scripts are called without arguments: this one carries its rate.
  const atThisRate = { toString: () => `() => (${framesAt})(${hz})` };
  const { page } = await openGame(browser, url, { scripts: [atThisRate] });
  const title = await waitForScreen(page, `pace-${hz}-title`, titleShown);
  assert.ok(titleShown(title), 'no title screen');
  await clickAt(page, title, 0, 0);
  // The button acts when it is let go of, at the end of the click.
  const clicked = performance.now();
  const framesBefore = await page.evaluate(() => window.animationFrames);
  let lastWithThree = 0;
  let firstWithFewer = -1;
  let playing = false;
  while (firstWithFewer < 0 && performance.now() - clicked < 30000) {
    const begun = (performance.now() - clicked) / 1000;
    const hearts = heartCount(await screenshot(page));
    playing ||= hearts === 3;
    if (hearts === 3) lastWithThree = begun;
    if (playing && hearts < 3) firstWithFewer = (performance.now() - clicked) / 1000;
  }
  const frames = (await page.evaluate(() => window.animationFrames)) - framesBefore;
  const rate = frames / ((performance.now() - clicked) / 1000);
  await page.close();
  return { lastWithThree, firstWithFewer, rate };
}

describe('the pace in the browser', { timeout: 200000 }, () => {
  const session = browserSession();

  it('loses the first life at the same time with frames at 30 and at 120 Hz', async () => {
    const slow = await firstLifeLost(session.browser, session.site.url, 30);
    const fast = await firstLifeLost(session.browser, session.site.url, 120);
    const said = JSON.stringify({ slow, fast });
    for (const run of [slow, fast]) {
      assert.ok(run.firstWithFewer > 0, `no life lost: ${said}`);
      assert.ok(run.firstWithFewer - run.lastWithThree < 0.8, `screenshots too slow: ${said}`);
    }
    // Otherwise the two runs would show nothing of the frames' rate.
    assert.ok(slow.rate >= 20 && fast.rate > 1.8 * slow.rate, `frames not at two rates: ${said}`);
    const middle = (run) => (run.lastWithThree + run.firstWithFewer) / 2;
    assert.ok(Math.abs(middle(slow) - middle(fast)) < 0.6, `not the same pace: ${said}`);
  });
});
