// The browser build under test: build-web/site served on 127.0.0.1, a browser engine driven
// (engines.mjs), and the game's screens read from screenshots of the page.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { EventEmitter } from 'node:events';
import { after, before } from 'node:test';
import { engine, launch } from './engines.mjs';
import { decodePng } from './png.mjs';
import {
  Picture,
  gameOverShown,
  heartCount,
  rowInk,
  tableShown,
  titleShown,
} from './screens.mjs';

export * from './screens.mjs';

export { engine, launch };

export const sourceDir = fileURLToPath(new URL('../..', import.meta.url));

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
// VANTREL_SITE names another build's site, such as an older one to compare with.
export const siteDir = process.env.VANTREL_SITE ?? join(sourceDir, 'build-web', 'site');

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// What the page itself reports where the browser gives the tests no console (WebKit): each
// console line and uncaught error, as { type, text }.
const pageReports = new EventEmitter();

// Runs first in the page, before its own scripts: sends the page's console lines and uncaught
// errors to the server that served it.
function reportToServer() {
  const report = (type, text) => navigator.sendBeacon('/report', JSON.stringify({ type, text }));
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[type].bind(console);
    console[type] = (...args) => {
      report(type, args.map(String).join(' '));
      write(...args);
    };
  }
  window.addEventListener('error', (event) =>
    report('pageerror', String(event.error ?? event.message)),
  );
  window.addEventListener('unhandledrejection', (event) =>
    report('pageerror', String(event.reason)),
  );
}

// The page's address with scripts of a test to run in it before the page's own, at every load
// of it: the server puts them at the top of the page it serves, as a script file of the site, which
// a policy that refuses inline scripts lets in too. That way every engine runs them, WebKit's
// WebDriver having no means of its own.
export function withScripts(url, scripts) {
  if (!scripts.length) return url;
  const address = new URL(url);
  address.searchParams.set('setup', scripts.map((fn) => `(${fn})();`).join('\n'));
  return address.href;
}

// The scripts' file, at an address of its own that carries them.
const setupScript = '/test-setup.js';

function pageWithScripts(page, address) {
  if (!address.searchParams.get('setup')) return page;
  const text = page.toString('utf8');
  const at = text.search(/<head>/i) + '<head>'.length;
  const script = `<script src="${setupScript}${address.search.replaceAll('&', '&amp;')}"></script>`;
  return Buffer.from(text.slice(0, at) + script + text.slice(at));
}

// A service worker that keeps nothing: a page kept by the site's own worker would be served
// without the scripts a test puts into it, and later pages from the first one's build.
const workerKeepingNothing = Buffer.from('// No offline copy in this test.\n');

// Serves a site's files (the browser build's unless told) as any static host would, with the
// `headers` given on each; resolves to the page's address and a close. Takes the page's own
// reports at /report. Only with `offline` does it serve the site's own service worker.
export async function serveSite(dir = siteDir, { offline = false, headers = {} } = {}) {
  if (!existsSync(join(dir, 'vantrel.wasm')))
    throw new Error(`no browser build in ${dir}: build it with scripts/web --build-only`);
  const server = createServer((request, response) => {
    const address = new URL(request.url, 'http://host');
    if (request.method === 'POST' && address.pathname === '/report') {
      const body = [];
      request.on('data', (data) => body.push(data));
      request.on('end', () => {
        pageReports.emit('report', JSON.parse(Buffer.concat(body).toString()));
        response.writeHead(204).end();
      });
      return;
    }
    const name = address.pathname.replace(/^\/$/, '/index.html');
    let body;
    try {
      if (name.includes('..')) throw new Error('outside the site');
      body =
        name === setupScript
          ? Buffer.from(address.searchParams.get('setup') ?? '')
          : readFileSync(join(dir, name));
    } catch {
      response.writeHead(404, headers).end();
      return;
    }
    if (name === '/index.html') body = pageWithScripts(body, address);
    if (name === '/sw.js' && !offline) body = workerKeepingNothing;
    response.writeHead(200, {
      ...headers,
      'Content-Type': types[extname(name)] ?? 'application/octet-stream',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A browser profile of its own, so that IndexedDB starts empty; removed by remove().
export function freshProfile() {
  const dir = mkdtempSync(join(tmpdir(), 'vantrel-web-'));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// For a test file: the site served, a fresh profile and a browser on it for its tests, all
// removed after them. restart() closes the browser and opens another on the same profile.
export function browserSession() {
  const session = {
    async restart() {
      await session.browser.close();
      session.browser = await launch(session.profile.dir);
    },
  };
  before(async () => {
    session.site = await serveSite();
    session.profile = freshProfile();
    session.browser = await launch(session.profile.dir);
  });
  after(async () => {
    await session.browser?.close();
    await session.site?.close();
    session.profile?.remove();
  });
  return session;
}

const framesRun = /^Vantrel - \(FPS: [0-9]+\)$/;

// Opens the game in a new tab and waits until frames run. `scripts` run in the page before its
// own at every load. Every console line, uncaught error and failed request of the page is kept
// in `messages` as { type, text }; in WebKit, as the page reports them.
export async function openGame(browser, url, { beforeLoad, scripts = [] } = {}) {
  const page = await browser.newPage();
  const messages = [];
  if (engine === 'webkit') {
    pageReports.on('report', (message) => messages.push(message));
    scripts = [reportToServer, ...scripts];
  } else {
    page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
    page.on('pageerror', (error) => messages.push({ type: 'pageerror', text: String(error) }));
    page.on('requestfailed', (request) =>
      messages.push({ type: 'requestfailed', text: request.url() }),
    );
  }
  if (beforeLoad) await beforeLoad(page);
  await page.goto(withScripts(url, scripts));
  await waitForFrames(page, messages);
  return { page, messages };
}

export async function waitForFrames(page, messages) {
  try {
    await page.waitForFunction((pattern) => new RegExp(pattern).test(document.title), {
      timeout: 60000,
    }, framesRun.source);
  } catch (error) {
    const said = messages.map((m) => `${m.type}: ${m.text}`).join('\n');
    throw new Error(`no frames: the title is "${await page.title()}"\n${said}`, { cause: error });
  }
}

// Console lines that say something went wrong: errors of the page or the browser, and the GL
// error lines the game prints on whichever stream.
export function faults(messages) {
  return messages.filter(
    (m) =>
      ['error', 'pageerror', 'requestfailed'].includes(m.type) || m.text.includes('[OpenGL error]'),
  );
}

// The canvas alone: the page shows the game's picture at 16:9 with bands around it. Taken at the
// canvas's own resolution in Chromium, which on a screen of several pixels per CSS pixel is more
// than one pixel per CSS pixel; the others take it at the screen's.
export async function screenshot(page) {
  const { scale, ...clip } = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const rect = canvas.getBoundingClientRect();
    const scale = canvas.width / rect.width / window.devicePixelRatio;
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height, scale };
  });
  const png = await page.screenshot({
    type: 'png',
    clip: engine === 'chromium' ? { ...clip, scale } : clip,
  });
  return new Picture({ ...decodePng(png), png, clip });
}

// Takes screenshots until `seen` holds for one or the time runs out; returns the last one, also
// kept as e2e-screens/web-ENGINE-STEP.png in the working folder for a person to look at. `watch`
// sees every one.
export async function waitForScreen(page, step, seen, timeoutMs = 30000, watch = () => {}) {
  const end = Date.now() + timeoutMs;
  let shot;
  do {
    shot = await screenshot(page);
    watch(shot);
    if (seen(shot)) break;
    await sleep(100);
  } while (Date.now() < end);
  mkdirSync('e2e-screens', { recursive: true });
  writeFileSync(join('e2e-screens', `web-${engine}-${step}.png`), shot.png);
  return shot;
}

// A click at a point of guiCamera's 20 x 10 unit box, which the game stretches over the canvas.
export async function clickAt(page, shot, guiX, guiY) {
  const [x, y] = shot.toPage(guiX, guiY);
  await page.mouse.click(x, y);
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

// Waits until `test` holds for what `read` gives, or the time runs out; returns the last value.
export async function waitFor(read, test, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let value = await read();
  while (!test(value) && Date.now() < end) {
    await sleep(100);
    value = await read();
  }
  return value;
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
