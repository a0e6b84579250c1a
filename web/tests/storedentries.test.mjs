// Stored entries that are not a file, as a damaged or an older page may leave them: each is kept
// beside its name as NAME.bad and the game goes on, with storage still in use.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import {
  browserSession,
  faults,
  openGame,
  sameRow,
  showTableRows,
  storedFiles,
  tableName,
  waitFor,
  waitForFrames,
} from './browser.mjs';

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
        (stored) => stored.files[`${tableName}.bad`] === kept && !(tableName in stored.files),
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

  // Runs `work` in a page of the game's origin that is no game, so that no game holds the
  // storage meanwhile.
  async function besideTheGame(work, ...args) {
    const page = await session.browser.newPage();
    await page.goto(new URL('icon.png', session.site.url).href);
    await page.evaluate(work, ...args);
    await page.close();
  }

  const earlierFolder = '/home/web_user/.local/share/vantrel';

  it("takes over the table an earlier page kept in Emscripten's IDBFS store", async () => {
    const before = await openGame(session.browser, session.site.url);
    const empty = await showTableRows(before.page, 'earlier-empty');
    await before.page.close();
    // Back to what an earlier build of the page left: its store, and none of this page's.
    await besideTheGame(
      (folder, name) =>
        new Promise((resolve, reject) => {
          const gone = indexedDB.deleteDatabase('vantrel');
          gone.onerror = () => reject(gone.error);
          gone.onsuccess = () => {
            const request = indexedDB.open(folder, 21);
            request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
            request.onsuccess = () => {
              const transaction = request.result.transaction('FILE_DATA', 'readwrite');
              const contents = new TextEncoder().encode('ABC 50');
              const entry = { timestamp: new Date(), mode: 33206, contents };
              transaction.objectStore('FILE_DATA').put(entry, `/home/web_user/${name}`);
              transaction.oncomplete = () => {
                request.result.close();
                resolve();
              };
              transaction.onerror = () => reject(transaction.error);
            };
          };
        }),
      earlierFolder,
      tableName,
    );
    const game = await openGame(session.browser, session.site.url);
    const shown = await showTableRows(game.page, 'earlier');
    assert.ok(!sameRow(shown.first, empty.first), 'the earlier table is not shown');
    const { files } = await storedFiles(game.page);
    assert.equal(files[tableName], 'ABC 50');
    assert.deepEqual(faults(game.messages), []);
    await game.page.close();
    // The next case starts from no stored table again.
    await besideTheGame(
      (folder) =>
        Promise.all(
          [folder, 'vantrel'].map(
            (name) =>
              new Promise((resolve, reject) => {
                const gone = indexedDB.deleteDatabase(name);
                gone.onsuccess = resolve;
                gone.onerror = () => reject(gone.error);
              }),
          ),
        ),
      earlierFolder,
    );
  });

  it('reads a stored table whose entry has no mode', async () => {
    const game = await openGame(session.browser, session.site.url);
    const { page } = game;
    const empty = await showTableRows(page, 'no-mode-empty');
    await store(page, { value: { timestamp: new Date() }, bytes: 'ABC 50' });
    await page.reload();
    await waitForFrames(page, game.messages);
    const shown = await showTableRows(page, 'no-mode');
    assert.ok(!sameRow(shown.first, empty.first), 'the stored record is not shown');
    assert.ok(sameRow(shown.second, empty.second), 'more than one record is shown');
    assert.deepEqual(faults(game.messages), []);
    await page.close();
  });
});
