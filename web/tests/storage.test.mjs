// The player's table in the browser's storage: two tabs saving one after the other, a tab
// closed or reloaded the moment a name is entered, and stored entries that are not a file.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  browserSession,
  clickAt,
  faults,
  openGame,
  playToNaming,
  rowInk,
  sameRow,
  storedFiles,
  storedTable,
  tableShown,
  titleShown,
  waitFor,
  waitForFrames,
  waitForScreen,
} from './browser.mjs';

// The table from the title's HIGH SCORES button: its two top rows and a default row below them.
async function showTable(page, step) {
  const title = await waitForScreen(page, `${step}-title`, titleShown);
  assert.ok(titleShown(title), `${step}: no title screen`);
  await clickAt(page, title, 0, -1);
  const table = await waitForScreen(page, `${step}-table`, tableShown);
  assert.ok(tableShown(table), `${step}: the high-score table is not shown`);
  await page.keyboard.press('Space'); // back to the title
  return { first: rowInk(table, 2.5), second: rowInk(table, 1.95), last: rowInk(table, -2.45) };
}

// Where the game keeps a player's table under a home folder.
const tableName = '.local/share/vantrel/scores.txt';

describe('the stored table', { timeout: 600000 }, () => {
  const session = browserSession();

  it('keeps the records of two tabs that save one after the other', async () => {
    const a = await openGame(session.browser, session.site.url);
    const b = await openGame(session.browser, session.site.url);

    await a.page.bringToFront();
    await playToNaming(a.page, 'tabs-a', 'qqq');
    await a.page.keyboard.press('Enter');
    await waitFor(() => storedTable(a.page), (t) => t.includes('QQQ'));

    // The second tab read the table before the first one saved.
    await b.page.bringToFront();
    await playToNaming(b.page, 'tabs-b', 'zzz');
    await b.page.keyboard.press('Enter');
    const stored = await waitFor(() => storedTable(b.page), (t) => t.includes('ZZZ'));

    // Both tabs show both records, the first without a reload.
    const shownByB = await showTable(b.page, 'tabs-b-table');
    await a.page.bringToFront();
    const shownByA = await showTable(a.page, 'tabs-a-table');
    assert.ok(!sameRow(shownByB.first, shownByB.second), 'the two new rows look alike');
    assert.ok(!sameRow(shownByB.second, shownByB.last), 'no second new row in the table');
    assert.ok(
      sameRow(shownByA.first, shownByB.first) && sameRow(shownByA.second, shownByB.second),
      'the first tab shows another table than the second',
    );
    await b.page.bringToFront(); // a tab behind another gets no frames
    await b.page.reload();
    await waitForFrames(b.page, b.messages);
    const reloaded = await showTable(b.page, 'tabs-reloaded');
    assert.ok(
      sameRow(reloaded.first, shownByB.first) && sameRow(reloaded.second, shownByB.second),
      'a reload shows another table',
    );
    assert.match(stored, /ZZZ/, 'the second tab did not store its record');
    assert.match(stored, /QQQ/, "the second tab's save lost the first tab's record");
    assert.deepEqual(faults([...a.messages, ...b.messages]), []);
    await a.page.close();
    await b.page.close();
  });

  for (const { how, name } of [
    { how: 'closed', name: 'cut' },
    { how: 'reloaded', name: 'rld' },
  ]) {
    it(`keeps a record when its tab is ${how} as Enter is pressed`, async () => {
      const game = await openGame(session.browser, session.site.url);
      let { page } = game;
      await playToNaming(page, how, name);
      const before = await storedTable(page);
      // A player leaves at once when the page asks to stay while its save is on the way.
      page.on('dialog', (dialog) => dialog.accept());
      await page.keyboard.press('Enter');
      if (how === 'closed') {
        await page.close({ runBeforeUnload: true });
        page = (await openGame(session.browser, session.site.url)).page;
      } else {
        await page.reload();
        await waitForFrames(page, game.messages);
      }
      const upper = name.toUpperCase();
      const after = await waitFor(() => storedTable(page), (t) => t.includes(upper));
      const shown = await showTable(page, `${how}-table`);
      assert.ok(!sameRow(shown.first, shown.last), 'the table shows no record');
      assert.ok(after.includes(upper), `the record is lost: the table was "${before}"`);
      await page.close();
    });
  }
});

describe('stored entries that are not a file', { timeout: 300000 }, () => {
  const session = browserSession();

  // Puts `value` under the table's name, as a damaged or older page might have left it.
  function store(page, value) {
    return page.evaluate(
      (name, stored) =>
        new Promise((resolve, reject) => {
          const request = indexedDB.open('vantrel');
          request.onsuccess = () => {
            const transaction = request.result.transaction('files', 'readwrite');
            const contents = stored.bytes ? new TextEncoder().encode(stored.bytes) : undefined;
            const entry = contents ? { ...stored.value, contents } : stored.value;
            transaction.objectStore('files').put(entry, name);
            transaction.oncomplete = () => {
              request.result.close();
              resolve();
            };
            transaction.onerror = () => reject(transaction.error);
          };
        }),
      tableName,
      value,
    );
  }

  for (const { what, value, kept } of [
    {
      what: 'text where its bytes belong',
      value: { value: { contents: 'ABC 50' } },
      kept: 'ABC 50',
    },
    { what: 'a number', value: { value: 42 }, kept: '42' },
    {
      what: 'no contents',
      value: { value: { timestamp: 1, mode: 33206 } },
      kept: '{"timestamp":1,"mode":33206}',
    },
  ]) {
    it(`keeps an entry with ${what} as scores.txt.bad and goes on`, async () => {
      const game = await openGame(session.browser, session.site.url);
      await store(game.page, value);
      await game.page.reload();
      await waitForFrames(game.page, game.messages);
      const { files } = await waitFor(
        () => storedFiles(game.page),
        (stored) => `${tableName}.bad` in stored.files,
      );
      assert.equal(files[`${tableName}.bad`], kept);
      assert.ok(!(tableName in files), 'the damaged entry is still stored as the table');
      const said = game.messages.map((m) => m.text).join('\n');
      assert.doesNotMatch(said, /keeps no data/, 'storage was said to be refused');
      const noted = await game.page.$eval('#note', (note) => !note.hidden);
      assert.ok(!noted, 'a note on the page says storage is refused');
      assert.deepEqual(faults(game.messages), []);
      await game.page.close();
    });
  }

  it('reads a stored table whose entry has no mode', async () => {
    const game = await openGame(session.browser, session.site.url);
    const { page } = game;
    const empty = await showTable(page, 'no-mode-empty');
    await store(page, { value: { timestamp: new Date() }, bytes: 'ABC 50' });
    await page.reload();
    await waitForFrames(page, game.messages);
    const shown = await showTable(page, 'no-mode');
    assert.ok(!sameRow(shown.first, empty.first), 'the stored record is not shown');
    assert.ok(sameRow(shown.second, empty.second), 'more than one record is shown');
    assert.deepEqual(faults(game.messages), []);
    await page.close();
  });
});
