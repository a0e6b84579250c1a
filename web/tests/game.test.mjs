// A whole game in the browser with the page's own mouse and key events, then the table again
// after a reload and after the browser was closed and opened on the same profile.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { flyIntoTheWalls } from '../harness/game.mjs';
import {
  gameOverShown,
  heartCount,
  rowInk,
  sameRow,
  tableShown,
  titleShown,
} from '../harness/screens.mjs';
import { clickAt, engine, faults, openGame, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// The table from the HIGH SCORES button of the title, with its top row and a default row below.
async function showTable(page, step) {
  const title = await waitForScreen(page, `${step}-title`, titleShown);
  assert.ok(titleShown(title), 'no title screen');
  await clickAt(page, title, 0, -1);
  const table = await waitForScreen(page, `${step}-table`, tableShown);
  assert.ok(tableShown(table), 'the high-score table is not shown');
  return { top: rowInk(table, 2.5), next: rowInk(table, 1.95), default: rowInk(table, 1.4) };
}

describe('the browser build, played through', { timeout: 300000 }, () => {
  const session = browserSession();
  let game;

  it('starts at START, flies into the walls, takes a name and shows it', async () => {
    game = await openGame(session.browser, session.site.url);
    const { page } = game;
    const fresh = await showTable(page, '1-fresh');
    assert.ok(sameRow(fresh.top, fresh.default), 'a fresh profile starts with a stored table');
    await page.keyboard.press(' ');

    const title = await waitForScreen(page, '2-title', titleShown);
    await clickAt(page, title, 0, 0);
    const play = await waitForScreen(page, '3-play', (s) => heartCount(s) === 3);
    assert.equal(heartCount(play), 3, 'no three hearts after a click on START');

    const { over, lives } = await flyIntoTheWalls(page);
    // The page's title carries the frame rate: a game too slow to end says so there.
    assert.ok(gameOverShown(over), `no game-over table with a red new row: ${await page.title()}`);
    assert.deepEqual(lives, [3, 2, 1], 'not a life lost at each of three wall hits');

    await page.keyboard.type('jet');
    await page.keyboard.press('Enter');
    const table = await showTable(page, '5-named');
    assert.ok(sameRow(table.next, table.default), 'the rows below the new one changed');
    assert.ok(!sameRow(table.top, table.default), 'no JET row on top of the table');
    game.top = table.top;
  });

  it('says no error on the console and no GL error over the whole game', () => {
    assert.ok(game, 'the game did not start');
    assert.deepEqual(faults(game.messages), []);
    assert.ok(game.top, 'the game was not played through');
  });

  it('keeps the table over a reload', async () => {
    assert.ok(game?.top, 'no game was played');
    const { page, messages } = game;
    await page.reload();
    const reloaded = await showTable(page, '6-reloaded');
    assert.ok(sameRow(reloaded.top, game.top), 'the new row is gone after a reload');
    assert.deepEqual(faults(messages), []);
  });

  // MiniBrowser, the browser WebKitGTK's WebDriver opens, keeps no storage on disk under
  // automation: nothing outlives its session.
  const noStorageOnDisk = engine === 'webkit' && 'WebKitGTK under automation keeps nothing on disk';
  it('keeps the table over a browser restart', { skip: noStorageOnDisk }, async () => {
    assert.ok(game?.top, 'no game was played');
    await session.restart();
    const again = await openGame(session.browser, session.site.url);
    const restarted = await showTable(again.page, '7-restarted');
    assert.ok(sameRow(restarted.top, game.top), 'the new row is gone after a browser restart');
    assert.deepEqual(faults(again.messages), []);
  });
});
