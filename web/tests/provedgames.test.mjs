// One score proved in both builds: a game played in the page verifies in the desktop build's
// --verify to the end the page gives it, and games recorded by the desktop build end in the
// page as on the desktop, bit for bit, or are refused there for the same reason.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { playToNaming, tableName } from '../harness/game.mjs';
import { sourceDir } from '../harness/server.mjs';
import { heartCount, tableShown, titleShown } from '../harness/screens.mjs';
import { clickAt, faults, openGame, waitFor, waitForScreen } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

// The desktop build, where scripts/test builds it.
const desktop = process.env.VANTREL_DESKTOP_BINARY ?? join(sourceDir, 'build', 'vantrel');
const gamesFolder = `${tableName}.games/`;

// The desktop's --verify of a recording's bytes, with no display to lean on.
function desktopVerify(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'vantrel-proof-'));
  try {
    const file = join(dir, 'game.vrec');
    writeFileSync(file, Buffer.from(bytes));
    const run = spawnSync(desktop, ['--verify', file], {
      encoding: 'utf8',
      env: { ...process.env, DISPLAY: '', WAYLAND_DISPLAY: '' },
    });
    if (run.error) throw run.error;
    const why = run.stderr.match(/does not prove its score: (.*)|this build plays: (.*)/);
    if (run.status === 0) return run.stdout.trim();
    return `not proved: ${why?.[1] ?? why?.[2] ?? run.stderr}`;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The page's own verifying of the same bytes.
function pageVerify(page, bytes) {
  return page.evaluate((bytes) => {
    FS.writeFile('/tmp/proof.vrec', new Uint8Array(bytes));
    return Module.ccall('verifyGameFile', 'string', ['string'], ['/tmp/proof.vrec']);
  }, bytes);
}

// The games the page keeps in its storage, by name in the games folder, as bytes.
function storedGames(page) {
  return page.evaluate(
    (folder) =>
      new Promise((resolve) => {
        const request = indexedDB.open('vantrel');
        request.onsuccess = () => {
          const games = {};
          const transaction = request.result.transaction('files');
          const cursor = transaction.objectStore('files').openCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) return;
            if (String(at.key).startsWith(folder))
              games[at.key.slice(folder.length)] = Array.from(at.value.contents);
            at.continue();
          };
          transaction.oncomplete = () => {
            request.result.close();
            resolve(games);
          };
        };
      }),
    gamesFolder,
  );
}

describe('a score proved in both builds', { timeout: 300000 }, () => {
  const session = browserSession();

  it("verifies the desktop build's recordings in the page as the desktop does", async () => {
    const game = await openGame(session.browser, session.site.url);
    const corpus = join(sourceDir, 'fuzz', 'corpus', 'recordingfile');
    const demo = join(sourceDir, 'assets', 'demo.vrec');
    const files = [demo, ...readdirSync(corpus).map((file) => join(corpus, file))];
    for (const file of files) {
      const bytes = [...readFileSync(file)];
      assert.equal(await pageVerify(game.page, bytes), desktopVerify(bytes), file);
    }
    const proved = desktopVerify([...readFileSync(demo)]);
    assert.match(proved, /^score \d+\nlives 0\nsteps \d+\nstate [0-9a-f]{16}$/);
    assert.deepEqual(faults(game.messages), []);
    await game.page.close();
  });

  it('proves a game played in the page with the desktop build', async () => {
    const game = await openGame(session.browser, session.site.url);
    await playToNaming(game.page, 'proof', 'ppp');
    await game.page.keyboard.press('Enter');
    const games = await waitFor(
      () => storedGames(game.page),
      (kept) => Object.keys(kept).some((name) => name.startsWith('PPP-')),
    );
    const name = Object.keys(games).find((n) => n.startsWith('PPP-'));
    assert.ok(name, 'the game played in the page was not kept with its record');
    const [, score] = name.match(/^PPP-(-?\d+)-\d+\.vrec$/);
    const proved = desktopVerify(games[name]);
    const expected = `^score ${score}\\nlives 0\\nsteps \\d+\\nstate [0-9a-f]{16}$`;
    assert.match(proved, new RegExp(expected));
    assert.equal(await pageVerify(game.page, games[name]), proved);

    // Its row on the table plays it; a key let go comes back to the table.
    const title = await waitForScreen(game.page, 'proof-title', titleShown);
    await clickAt(game.page, title, 0, -1);
    const table = await waitForScreen(game.page, 'proof-table', tableShown);
    assert.ok(tableShown(table), 'the high-score table is not shown');
    await clickAt(game.page, table, -5, 2.5);
    const watched = await waitForScreen(game.page, 'proof-replay', (s) => heartCount(s) === 3);
    assert.equal(heartCount(watched), 3, "the record's game is not shown");
    await game.page.keyboard.press('x');
    const back = await waitForScreen(game.page, 'proof-back', tableShown);
    assert.ok(tableShown(back), 'a key did not bring the table back');
    assert.deepEqual(faults(game.messages), []);
    await game.page.close();
  });
});
