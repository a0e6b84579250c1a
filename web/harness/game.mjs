// The game played and read through a page the way several tests do: a game flown into the walls,
// a name typed, the table shown, the table as the page stored it, and the lengths of its sounds.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  gameOverShown,
  heartCount,
  rowInk,
  tableShown,
  titleShown,
} from './screens.mjs';
import { sourceDir } from './server.mjs';
import { clickAt, waitForScreen } from './session.mjs';

// Seconds of sound in one of the game's PCM WAV files.
export function soundSeconds(name) {
  const file = readFileSync(join(sourceDir, 'assets', 'soundFX', name));
  let at = 12;
  let format;
  while (at < file.length) {
    const id = file.toString('latin1', at, at + 4);
    const size = file.readUInt32LE(at + 4);
    if (id === 'fmt ') format = file.subarray(at + 8, at + 8 + size);
    if (id === 'data') return size / format.readUInt32LE(8); // bytes per second
    at += 8 + size + (size & 1);
  }
  throw new Error(`no sound in ${name}`);
}

async function tap(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// Each life a turn and a push with the arrow keys, then the ship's upward drift takes it into a
// wall (held thrust would carry it through the walls between two frames). Returns the last
// screenshot and the heart counts seen on the way, in turn.
export async function flyIntoTheWalls(page, step = '4-game-over') {
  const lives = [];
  const changed = (s) => gameOverShown(s) || heartCount(s) !== lives.at(-1);
  let shot = await waitForScreen(page, step, changed);
  while (changed(shot) && !gameOverShown(shot)) {
    lives.push(heartCount(shot));
    await tap(page, 'ArrowLeft', 150);
    await tap(page, 'ArrowUp', 100);
    shot = await waitForScreen(page, step, changed, 60000);
  }
  return { over: shot, lives: lives.filter((n) => n > 0) };
}

// From the title: a game flown into the walls, to the game-over table with its new row, where
// the name is typed. Enter is left to the caller.
export async function playToNaming(page, step, name) {
  const title = await waitForScreen(page, `${step}-title`, titleShown);
  if (!titleShown(title)) throw new Error(`${step}: no title screen`);
  await clickAt(page, title, 0, 0);
  const { over } = await flyIntoTheWalls(page, `${step}-game-over`);
  if (!gameOverShown(over)) throw new Error(`${step}: no game-over table: ${await page.title()}`);
  await page.keyboard.type(name);
}

// The files the page keeps in its storage, by name, as text; pending records under 'pending'.
export function storedFiles(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open('vantrel');
        // No database yet: none is made here, so the page's own opening makes it.
        request.onupgradeneeded = () => request.transaction.abort();
        request.onerror = (event) => {
          event.preventDefault();
          resolve({ files: {}, pending: [] });
        };
        request.onsuccess = () => {
          const db = request.result;
          const files = {};
          const transaction = db.transaction(['files', 'pending']);
          const cursor = transaction.objectStore('files').openCursor();
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) return;
            const contents = at.value?.contents;
            files[at.key] =
              contents instanceof Uint8Array ? new TextDecoder().decode(contents) : contents;
            at.continue();
          };
          const pending = transaction.objectStore('pending').getAll();
          transaction.oncomplete = () => {
            db.close();
            resolve({ files, pending: pending.result });
          };
        };
      }),
  );
}

// The stored score table's text, wherever the game keeps it under the page's home.
export async function storedTable(page) {
  const { files } = await storedFiles(page);
  const name = Object.keys(files).find((key) => key.endsWith('/scores.txt'));
  return name ? files[name] : '';
}

// The table from the title's HIGH SCORES button, then back to the title: the glyph ink of its
// left column's ten rows.
export async function showTableRows(page, step) {
  const title = await waitForScreen(page, `${step}-title`, titleShown);
  if (!titleShown(title)) throw new Error(`${step}: no title screen`);
  await clickAt(page, title, 0, -1);
  const table = await waitForScreen(page, `${step}-table`, tableShown);
  if (!tableShown(table)) throw new Error(`${step}: the high-score table is not shown`);
  await page.keyboard.press(' '); // back to the title
  const rows = Array.from({ length: 10 }, (_, row) => rowInk(table, 2.5 - 0.55 * row));
  return { rows, first: rows[0], second: rows[1], last: rows[9] };
}

// Where the game keeps a player's table under a home folder.
export const tableName = '.local/share/vantrel/scores.txt';
