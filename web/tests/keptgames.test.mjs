// Each record's game kept with the table in the page's storage: placed under the lock with its
// record, found beside the table across tabs, dropped with its record, refused when damaged.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, it } from 'node:test';
import { storedFiles, tableName } from '../harness/game.mjs';
import { sourceDir } from '../harness/server.mjs';
import { faults, openGame, waitFor } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// Games as the game writes them, from the reader's fuzzing seeds.
const gameBytes = (name) => [...readFileSync(`${sourceDir}/fuzz/corpus/recordingfile/${name}`)];
const games = { first: gameBytes('two_mazes'), second: gameBytes('browser_negative_score') };
const gamesFolder = `${tableName}.games`;

// Saves a record with its game's bytes as the game does once a name is entered.
function saveWithGame(page, name, score, bytes) {
  return page.evaluate(
    (name, score, bytes) => Module.storeRecord(name, score, new Uint8Array(bytes)),
    name,
    score,
    bytes,
  );
}

// The stored games by their names in the folder, as the harness decodes stored files.
async function storedGames(page) {
  const { files } = await storedFiles(page);
  const kept = {};
  for (const [name, text] of Object.entries(files))
    if (name.startsWith(`${gamesFolder}/`)) kept[name.slice(gamesFolder.length + 1)] = text;
  return { table: files[tableName] ?? '', kept };
}

const asStoredText = (bytes) => new TextDecoder().decode(new Uint8Array(bytes));

describe("the records' games in storage", { timeout: 300000 }, () => {
  const session = browserSession();

  it('keeps each tab’s game beside the stored table, and drops it with its record', async () => {
    const a = await openGame(session.browser, session.site.url);
    const b = await openGame(session.browser, session.site.url);
    await saveWithGame(a.page, 'ABC', 170, games.first);
    await waitFor(() => storedGames(a.page), (s) => 'ABC-170-1.vrec' in s.kept);
    await saveWithGame(b.page, 'XYZ', 90, games.second);
    await saveWithGame(b.page, 'BAD', 50, [1, 2, 3]);
    const both = await waitFor(
      () => storedGames(b.page),
      (s) => 'XYZ-90-2.vrec' in s.kept && s.table.includes('BAD 50'),
    );
    assert.match(both.table, /^ABC 170XYZ 90BAD 50/);
    assert.deepEqual(Object.keys(both.kept).sort(), ['ABC-170-1.vrec', 'XYZ-90-2.vrec']);
    assert.equal(both.kept['ABC-170-1.vrec'], asStoredText(games.first));
    assert.equal(both.kept['XYZ-90-2.vrec'], asStoredText(games.second));

    // Twenty better records push the three out; the two games go with theirs.
    for (let n = 0; n < 20; n++) await saveWithGame(a.page, 'NEW', 1000 + n, games.first);
    const after = await waitFor(
      () => storedGames(a.page),
      (s) => s.table.startsWith('NEW 1019') && !('ABC-170-1.vrec' in s.kept),
    );
    assert.ok(!after.table.includes('ABC'), 'ABC 170 stayed in the table');
    assert.equal(Object.keys(after.kept).length, 20);
    assert.ok(Object.keys(after.kept).every((name) => name.startsWith('NEW-')));
    const said = [...a.messages, ...b.messages].map((m) => m.text).join('\n');
    assert.match(said, /stored game of BAD 50 is not one/);
    assert.deepEqual(faults([...a.messages, ...b.messages]), []);
    await a.page.close();
    await b.page.close();
  });
});
