// Installed on a home screen and played offline: the manifest a phone reads, the game started
// again with no network once loaded, and a new build taking the place of the old one at the next
// load, whole. The site is a copy of the build's, whose files the tests take away and change.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { decodePng } from './png.mjs';
import {
  freshProfile,
  launch,
  openGame,
  serveSite,
  siteDir,
  titleShown,
  waitFor,
  waitForFrames,
  waitForScreen,
} from './browser.mjs';

const gameFiles = ['index.html', 'vantrel.js', 'vantrel.wasm', 'vantrel.data'];
let copy, site, profile, browser, page, messages;

before(async () => {
  copy = mkdtempSync(join(tmpdir(), 'vantrel-site-'));
  cpSync(siteDir, copy, { recursive: true });
  site = await serveSite(copy);
  profile = freshProfile();
  browser = await launch(profile.dir);
});
after(async () => {
  await browser?.close();
  await site?.close();
  profile?.remove();
  if (copy) rmSync(copy, { recursive: true, force: true });
});

const sitePath = (name) => join(copy, name);
const buildStamp = () =>
  /const build = '([0-9a-f]+)'/.exec(readFileSync(sitePath('sw.js'), 'utf8'))[1];
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The page's caches by name, each file in them with a SHA-256 of what is kept.
const caches = () =>
  page.evaluate(async () => {
    const hex = (buffer) =>
      [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
    const all = {};
    for (const name of await self.caches.keys()) {
      const cache = await self.caches.open(name);
      all[name] = {};
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        all[name][new URL(request.url).pathname.slice(1)] = hex(
          await crypto.subtle.digest('SHA-256', body),
        );
      }
    }
    return all;
  });

// Only this build's cache, holding every file of the site as the site serves it now.
function holdsOnlyTheSite(all, stamp) {
  const names = Object.keys(all);
  if (names.length !== 1 || names[0] !== `vantrel-${stamp}`) return false;
  const files = readFileSync(sitePath('sw.js'), 'utf8').match(/const files = \[(.*)\];/)[1];
  const expected = files.split(', ').map((quoted) => quoted.slice(1, -1));
  const kept = all[names[0]];
  return (
    Object.keys(kept).length === expected.length &&
    expected.every((name) => kept[name] === sha256(readFileSync(sitePath(name))))
  );
}

describe('installed and offline', () => {
  it('names the game, its icons, fullscreen and landscape for a home screen', async () => {
    ({ page, messages } = await openGame(browser, site.url));
    const cdp = await page.createCDPSession();
    const { url, errors, data } = await cdp.send('Page.getAppManifest');
    assert.ok(url.endsWith('/manifest.webmanifest'), `the page links no manifest (${url})`);
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Vantrel');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.equal(manifest.background_color, '#000000');
    assert.equal(manifest.theme_color, '#000000');
    const sides = manifest.icons.map((icon) => {
      const png = decodePng(readFileSync(sitePath(icon.src)));
      assert.equal(icon.sizes, `${png.width}x${png.height}`, `${icon.src} is not its stated size`);
      return png.width;
    });
    assert.deepEqual(sides, [48, 128, 256]);
  });

  it('starts without a network once loaded', { timeout: 180000 }, async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {
      timeout: 60000,
    });
    const stamp = buildStamp();
    const kept = await waitFor(caches, (all) => holdsOnlyTheSite(all, stamp), 60000);
    assert.ok(holdsOnlyTheSite(kept, stamp), `the cache is not the site's: ${Object.keys(kept)}`);
    // Neither the network nor the server's files: what starts comes from the cache.
    await page.setOfflineMode(true);
    for (const name of gameFiles) renameSync(sitePath(name), sitePath(`${name}.away`));
    try {
      await page.reload();
      await waitForFrames(page, messages);
      const shot = await waitForScreen(page, 'offline-title', titleShown);
      assert.ok(titleShown(shot), 'no title screen offline');
    } finally {
      for (const name of gameFiles) renameSync(sitePath(`${name}.away`), sitePath(name));
      await page.setOfflineMode(false);
    }
  });

  const timeout = 180000;
  it('takes a new build whole at the next load, the old one gone', { timeout }, async () => {
    const old = buildStamp();
    const stamp = [...old].reverse().join('');
    const marker = '<!-- the second build -->';
    const index = readFileSync(sitePath('index.html'), 'utf8');
    writeFileSync(sitePath('index.html'), index.replace('</body>', `${marker}\n</body>`));
    const script = readFileSync(sitePath('vantrel.js'), 'utf8');
    writeFileSync(sitePath('vantrel.js'), `${script}\n// the second build\n`);
    const worker = readFileSync(sitePath('sw.js'), 'utf8');
    writeFileSync(sitePath('sw.js'), worker.replace(`'${old}'`, `'${stamp}'`));

    // This load is still the old build's; the browser finds the new one meanwhile.
    await page.reload();
    await waitForFrames(page, messages);
    const kept = await waitFor(caches, (all) => holdsOnlyTheSite(all, stamp), 60000);
    assert.ok(
      holdsOnlyTheSite(kept, stamp),
      `not the new build's files alone: ${JSON.stringify(kept)}`,
    );

    await page.reload();
    await waitForFrames(page, messages);
    const shown = await page.evaluate(() => document.body.innerHTML);
    assert.ok(shown.includes(marker), 'the next load is not the new build');
    const shot = await waitForScreen(page, 'offline-new-build', titleShown);
    assert.ok(titleShown(shot), 'no title screen from the new build');
  });
});
