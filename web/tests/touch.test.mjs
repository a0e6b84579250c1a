// The browser build on a phone, played by touch alone: Chromium's touch screen on a phone's
// viewport (device scale 3, mobile), upright and sideways. A whole game from START to the table,
// the name typed as a phone's own keyboard types it (text without key codes), two fingers at
// once on the on-screen controls, and touches no phone should send.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  browserSession,
  faults,
  gameOverShown,
  heartCount,
  openGame,
  rowInk,
  sameRow,
  screenshot,
  soundSeconds,
  tableShown,
  titleShown,
  waitForScreen,
} from './browser.mjs';

const phones = {
  portrait: { width: 412, height: 915 },
  landscape: { width: 915, height: 412 },
};

const titleTrack = soundSeconds('startup.wav');
const thrustSound = soundSeconds('thrust.wav');

// Runs in the page before its scripts. Notes every sound source started (its length, and
// whether its context ran), and every time the page was scrolled or zoomed, looked at on each
// touch event, scroll and change of the visual viewport.
function watchPage() {
  window.vantrelSounds = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.vantrelSounds.push({
      seconds: this.buffer ? this.buffer.duration : 0,
      running: this.context.state === 'running',
    });
    return start.apply(this, args);
  };
  window.vantrelMoved = [];
  const look = (event) => {
    const view = window.visualViewport;
    const moved = {
      event: event.type,
      scroll: [window.scrollX, window.scrollY],
      scale: view ? view.scale : 1,
      offset: view ? [view.offsetLeft, view.offsetTop] : [0, 0],
    };
    if (moved.scroll.some((v) => v !== 0) || moved.scale !== 1 || moved.offset.some((v) => v))
      window.vantrelMoved.push(moved);
  };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'scroll'])
    window.addEventListener(type, look, { capture: true, passive: true });
  // Touches on the picture the page let the browser act on (scroll, zoom, make up mouse
  // events): seen after the game's own listeners.
  window.vantrelLetThrough = [];
  for (const type of ['touchstart', 'touchmove', 'touchend'])
    window.addEventListener(type, (event) => {
      if (event.target.id === 'canvas' && !event.defaultPrevented)
        window.vantrelLetThrough.push(type);
    });
  window.visualViewport?.addEventListener('resize', look);
  window.visualViewport?.addEventListener('scroll', look);
}

const soundsPlayed = (page, seconds) =>
  page.evaluate(
    (s) => window.vantrelSounds.filter((n) => n.running && Math.abs(n.seconds - s) < 0.01).length,
    seconds,
  );

async function openPhone(session, phone) {
  return openGame(session.browser, session.site.url, {
    beforeLoad: async (page) => {
      await page.setViewport({ ...phone, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
      await page.evaluateOnNewDocument(watchPage);
    },
  });
}

// The on-screen controls as the game lays them out (src/web/touchcontrols.cpp), in the page's
// CSS pixels: their sides follow the picture's height within thumb sizes; turning sits in the
// bottom-left corner, thrust in the bottom-right, pause in the top-left.
function controlsOf(shot) {
  const { x, y, width, height } = shot.clip;
  const side = Math.min(Math.max(0.22 * height, 56), 88);
  const margin = side / 4;
  const row = y + height - margin - side / 2;
  const pauseSide = Math.max(48, 0.75 * side);
  const symbol = 0.45 * pauseSide;
  const pauseCentre = [x + margin + pauseSide / 2, y + margin + pauseSide / 2];
  return {
    turnLeft: [x + margin + side / 2, row],
    turnRight: [x + margin + 1.5 * side, row],
    thrust: [x + width - margin - side / 2, row],
    pause: pauseCentre,
    // The pause sign's two bars, left and right of its centre.
    pauseBars: [-0.3, 0.3].map((k) => [pauseCentre[0] + k * symbol, pauseCentre[1]]),
  };
}

// A page point in guiCamera units of the shot.
function toGui(shot, [px, py]) {
  const { x, y, width, height } = shot.clip;
  return [((px - x) / width) * 20 - 10, 5 - ((py - y) / height) * 10];
}

// The symbols are lit prisms in the ship's colour, white while held.
const isShipColour = ([r, g, b]) => b > r + 15 && b > g + 8 && b > 100;
const isWhite = ([r, g, b]) => r > 215 && g > 215 && b > 215;

// A small box (3 CSS pixels) at a page point where the symbol is solid.
function symbolAt(shot, point, test) {
  const size = [(3 / shot.clip.width) * 20, (3 / shot.clip.height) * 10];
  return shot.share(toGui(shot, point), size, test) > 0.6;
}

function controlStates(shot) {
  const controls = controlsOf(shot);
  const state = (points) =>
    points.every((p) => symbolAt(shot, p, isWhite))
      ? 'held'
      : points.every((p) => symbolAt(shot, p, isShipColour))
        ? 'shown'
        : 'none';
  return {
    turnLeft: state([controls.turnLeft]),
    turnRight: state([controls.turnRight]),
    thrust: state([controls.thrust]),
    pause: state(controls.pauseBars),
  };
}

const allShown = (s) => Object.values(controlStates(s)).every((v) => v === 'shown');

async function tapAt(page, shot, guiX, guiY) {
  const [x, y] = shot.toPage(guiX, guiY);
  await page.touchscreen.tap(x, y);
}

// Holds a finger on a point of the page for a while, then lifts it.
async function hold(page, [x, y], ms) {
  const finger = await page.touchscreen.touchStart(x, y);
  await sleep(ms);
  await finger.end();
}

// Each life a turn and a push on the on-screen controls, then the ship's pull takes it into a
// wall. Returns the last screenshot and the heart counts seen on the way.
async function flyIntoTheWalls(page, step) {
  const lives = [];
  const changed = (s) => gameOverShown(s) || heartCount(s) !== lives.at(-1);
  let shot = await waitForScreen(page, step, changed);
  while (changed(shot) && !gameOverShown(shot)) {
    lives.push(heartCount(shot));
    const controls = controlsOf(shot);
    await hold(page, controls.turnLeft, 150);
    await hold(page, controls.thrust, 100);
    shot = await waitForScreen(page, step, changed, 60000);
  }
  return { over: shot, lives: lives.filter((n) => n > 0) };
}

// Red ink under each of the three glyphs of the new name in the table's top-left row.
function nameInk(s) {
  const isRed = ([r, g, b]) => r > 150 && g < 120 && b < 120;
  return [1, 2, 3].map((k) => s.count([-7.6 + 0.4 * k, 2.5], [0.4, 0.4], isRed) > 10);
}

// The game-over label's "SUBMIT SCORE", in blue, once a name is complete.
const submitShown = (s) =>
  s.count([0, -4], [8, 0.7], ([r, g, b]) => b > 150 && r < 100 && g < 100) > 50;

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

// Where the page was moved or zoomed, and what it let the browser do with touches: a band
// beside the picture is kept still by the page's touch-action, the picture by the game.
const scrollAndZoom = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.body);
    return {
      scroll: [window.scrollX, window.scrollY],
      scale: window.visualViewport.scale,
      moved: window.vantrelMoved,
      letThrough: window.vantrelLetThrough,
      page: [style.touchAction, style.userSelect, style.overscrollBehavior],
    };
  });

// Types the name as a phone's keyboard does, a letter at a time, and watches each letter take
// its place: the name scrolls in from the right, as with the keys.
async function typeName(page, letters, step) {
  const expected = [
    [false, false, true],
    [false, true, true],
    [true, true, true],
  ];
  for (let i = 0; i < letters.length; i++) {
    await page.keyboard.sendCharacter(letters[i]);
    const want = expected[Math.min(i, 2)];
    const shot = await waitForScreen(page, step, (s) => sameInk(nameInk(s), want));
    assert.deepEqual(nameInk(shot), want, `after "${letters.slice(0, i + 1)}"`);
  }
}

const sameInk = (a, b) => a.every((v, i) => v === b[i]);

describe('the browser build on a phone, by touch alone', { timeout: 600000 }, () => {
  const session = browserSession();

  for (const [name, phone] of Object.entries(phones)) {
    it(`plays a whole game ${name}`, async () => {
      const { page, messages } = await openPhone(session, phone);

      const title = await waitForScreen(page, `touch-${name}-1-title`, titleShown);
      assert.ok(titleShown(title), `the title's buttons are out of place ${name}`);
      const { clip } = title;
      assert.ok(
        Math.abs(clip.width / clip.height - 16 / 9) < 0.01,
        `the picture is ${clip.width} x ${clip.height}, not 16:9`,
      );
      assert.ok(
        clip.width === phone.width || clip.height === phone.height,
        'the picture does not fill the screen one way',
      );

      // The first touch of the page, away from the buttons, lets the title track play.
      await tapAt(page, title, -8, 3);
      await page.waitForFunction(
        (s) => window.vantrelSounds.some((n) => n.running && Math.abs(n.seconds - s) < 0.01),
        { timeout: 60000, polling: 100 },
        titleTrack,
      );
      assert.ok(titleShown(await screenshot(page)), 'a tap beside the buttons left the title');

      await tapAt(page, title, 0, 0);
      const play = await waitForScreen(page, `touch-${name}-2-play`, (s) => heartCount(s) === 3);
      assert.equal(heartCount(play), 3, 'no game after a tap on START');
      const controls = await waitForScreen(page, `touch-${name}-3-controls`, allShown);
      assert.deepEqual(controlStates(controls), {
        turnLeft: 'shown',
        turnRight: 'shown',
        thrust: 'shown',
        pause: 'shown',
      });

      const { over, lives } = await flyIntoTheWalls(page, `touch-${name}-4-game-over`);
      assert.ok(gameOverShown(over), `no game-over table: ${await page.title()}`);
      assert.deepEqual(lives, [3, 2, 1], 'not a life lost at each of three wall hits');

      await page.waitForFunction(
        () => document.activeElement === document.getElementById('name-field'),
        { timeout: 10000 },
      );
      const letters = name === 'portrait' ? 'jet' : 'kjet';
      await typeName(page, letters, `touch-${name}-5-name`);
      const named = await waitForScreen(page, `touch-${name}-5-name`, submitShown);
      assert.ok(submitShown(named), 'no SUBMIT SCORE after three letters');
      // Upright the label is tapped, sideways the keyboard's Enter submits.
      if (name === 'portrait') await tapAt(page, named, 0, -4);
      else await page.keyboard.press('Enter');

      const back = await waitForScreen(page, `touch-${name}-6-title`, titleShown);
      assert.ok(titleShown(back), 'the name was not submitted');
      await tapAt(page, back, 0, -1);
      const table = await waitForScreen(page, `touch-${name}-7-table`, tableShown);
      assert.ok(tableShown(table), 'HIGH SCORES did not open the table');
      // Both games scored alike: the sideways one's JET, typed after a K that scrolled out,
      // stands on top of the upright one's.
      const top = rowInk(table, 2.5);
      const next = rowInk(table, 1.95);
      const firstDefault = rowInk(table, name === 'portrait' ? 1.95 : 1.4);
      assert.ok(!sameRow(top, firstDefault), 'no new row on top of the table');
      if (name === 'landscape') assert.ok(sameRow(top, next), 'the second JET differs');
      await tapAt(page, table, 0, -3.5);
      const left = await waitForScreen(page, `touch-${name}-8-left`, titleShown);
      assert.ok(titleShown(left), 'a tap on the back button did not leave the table');

      await tryToMoveThePage(page, left);
      assert.ok(titleShown(await screenshot(page)), 'swipes, taps and a pinch left the title');

      assert.deepEqual(await scrollAndZoom(page), {
        scroll: [0, 0],
        scale: 1,
        moved: [],
        letThrough: [],
        page: ['none', 'none', 'none'],
      });
      assert.deepEqual(faults(messages), []);
      await page.close();
    });
  }
});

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
