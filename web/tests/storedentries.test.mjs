// Stored entries that are not a file, as a damaged or an older page may leave them: each is kept
// beside its name as NAME.bad and the game goes on, with storage still in use. Waiting records
// that are not a record the game saves, and files whose names no file of the game has, are set
// aside in stored.bad, said once, and what follows them is still taken in.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { showTableRows, storedFiles, tableName } from '../harness/game.mjs';
import { sameRow } from '../harness/screens.mjs';
import { faults, openGame, waitFor, waitForFrames } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

describe('stored entries that are not a file', { timeout: 300000 }, () => {
  const session = browserSession();

  // Puts `value` under the table's name (or another), as a damaged or older page might have
  // left it.
  function store(page, value, name = tableName) {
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
      name,
      value,
    );
  }

  // Adds records to those waiting to be placed, as anything on the page's origin may.
  function addWaiting(page, records) {
    return page.evaluate(
      (added) =>
        new Promise((resolve, reject) => {
          const request = indexedDB.open('vantrel');
          request.onsuccess = () => {
            const transaction = request.result.transaction('pending', 'readwrite');
            for (const record of added) transaction.objectStore('pending').add(record);
            transaction.oncomplete = () => {
              request.result.close();
              resolve();
            };
            transaction.onerror = () => reject(transaction.error);
          };
        }),
      records,
    );
  }

  const setAsideLines = (messages) => messages.filter((m) => /set aside/.test(m.text));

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

  // Twenty records of a name and a score, as the game writes them and reads them back.
  const wholeTable = /^(?:[A-Z]{3} [0-9]+){20} ?$/;
  const followingRecord = { name: 'XYZ', score: 800 };
  // The table as stored before: a record a damaged table would lose.
  const storedRecord = 'KEY 700';

  for (const { what, record, kept } of [
    { what: 'a space in its name', record: { name: 'AB CD', score: 1000 }, kept: '"AB CD"' },
    {
      what: 'a name of 14 letters',
      record: { name: 'ABCDEFGHIJKLMN', score: 1000 },
      kept: '"ABCDEFGHIJKLMN"',
    },
    { what: 'nothing in it', record: null, kept: 'null' },
    {
      what: 'a name of 1.5 million letters',
      record: { name: 'Q'.repeat(1_500_000), score: 1000 },
      kept: 'QQQQQQQQ',
    },
    { what: 'a score out of range', record: { name: 'ABC', score: 2 ** 31 }, kept: '2147483648' },
  ]) {
    it(`sets aside a waiting record with ${what} and places the one after it`, async () => {
      const game = await openGame(session.browser, session.site.url);
      const { page } = game;
      await store(page, { value: { timestamp: new Date(), mode: 33206 }, bytes: storedRecord });
      await addWaiting(page, [record, followingRecord]);
      await page.reload();
      await waitForFrames(page, game.messages);
      const stored = await waitFor(
        () => storedFiles(page),
        (s) => s.pending.length === 0 && (s.files[tableName] ?? '').includes('XYZ 800'),
      );
      const table = stored.files[tableName] ?? '';
      assert.equal(stored.pending.length, 0, 'records are left waiting');
      assert.match(table, wholeTable, 'the table does not read back');
      assert.match(table, /^XYZ 800KEY 700/, 'the record after it is not placed in the table');
      const lines = (stored.files['stored.bad'] ?? '').split('\n');
      assert.ok(
        lines.some((line) => line.includes(kept)),
        `stored.bad does not hold it: ${lines.map((line) => line.slice(0, 80))}`,
      );
      assert.ok(lines.every((line) => line.length <= 1000), 'a kept line is not cut');
      const shown = await showTableRows(page, 'waiting-damaged');
      assert.ok(!sameRow(shown.first, shown.last), 'the table shows no stored record');
      assert.equal(setAsideLines(game.messages).length, 1, 'not said once on the console');
      assert.deepEqual(faults(game.messages), []);
      await page.close();
    });
  }

  it('sets aside a stored file 5,000 folders deep and starts at once', async () => {
    const game = await openGame(session.browser, session.site.url);
    const { page } = game;
    const deep = `${'d/'.repeat(5000)}scores.txt`;
    await store(page, { value: { timestamp: new Date() }, bytes: 'ABC 50' }, deep);
    await page.reload();
    // Within waitForFrames's deadline, where the folders alone would take minutes.
    await waitForFrames(page, game.messages);
    const { files } = await waitFor(
      () => storedFiles(page),
      (s) => !(deep in s.files) && (s.files['stored.bad'] ?? '').includes('d/d/d/'),
    );
    assert.ok(!(deep in files), 'the deep file is still stored under its name');
    assert.match(files['stored.bad'] ?? '', /"d\/d\/d\/.*"ABC 50"/, 'stored.bad does not hold it');
    assert.equal(setAsideLines(game.messages).length, 1, 'not said once on the console');
    assert.deepEqual(faults(game.messages), []);
    await page.close();
  });
});
