// The browser build on a phone, played by touch alone, upright and sideways: a whole game from
// START to the table, the name typed as a phone's own keyboard types it (text without key codes).
// Each engine touches as it can: Chromium and Firefox with their touch screens, WebKit with
// TouchEvents from a script.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { soundSeconds } from '../harness/game.mjs';
import {
  allShown,
  controlsOf,
  controlStates,
  openPhone,
  phones,
  tapAt,
} from '../harness/phone.mjs';
import {
  gameOverShown,
  heartCount,
  rowInk,
  sameRow,
  tableShown,
  titleShown,
} from '../harness/screens.mjs';
import { faults, screenshot, waitForScreen } from '../harness/session.mjs';
import { assertPageStill, browserSession } from './browser.mjs';

const titleTrack = soundSeconds('startup.wav');

// Holds a finger on a point of the page for a while, then lifts it.
async function hold(page, [x, y], ms) {
  const finger = await page.touchscreen.touchStart(x, y);
  await sleep(ms);
  await finger.end();
}

// Each life a turn and a push on the on-screen controls, then the ship's pull takes it into a
// wall. Starts from the screenshot of the game just begun: another look first would let the
// ship reach the wall by itself where screenshots are slow. Returns the last screenshot and the
// heart counts seen on the way.
async function flyIntoTheWalls(page, step, first) {
  const lives = [];
  const changed = (s) => gameOverShown(s) || heartCount(s) !== lives.at(-1);
  let shot = first;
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
      // The page as the engine could make it: WebKit's window goes no narrower than its toolbar.
      const screen = await page.evaluate(() => [innerWidth, innerHeight]);
      assert.ok(
        Math.abs(clip.width - screen[0]) < 0.5 || Math.abs(clip.height - screen[1]) < 0.5,
        `a ${clip.width} x ${clip.height} picture does not fill a ${screen.join(' x ')} page`,
      );

      // The first touch of the page, away from the buttons, lets the title track play: where
      // the touches are the browser's own (WebKit's come from a script, no gesture to it).
      await tapAt(page, title, -8, 3);
      if (page.touchscreen.trusted !== false)
        await page.waitForFunction(
          (s) => window.vantrelSounds.some((n) => n.running && Math.abs(n.seconds - s) < 0.01),
          { timeout: 60000, polling: 100 },
          titleTrack,
        );
      assert.ok(titleShown(await screenshot(page)), 'a tap beside the buttons left the title');

      // One look at the play screen: the ship soon drifts into a wall on its own.
      await tapAt(page, title, 0, 0);
      const play = await waitForScreen(
        page,
        `touch-${name}-2-play`,
        (s) => heartCount(s) === 3 && allShown(s),
      );
      assert.equal(heartCount(play), 3, 'no game after a tap on START');
      assert.deepEqual(controlStates(play), {
        turnLeft: 'shown',
        turnRight: 'shown',
        thrust: 'shown',
        pause: 'shown',
      });

      const { over, lives } = await flyIntoTheWalls(page, `touch-${name}-4-game-over`, play);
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
      // The sideways game's JET, typed after a K that scrolled out, stands over the upright
      // one's: first where both scored alike, a slower browser's game may last longer.
      const top = rowInk(table, 2.5);
      const next = rowInk(table, 1.95);
      const firstDefault = rowInk(table, name === 'portrait' ? 1.95 : 1.4);
      assert.ok(!sameRow(top, firstDefault), 'no new row on top of the table');
      const nameOf = (row) => row.slice(0, 3);
      if (name === 'landscape')
        assert.ok(sameRow(nameOf(top), nameOf(next)), 'the second JET differs');
      await tapAt(page, table, 0, -3.5);
      const left = await waitForScreen(page, `touch-${name}-8-left`, titleShown);
      assert.ok(titleShown(left), 'a tap on the back button did not leave the table');

      await assertPageStill(page);
      assert.deepEqual(faults(messages), []);
      await page.close();
    });
  }
});
