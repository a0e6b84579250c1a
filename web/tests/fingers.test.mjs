// The on-screen controls under touches only Chromium's own input (CDP) sends: several fingers in
// one event, pinches, and touches no phone should send; and the page kept still under swipes,
// double taps and a pinch.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { soundSeconds } from '../harness/game.mjs';
import {
  allShown,
  controlsOf,
  controlStates,
  isShipColour,
  isWhite,
  openPhone,
  phones,
  tapAt,
} from '../harness/phone.mjs';
import { heartCount, titleShown } from '../harness/screens.mjs';
import { faults, screenshot, waitForScreen } from '../harness/session.mjs';
import { assertPageStill, browserSession } from './browser.mjs';

const thrustSound = soundSeconds('thrust.wav');

// What scrolls or zooms a web page: a swipe, a double tap and a pinch, on the picture and on a
// band beside it.
async function tryToMoveThePage(page, shot) {
  const { x, y, width, height } = shot.clip;
  const band = y > 20 ? [x + width / 2, y / 2] : [x / 2, y + height / 2];
  const cdp = await page.createCDPSession();
  for (const [px, py] of [shot.toPage(-6, 3), band]) {
    const finger = await page.touchscreen.touchStart(px, py);
    for (let step = 1; step <= 5; step++) await finger.move(px, py - step * 30);
    await finger.end();
    await page.touchscreen.tap(px, py);
    await page.touchscreen.tap(px, py);
    const pinch = (d) => [
      { id: 1, at: [px, py - d] },
      { id: 2, at: [px, py + d] },
    ];
    await touchEvent(cdp, 'touchStart', pinch(10));
    for (let d = 20; d <= 60; d += 10) await touchEvent(cdp, 'touchMove', pinch(d));
    await touchEvent(cdp, 'touchEnd', []);
  }
  await cdp.detach();
}

// Touches straight through Chrome's input (CDP), several fingers in one event: each point is
// { id, at: [x, y] } in the page's CSS pixels, all the fingers on the screen after the event.
async function touchEvent(cdp, type, fingers) {
  const touchPoints = fingers.map(({ id, at: [x, y] }) => ({
    id,
    x: Math.round(x),
    y: Math.round(y),
    radiusX: 4,
    radiusY: 4,
    force: 1,
  }));
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}

// The ship in the middle of the picture, pixel by pixel: whether each is the ship's colour.
function shipMask(s) {
  const [x0, y0] = s.toPixel(-1.5, 1.5);
  const [x1, y1] = s.toPixel(1.5, -1.5);
  const mask = [];
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) mask.push(isShipColour(s.at(x, y)));
  return mask;
}

// How much of the ship's outline two masks do not share: near 0 for the same heading.
function turnedBy(a, b) {
  let either = 0;
  let one = 0;
  a.forEach((v, i) => {
    if (v || b[i]) either++;
    if (v !== b[i]) one++;
  });
  return either ? one / either : 0;
}

// Synthetic touch events from a script, as no real screen sends them: the game must take them
// without harm. Each entry of `touches` is [identifier, x, y] in the page's CSS pixels.
const sendTouches = (page, type, touches, changed = touches) =>
  page.evaluate(
    (type, touches, changed) => {
      const canvas = document.getElementById('canvas');
      const make = ([identifier, clientX, clientY]) =>
        new Touch({ identifier, target: canvas, clientX, clientY, pageX: clientX, pageY: clientY });
      canvas.dispatchEvent(
        new TouchEvent(type, {
          touches: touches.map(make),
          targetTouches: touches.map(make),
          changedTouches: changed.map(make),
          bubbles: true,
          cancelable: true,
        }),
      );
    },
    type,
    touches,
    changed,
  );

async function startPlaying(session) {
  const game = await openPhone(session, phones.landscape);
  const title = await waitForScreen(game.page, 'touch-fingers-title', titleShown);
  await tapAt(game.page, title, 0, 0);
  game.shot = await waitForScreen(
    game.page,
    'touch-fingers-play',
    (s) => heartCount(s) === 3 && allShown(s),
  );
  assert.ok(allShown(game.shot), 'no controls on the play screen after a tap on START');
  return game;
}

describe('the on-screen controls', { timeout: 300000 }, () => {
  const session = browserSession();

  it('keep the page still under swipes, double taps and a pinch', async () => {
    const { page, messages } = await openPhone(session, phones.portrait);
    const title = await waitForScreen(page, 'touch-still-title', titleShown);
    assert.ok(titleShown(title), 'no title screen');
    await tryToMoveThePage(page, title);
    assert.ok(titleShown(await screenshot(page)), 'swipes, taps and a pinch left the title');
    await assertPageStill(page);
    assert.deepEqual(faults(messages), []);
    await page.close();
  });

  it('turn and thrust with two fingers at once, and let go of a finger that slides off', async () => {
    const { page, messages, shot } = await startPlaying(session);
    const controls = controlsOf(shot);
    const upright = shipMask(shot);
    const cdp = await page.createCDPSession();
    const left = { id: 1, at: controls.turnLeft };
    const push = { id: 2, at: controls.thrust };
    await touchEvent(cdp, 'touchStart', [left]);
    await touchEvent(cdp, 'touchStart', [left, push]);
    const both = (s) => {
      const states = controlStates(s);
      return states.turnLeft === 'held' && states.thrust === 'held';
    };
    const turning = await waitForScreen(
      page,
      'touch-fingers-both',
      (s) => both(s) && turnedBy(upright, shipMask(s)) > 0.3,
    );
    assert.ok(both(turning), 'turn left and thrust are not both held');
    assert.ok(turnedBy(upright, shipMask(turning)) > 0.3, 'the ship did not turn');
    await page.waitForFunction(
      (s) => window.vantrelSounds.some((n) => Math.abs(n.seconds - s) < 0.01),
      { timeout: 30000, polling: 100 },
      thrustSound,
    );

    // The turning finger slides into the middle of the picture: only thrust stays held.
    const middle = shot.toPage(0, 2);
    await touchEvent(cdp, 'touchMove', [{ ...left, at: middle }, push]);
    const slid = await waitForScreen(page, 'touch-fingers-slid', (s) => {
      const states = controlStates(s);
      return states.turnLeft === 'shown' && states.thrust === 'held';
    });
    assert.equal(controlStates(slid).turnLeft, 'shown', 'turn left held after its finger left');
    assert.equal(controlStates(slid).thrust, 'held', 'thrust let go with the other finger');
    await touchEvent(cdp, 'touchEnd', []);
    const lifted = await waitForScreen(page, 'touch-fingers-lifted', allShown);
    assert.ok(allShown(lifted), 'a control is still held after every finger lifted');

    // The pause sign pauses, and again resumes.
    const paused = (s) => s.count([0, 0], [6, 1], isWhite) > 100;
    await page.touchscreen.tap(...controls.pause);
    assert.ok(paused(await waitForScreen(page, 'touch-paused', paused)), 'no pause on a tap');
    await page.touchscreen.tap(...controls.pause);
    const resumed = await waitForScreen(page, 'touch-resumed', (s) => !paused(s));
    assert.ok(!paused(resumed), 'no play again on a second tap');
    assert.deepEqual(faults(messages), []);
    await page.close();
  });

  it('step aside for the keys and come back with a touch', async () => {
    const { page, messages, shot } = await startPlaying(session);
    await page.keyboard.press('ArrowDown');
    // Still in play: the game-over screen shows no controls either.
    const none = (s) =>
      heartCount(s) > 0 && Object.values(controlStates(s)).every((v) => v === 'none');
    const aside = await waitForScreen(page, 'touch-aside', none);
    assert.ok(none(aside), `after a key, in play: ${JSON.stringify(controlStates(aside))}`);
    await page.touchscreen.tap(...shot.toPage(0, 2));
    assert.ok(allShown(await waitForScreen(page, 'touch-back', allShown)), 'no controls again');
    assert.deepEqual(faults(messages), []);
    await page.close();
  });

  it('take unknown, lost and hundreds of touches without harm', async () => {
    const { page, messages, shot } = await startPlaying(session);
    const controls = controlsOf(shot);
    // An end for a finger never seen, then one for a finger in its own event.
    await sendTouches(page, 'touchend', [], [[9999, 10, 10]]);
    await sendTouches(page, 'touchcancel', [], [[-5, -100, 1e9]]);
    // A finger on thrust whose end is lost: the next event lists the fingers without it.
    await sendTouches(page, 'touchstart', [[7, ...controls.thrust]]);
    await sendTouches(page, 'touchstart', [[8, ...shot.toPage(0, 2)]]);
    // Three hundred fingers on the turning controls at once, then all of them lift.
    const many = Array.from({ length: 300 }, (_, i) => [
      100 + i,
      ...(i % 2 ? controls.turnLeft : controls.turnRight),
    ]);
    await sendTouches(page, 'touchstart', many);
    await sendTouches(page, 'touchend', [], many);
    await sendTouches(page, 'touchend', [], [[8, ...shot.toPage(0, 2)]]);

    const settled = await waitForScreen(page, 'touch-bad-settled', allShown);
    assert.deepEqual(controlStates(settled), {
      turnLeft: 'shown',
      turnRight: 'shown',
      thrust: 'shown',
      pause: 'shown',
    });
    // Still running, with nothing held: the ship keeps its heading.
    const before = shipMask(settled);
    const later = await waitForScreen(page, 'touch-bad-later', () => true);
    assert.ok(turnedBy(before, shipMask(later)) < 0.2, 'the ship turns with no finger down');
    assert.deepEqual(faults(messages), []);
    await page.close();
  });
});
