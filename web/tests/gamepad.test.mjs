// A whole game with a pad alone: the page's navigator.getGamepads is replaced by a pad the test
// moves, plugged in after the game has loaded, in the browser's standard mapping. Beside it sit
// two broken pads, one with too many axes and buttons and one with too few: they change nothing.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  gameOverShown,
  heartCount,
  rowInk,
  sameRow,
  tableShown,
  titleShown,
} from '../harness/screens.mjs';
import { faults, openGame, screenshot, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// Standard mapping.
const A = 0, B = 1, X = 2, start = 9, up = 12, down = 13;

function fakePads() {
  const standardPad = () => ({
    id: 'Test pad (STANDARD GAMEPAD)',
    index: 0,
    connected: true,
    mapping: 'standard',
    timestamp: performance.now(),
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  });
  // Too many axes and buttons, all held, to overrun what html5.h copies them into.
  const tooLarge = {
    id: 'Broken pad',
    index: 1,
    connected: true,
    mapping: 'standard',
    timestamp: 0,
    axes: new Array(300).fill(NaN),
    buttons: Array.from({ length: 100 }, () => ({ pressed: true, touched: true })),
  };
  // One axis that is not a number and one button with no value: nothing held.
  const tooSmall = {
    id: 'Short pad',
    index: 2,
    connected: true,
    mapping: 'standard',
    timestamp: 0,
    axes: [NaN],
    buttons: [{ pressed: false, touched: false, value: NaN }],
  };
  let pads = [null, null, null, null];
  navigator.getGamepads = () => pads;
  window.testPad = {
    plugIn() {
      const pad = standardPad();
      pads = [pad, tooLarge, tooSmall, null];
      for (const gamepad of pads.slice(0, 3)) {
        const event = new Event('gamepadconnected');
        event.gamepad = gamepad;
        window.dispatchEvent(event);
      }
    },
    button(index, pressed) {
      const pad = pads[0];
      pad.buttons[index] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
      pad.timestamp = performance.now();
    },
    axis(index, value) {
      pads[0].axes[index] = value;
      pads[0].timestamp = performance.now();
    },
  };
}

// The game draws in the page's animation frames: after two more, it has run at least one whole
// frame with what the pad says now.
const afterFrames = (page, count = 2) =>
  page.evaluate(
    (n) =>
      new Promise((resolve) => {
        const step = () => (n-- > 0 ? requestAnimationFrame(step) : resolve());
        step();
      }),
    count,
  );

async function press(page, button) {
  await page.evaluate((b) => window.testPad.button(b, true), button);
  await afterFrames(page);
  await page.evaluate((b) => window.testPad.button(b, false), button);
  await afterFrames(page);
}

async function hold(page, set, release, ms) {
  await page.evaluate(set);
  await sleep(ms);
  await page.evaluate(release);
}

const isMarkGreen = ([r, g, b]) => g > 150 && r < 150 && b < 150;
// The green brackets either side of the chosen title button.
const markedAt = (s, x, y) => s.count([x, y], [0.3, 0.5], isMarkGreen) > 5;

// Each life a turn with the stick and a push with A, as a player would, until the ship's drift
// takes it into a wall. Returns the last screenshot and the heart counts seen.
async function flyIntoTheWalls(page) {
  const lives = [];
  const changed = (s) => gameOverShown(s) || heartCount(s) !== lives.at(-1);
  let shot = await waitForScreen(page, 'pad-4-game-over', changed);
  while (changed(shot) && !gameOverShown(shot)) {
    lives.push(heartCount(shot));
    await hold(page, () => window.testPad.axis(0, -0.9), () => window.testPad.axis(0, 0.1), 150);
    await hold(page, () => window.testPad.button(0, true), () => window.testPad.button(0, false), 100);
    shot = await waitForScreen(page, 'pad-4-game-over', changed, 60000);
  }
  return { over: shot, lives: lives.filter((n) => n > 0) };
}

describe('the browser build with a gamepad alone', { timeout: 300000 }, () => {
  const session = browserSession();

  it('starts, flies, loses, takes a name and shows the table, with a pad plugged in late', async () => {
    const { page, messages } = await openGame(session.browser, session.site.url, {
      scripts: [fakePads],
    });
    await waitForScreen(page, 'pad-1-title', titleShown);
    await page.evaluate(() => window.testPad.plugIn());

    await press(page, down);
    const chose = await waitForScreen(page, 'pad-2-chosen', (s) => markedAt(s, 3.5, -1));
    assert.ok(markedAt(chose, 3.5, -1), 'D-pad down did not mark the HIGH SCORES button');
    await press(page, up);
    const back = await waitForScreen(page, 'pad-2-chosen', (s) => markedAt(s, 2.5, 0));
    assert.ok(markedAt(back, 2.5, 0) && !markedAt(back, 3.5, -1), 'D-pad up did not mark START');
    await press(page, A);
    const play = await waitForScreen(page, 'pad-3-play', (s) => heartCount(s) === 3);
    assert.equal(heartCount(play), 3, 'no three hearts after A on START');

    // Start pauses: the picture stands still until Start again.
    await press(page, start);
    const paused = await screenshot(page);
    await afterFrames(page, 10);
    const later = await screenshot(page);
    assert.ok(paused.rgb.every((v, i) => v === later.rgb[i]), 'Start did not pause the game');
    await press(page, start);

    const { over, lives } = await flyIntoTheWalls(page);
    assert.ok(gameOverShown(over), `no game-over table: ${await page.title()}`);
    assert.deepEqual(lives, [3, 2, 1], 'not a life lost at each of three wall hits');

    // The last push may have come after the last wall and moved the cursor: B twice takes it
    // back to the first letter. Then B, A, Z: up twice, on with A, up, on with A, down, back
    // with B and on with A, then Start.
    for (const button of [B, B, up, up, A, up, A, down, B, A, start]) await press(page, button);

    const title = await waitForScreen(page, 'pad-5-title', titleShown);
    assert.ok(titleShown(title), 'Start did not submit the name');
    await press(page, down);
    await press(page, A);
    const table = await waitForScreen(page, 'pad-6-table', tableShown);
    assert.ok(tableShown(table), 'A on HIGH SCORES did not open the table');
    assert.ok(!sameRow(rowInk(table, 2.5), rowInk(table, 1.4)), 'no new row on top of the table');
    await press(page, X);
    const left = await waitForScreen(page, 'pad-7-title', titleShown);
    assert.ok(titleShown(left), 'a button did not leave the table');

    assert.deepEqual(faults(messages), []);
  });
});
