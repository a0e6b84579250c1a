// A WebGL context taken away and given back, as a phone does to a page in the background: the
// game lets the browser restore it, makes no GL call and logs nothing while it is gone, and then
// shows the screen it was on and goes on, on the title and in the middle of a game.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { flyIntoTheWalls } from '../harness/game.mjs';
import {
  gameOverShown,
  heartCount,
  isLit,
  isWhite,
  tableShown,
  titleShown,
} from '../harness/screens.mjs';
import { clickAt, faults, openGame, waitFor, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const session = browserSession();

// Counts every call the page makes on a WebGL 2 context but the question whether it is lost,
// and keeps whether the game prevented the default of each loss event.
function watchWebGL(page) {
  return page.evaluateOnNewDocument(() => {
    window.glCalls = 0;
    window.losses = [];
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const call = Object.getOwnPropertyDescriptor(proto, name).value;
      if (typeof call !== 'function' || name === 'isContextLost') continue;
      proto[name] = function (...args) {
        window.glCalls++;
        return call.apply(this, args);
      };
    }
    // Read once every listener has had the event, the game's among them.
    addEventListener('load', () => {
      document
        .getElementById('canvas')
        .addEventListener('webglcontextlost', (event) => window.losses.push(event));
    });
  });
}

// The canvas's context is the game's: asking for it again gives the same one.
const loseContext = (page) =>
  page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    window.contextControl = gl.getExtension('WEBGL_lose_context');
    window.contextControl.loseContext();
  });

const restoreContext = (page) => page.evaluate(() => window.contextControl.restoreContext());

// Resolves after the browser has run `count` more animation frames.
const frames = (page, count) =>
  page.evaluate(
    (count) =>
      new Promise((resolve) => {
        const step = () => (--count > 0 ? requestAnimationFrame(step) : resolve());
        requestAnimationFrame(step);
      }),
    count,
  );

// The first line with these words logged since `from`.
const lineSince = (messages, from, words) =>
  messages.slice(from).find((m) => m.text.includes(words));

// Loses the context, does what `whileLost` does, checks what happens while it is gone, restores
// it and waits until the game says that it has remade its objects; returns that line.
async function loseAndRestore(page, messages, whileLost = async () => {}) {
  const from = messages.length;
  await loseContext(page);
  const lost = await waitFor(
    () => lineSince(messages, from, 'WebGL context was lost'),
    (line) => line,
  );
  assert.ok(lost, 'the game did not see the loss');
  const before = { calls: await page.evaluate(() => window.glCalls), lines: messages.length };
  await whileLost();
  await frames(page, 60);
  const calls = (await page.evaluate(() => window.glCalls)) - before.calls;
  assert.equal(calls, 0, `${calls} WebGL calls in 60 frames while the context was lost`);
  assert.deepEqual(messages.slice(before.lines), [], 'lines logged while the context was lost');
  assert.deepEqual(
    await page.evaluate(() => window.losses.map((event) => event.defaultPrevented)),
    [true],
    "the loss event's default was not prevented: the browser would not restore the context",
  );
  await page.evaluate(() => (window.losses = []));

  await restoreContext(page);
  const back = await waitFor(
    () => lineSince(messages, from, 'WebGL context is back'),
    (line) => line,
  );
  assert.ok(back, 'the game did not take the context back');
  return back.text;
}

// Two pictures alike in a box: at most 2 % of its pixels differ by more than 40 in a channel.
function alike(a, b, centre, size) {
  const all = a.count(centre, size, () => true);
  return (all - sameCount(a, b, centre, size)) / Math.max(1, all) <= 0.02;
}

function sameCount(a, b, [cx, cy], [w, h]) {
  const [x0, y0] = a.toPixel(cx - w / 2, cy + h / 2);
  const [x1, y1] = a.toPixel(cx + w / 2, cy - h / 2);
  let same = 0;
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      const [p, q] = [a.at(x, y), b.at(x, y)];
      if (p.every((v, i) => Math.abs(v - q[i]) <= 40)) same++;
    }
  return same;
}

const whole = [[0, 0], [20, 10]];
const startButton = [[0, 0], [4, 1]];
const tableButton = [[0, -1], [6, 0.8]];
const pausedShown = (s) => s.count([0, 0], [6, 1], isWhite) > 100;

describe('a lost WebGL context', { timeout: 300000 }, () => {
  let game;

  it('comes back on the title with its buttons and maze, deaf while it was gone', async () => {
    // A touch screen as well as a mouse and keys.
    const beforeLoad = async (page) => {
      await page.setViewport({ width: 1280, height: 720, hasTouch: true });
      await watchWebGL(page);
    };
    game = await openGame(session.browser, session.site.url, { beforeLoad });
    const { page, messages } = game;
    const before = await waitForScreen(page, 'context-1-title', titleShown);
    assert.ok(titleShown(before), 'no title screen');

    // Heard, any of them would leave the title, and the table's screen would be made with no
    // context.
    const tapClickAndKey = async () => {
      await page.touchscreen.tap(...before.toPage(0, -1));
      await clickAt(page, before, 0, -1);
      await page.keyboard.press('Enter');
    };
    console.log(await loseAndRestore(page, messages, tapClickAndKey));
    const after = await waitForScreen(page, 'context-2-title-back', titleShown);
    assert.ok(titleShown(after), 'no title screen after the context came back');
    for (const button of [startButton, tableButton])
      assert.ok(alike(before, after, ...button), `the button at ${button[0]} is not as it was`);
    // The maze behind the buttons bobs, so only its amount of light is compared.
    const light = (s) => s.count(...whole, isLit) - s.count(...startButton, isLit);
    assert.ok(light(after) > 0.8 * light(before), 'the maze behind the title is not drawn again');
  });

  it('comes back in the middle of a game, which goes on to its end and the table', async () => {
    assert.ok(game, 'the game did not start');
    const { page, messages } = game;
    const title = await waitForScreen(page, 'context-3-title', titleShown);
    await clickAt(page, title, 0, 0);
    const play = await waitForScreen(page, 'context-4-play', (s) => heartCount(s) === 3);
    assert.equal(heartCount(play), 3, 'no game after a click on START');
    // Paused, the picture holds still, so that it can be compared whole.
    await page.keyboard.press('KeyP');
    const before = await waitForScreen(page, 'context-5-paused', pausedShown);
    assert.ok(pausedShown(before), 'P did not pause the game');

    console.log(await loseAndRestore(page, messages));
    const after = await waitForScreen(page, 'context-6-paused-back', (s) =>
      alike(before, s, ...whole),
    );
    assert.ok(alike(before, after, ...whole), 'the paused game is not drawn again as it was');

    await page.keyboard.press('KeyP');
    const resumed = await waitForScreen(page, 'context-7-resumed', (s) => !pausedShown(s));
    assert.ok(!pausedShown(resumed), 'P did not resume the game');
    const { over } = await flyIntoTheWalls(page, 'context-8-game-over');
    assert.ok(gameOverShown(over), `no game-over table: ${await page.title()}`);
    await page.keyboard.type('ctx');
    await page.keyboard.press('Enter');
    const back = await waitForScreen(page, 'context-9-title', titleShown);
    await clickAt(page, back, 0, -1);
    const table = await waitForScreen(page, 'context-10-table', tableShown);
    assert.ok(tableShown(table), 'the high-score table is not shown');
  });

  it('says no error and no GL error on the console', () => {
    assert.ok(game, 'the game did not start');
    assert.deepEqual(faults(game.messages), []);
  });
});
