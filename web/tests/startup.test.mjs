// Start-up where the browser or the network fails the page: each ends in a message on the page,
// and the game plays wherever it can, without an uncaught error or an abort.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { heartCount, titleShown } from '../harness/screens.mjs';
import { serveSite, siteDir } from '../harness/server.mjs';
import {
  clickAt,
  faults,
  freshProfile,
  launch,
  openGame,
  waitFor,
  waitForScreen,
} from '../harness/session.mjs';

// The page's message boxes: whether each is shown and what it says.
function messagesShown(page) {
  return page.evaluate(() =>
    Object.fromEntries(
      ['trouble', 'note'].map((id) => {
        const box = document.getElementById(id);
        return [id, box.hidden ? '' : box.textContent.trim()];
      }),
    ),
  );
}

// A page with every console line, uncaught error and failed request kept, as openGame keeps them,
// for pages that are not expected to run frames.
async function openPage(browser, url, beforeLoad) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => messages.push({ type: 'pageerror', text: String(error) }));
  await beforeLoad(page);
  await page.goto(url);
  return { page, messages };
}

const noWebGL2 = (page) =>
  page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
    };
  });
const noIndexedDB = (page) => page.evaluateOnNewDocument(() => delete window.indexedDB);
const silentIndexedDB = (page) =>
  page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => ({});
  });

const aborted = (messages) => messages.filter((m) => /Aborted\(/.test(m.text));

// Counts the page's compilations of WebAssembly, as it arrives and whole.
const countCompiles = (page) =>
  page.evaluateOnNewDocument(() => {
    window.compiles = { streaming: 0, whole: 0 };
    const { compile, compileStreaming } = WebAssembly;
    WebAssembly.compileStreaming = (...args) => {
      window.compiles.streaming++;
      return compileStreaming(...args);
    };
    WebAssembly.compile = (...args) => {
      window.compiles.whole++;
      return compile(...args);
    };
  });

describe('start-up failures', { timeout: 300000 }, () => {
  let browser, profile, site, siteWithoutData, siteOfAnotherType, copy;

  before(async () => {
    site = await serveSite();
    copy = mkdtempSync(join(tmpdir(), 'vantrel-site-'));
    cpSync(siteDir, copy, { recursive: true, filter: (path) => !path.endsWith('vantrel.data') });
    siteWithoutData = await serveSite(copy);
    siteOfAnotherType = await serveSite(siteDir, {
      types: { '.wasm': 'application/octet-stream' },
    });
    profile = freshProfile();
    browser = await launch(profile.dir);
  });
  after(async () => {
    await browser?.close();
    await site?.close();
    await siteWithoutData?.close();
    await siteOfAnotherType?.close();
    profile?.remove();
    if (copy) rmSync(copy, { recursive: true, force: true });
  });

  for (const { what, served, prepare, says } of [
    {
      what: 'the data package missing',
      served: () => siteWithoutData.url,
      prepare: () => {},
      says: /FILES DID NOT ARRIVE.*reload/,
    },
    { what: 'no WebGL 2', served: () => site.url, prepare: noWebGL2, says: /NO WEBGL 2.*browser/ },
  ]) {
    it(`says what went wrong with ${what}`, async () => {
      const { page, messages } = await openPage(browser, served(), prepare);
      const shown = await waitFor(() => messagesShown(page), (boxes) => boxes.trouble !== '');
      assert.match(shown.trouble, says);
      assert.deepEqual(
        messages.filter((m) => m.type === 'pageerror'),
        [],
        'an uncaught error',
      );
      assert.deepEqual(aborted(messages), []);
      assert.ok(!/Vantrel - /.test(await page.title()), 'frames run');
      await page.close();
    });
  }

  for (const { what, prepare } of [
    { what: 'without IndexedDB', prepare: noIndexedDB },
    { what: 'where IndexedDB never answers', prepare: silentIndexedDB },
  ]) {
    it(`plays ${what} and says so once`, async () => {
      const { page, messages } = await openGame(browser, site.url, { beforeLoad: prepare });
      const title = await waitForScreen(page, 'no-storage', titleShown);
      assert.ok(titleShown(title), 'no title screen');
      const shown = await messagesShown(page);
      assert.match(shown.note, /SCORES LAST UNTIL THE PAGE IS CLOSED/);
      assert.equal(shown.trouble, '');
      const said = messages.filter((m) => /keeps no data/.test(m.text));
      assert.equal(said.length, 1, 'not said once on the console');
      assert.deepEqual(faults(messages), []);
      assert.deepEqual(aborted(messages), []);
      // The first click starts a game and takes the note away.
      await clickAt(page, title, 0, 0);
      const play = await waitForScreen(page, 'no-storage-play', (s) => heartCount(s) === 3);
      assert.equal(heartCount(play), 3, 'no game after a click on START');
      assert.equal((await messagesShown(page)).note, '');
      await page.close();
    });
  }

  // Browsers compile WebAssembly as it arrives only when the host names its type.
  for (const { what, served, compiled } of [
    { what: 'as application/wasm', served: () => site.url, compiled: { streaming: 1, whole: 0 } },
    {
      what: 'under another type',
      served: () => siteOfAnotherType.url,
      compiled: { streaming: 0, whole: 1 },
    },
  ]) {
    it(`plays with the WebAssembly served ${what}`, async () => {
      const { page, messages } = await openGame(browser, served(), { beforeLoad: countCompiles });
      const title = await waitForScreen(page, 'wasm-type', titleShown);
      assert.ok(titleShown(title), 'no title screen');
      assert.deepEqual(await page.evaluate(() => window.compiles), compiled);
      assert.deepEqual(faults(messages), []);
      await page.close();
    });
  }
});
