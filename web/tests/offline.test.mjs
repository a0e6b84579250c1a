// Installed on a home screen and played offline: the manifest a phone reads, the game started
// again with no network once loaded, and a new build taking the place of the old one at the next
// start, every page getting all its files from one build. The site is a copy of the build's,
// whose files the tests take away and change.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { decodePng } from '../harness/png.mjs';
import { titleShown } from '../harness/screens.mjs';
import { serveSite, siteDir } from '../harness/server.mjs';
import {
  freshProfile,
  launch,
  openGame,
  waitFor,
  waitForFrames,
  waitForScreen,
} from '../harness/session.mjs';

let copy, site, profile, browser, page, messages;

before(async () => {
  copy = mkdtempSync(join(tmpdir(), 'vantrel-site-'));
  cpSync(siteDir, copy, { recursive: true });
  site = await serveSite(copy, { offline: true });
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
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const worker = () => readFileSync(sitePath('sw.js'), 'utf8');

// The build the site's worker names, and its files with their hashes.
function siteBuild(text = worker()) {
  const files = Object.fromEntries(
    [...text.matchAll(/^ {2}'([^']+)': '([0-9a-f]{64})',$/gm)].map(([, name, hash]) => [name, hash]),
  );
  return { stamp: /const build = '([0-9a-f]+)'/.exec(text)[1], files };
}

// A new build as the build writes one: the page and the script changed, and the worker stamped
// with the new files' hashes.
function makeNewBuild(label) {
  const index = readFileSync(sitePath('index.html'), 'utf8');
  writeFileSync(sitePath('index.html'), index.replace('</body>', `<!-- ${label} -->\n</body>`));
  writeFileSync(sitePath('vantrel.js'), `${readFileSync(sitePath('vantrel.js'), 'utf8')}\n// ${label}\n`);
  stampWorker();
  return siteBuild();
}

function stampWorker(names = ['index.html', 'vantrel.js']) {
  let text = worker();
  for (const name of names)
    text = text.replace(new RegExp(`'${name}': '[0-9a-f]{64}'`), `'${name}': '${sha256(readFileSync(sitePath(name)))}'`);
  const { files } = siteBuild(text);
  const stamp = sha256(Object.values(files).join('')).slice(0, 16);
  writeFileSync(sitePath('sw.js'), text.replace(/const build = '[0-9a-f]+'/, `const build = '${stamp}'`));
}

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

// Whether the cache of this build holds every file of it, and no other file.
const holdsBuild = (all, { stamp, files }) =>
  JSON.stringify(all[`vantrel-${stamp}`]) !== undefined &&
  Object.keys(all[`vantrel-${stamp}`]).length === Object.keys(files).length &&
  Object.entries(files).every(([name, hash]) => all[`vantrel-${stamp}`][name] === hash);

// The state of the page's registration: which workers it has, and in what state.
const registration = () =>
  page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r
      ? { installing: r.installing?.state, waiting: r.waiting?.state, active: r.active?.state }
      : {};
  });

// A reload counts once a new document runs frames: the old one runs frames too, and a reload
// may take its time to replace it (seen after an offline start, by tens of seconds).
async function reloadGame(tab) {
  await tab.evaluate(() => (window.vantrelBeforeReload = true));
  await tab.reload();
  await tab.waitForFunction(() => !window.vantrelBeforeReload, { timeout: 120000 });
  await waitForFrames(tab, messages);
}

// The sounds' script served to the page, which comes last of its files.
const soundsServed = (tab) =>
  tab.waitForResponse((r) => r.url().endsWith('/vantrel-sounds.js') && r.ok(), { timeout: 90000 });

// The site's files each page of the tab got, a page a list, with a SHA-256 of each.
function watchLoads(tab) {
  const loads = [];
  tab.on('response', async (response) => {
    const request = response.request();
    if (request.isNavigationRequest() && request.frame() === tab.mainFrame()) loads.push({});
    const name = new URL(response.url()).pathname.slice(1) || 'index.html';
    const load = loads.at(-1);
    if (load) load[name] = response.buffer().then(sha256, () => 'unread');
  });
  return async () =>
    Promise.all(
      loads.map(async (load) =>
        Object.fromEntries(
          await Promise.all(Object.entries(load).map(async ([n, hash]) => [n, await hash])),
        ),
      ),
    );
}

// Which of the builds gave every file of a page, or null for a mix or a stranger.
function buildOfLoad(load, builds) {
  const sites = Object.keys(load).filter((name) => name !== 'sw.js');
  const found = builds.find(({ files }) => sites.every((name) => files[name] === load[name]));
  return found ? found.stamp : null;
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

  it('starts without a network once loaded, with its sounds', { timeout: 180000 }, async () => {
    const build = siteBuild();
    const kept = await waitFor(caches, (all) => holdsBuild(all, build), 60000);
    assert.ok(holdsBuild(kept, build), `the cache is not the site's: ${JSON.stringify(kept)}`);
    // Neither the network nor the server's files: what starts comes from the cache.
    await page.setOfflineMode(true);
    const names = Object.keys(build.files);
    for (const name of names) renameSync(sitePath(name), sitePath(`${name}.away`));
    try {
      messages.length = 0;
      const sounds = soundsServed(page);
      await reloadGame(page);
      const shot = await waitForScreen(page, 'offline-title', titleShown);
      assert.ok(titleShown(shot), 'no title screen offline');
      assert.ok((await sounds).fromServiceWorker(), 'the sounds came from the network');
      assert.deepEqual(messages.filter((m) => /did not arrive/.test(m.text)), []);
    } finally {
      for (const name of names) renameSync(sitePath(`${name}.away`), sitePath(name));
      await page.setOfflineMode(false);
    }
  });

  const timeout = 240000;
  it('takes a new build whole at the next start, never a mix', { timeout }, async () => {
    const loads = watchLoads(page);
    const old = siteBuild();
    // A host caught between two builds: the new worker is there, one of its files is not yet.
    const script = readFileSync(sitePath('vantrel.js'));
    writeFileSync(sitePath('vantrel.js'), `${script}\n// the second build\n`);
    stampWorker(['vantrel.js']);
    writeFileSync(sitePath('vantrel.js'), script);
    const refused = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update();
      const installing = r.installing;
      if (!installing) return 'no new worker';
      await new Promise((resolve) => {
        installing.addEventListener('statechange', () => {
          if (installing.state === 'redundant' || installing.state === 'installed') resolve();
        });
      });
      return installing.state;
    });
    assert.equal(refused, 'redundant', 'a worker kept a file of another build');

    const second = makeNewBuild('the second build');
    // This start is still the old build's; the new one is fetched meanwhile and waits.
    await reloadGame(page);
    const state = await waitFor(registration, (r) => r.waiting === 'installed', 60000);
    assert.equal(state.waiting, 'installed', `no new build waits: ${JSON.stringify(state)}`);
    const both = await caches();
    assert.ok(holdsBuild(both, second) && holdsBuild(both, old), Object.keys(both).join());

    // The next start takes the new build, and only its cache is left.
    const sounds = soundsServed(page);
    await reloadGame(page);
    await page.waitForFunction((label) => document.body.innerHTML.includes(label), {
      timeout: 60000,
    }, 'the second build');
    await waitForFrames(page, messages);
    const shot = await waitForScreen(page, 'offline-new-build', titleShown);
    assert.ok(titleShown(shot), 'no title screen from the new build');
    await sounds;
    const kept = await waitFor(caches, (all) => Object.keys(all).length === 1, 60000);
    assert.deepEqual(Object.keys(kept), [`vantrel-${second.stamp}`]);
    assert.ok(holdsBuild(kept, second));

    const pages = (await loads()).map((load) => buildOfLoad(load, [old, second]));
    assert.ok(!pages.includes(null), `a page of two builds: ${JSON.stringify(await loads())}`);
    assert.equal(pages.at(-1), second.stamp);
    assert.ok(pages.includes(old.stamp));
  });

  it('keeps the old build while another window plays it', { timeout }, async () => {
    const loads = watchLoads(page);
    const current = siteBuild();
    const third = makeNewBuild('the third build');
    // Another window opened now plays the current build and has the new one found.
    const other = await openGame(browser, site.url);
    const state = await waitFor(registration, (r) => r.waiting === 'installed', 60000);
    assert.equal(state.waiting, 'installed', `no new build waits: ${JSON.stringify(state)}`);

    // A start meanwhile stays on the current build, whole: its sounds too.
    await page.bringToFront();
    let sounds = soundsServed(page);
    await reloadGame(page);
    await sounds;
    assert.ok(!(await page.content()).includes('the third build'), 'a start took the new build');
    assert.equal((await registration()).waiting, 'installed');

    // Once the other window is closed, the next start takes the new build.
    await other.page.close();
    sounds = soundsServed(page);
    await reloadGame(page);
    await page.waitForFunction((label) => document.body.innerHTML.includes(label), {
      timeout: 60000,
    }, 'the third build');
    await waitForFrames(page, messages);
    await sounds;
    const pages = (await loads()).map((load) => buildOfLoad(load, [current, third]));
    assert.ok(!pages.includes(null), `a page of two builds: ${JSON.stringify(await loads())}`);
    assert.deepEqual([pages[0], pages.at(-1)], [current.stamp, third.stamp]);
  });

  it('starts as it is where a waiting build never takes over', { timeout }, async () => {
    const current = siteBuild();
    // A new build whose worker never answers the page's request to take over.
    writeFileSync(
      sitePath('sw.js'),
      worker().replace("addEventListener('message'", "addEventListener('unheard'"),
    );
    const fourth = makeNewBuild('the fourth build');
    await reloadGame(page);
    const state = await waitFor(registration, (r) => r.waiting === 'installed', 60000);
    assert.equal(state.waiting, 'installed', `no new build waits: ${JSON.stringify(state)}`);

    // The next start asks it in vain, and plays the current build, whole, all the same.
    const loads = watchLoads(page);
    await reloadGame(page);
    assert.ok(!(await page.content()).includes('the fourth build'), 'a start took the new build');
    const pages = (await loads()).map((load) => buildOfLoad(load, [current, fourth]));
    assert.deepEqual(pages, [current.stamp], `pages of other builds: ${JSON.stringify(pages)}`);
  });
});
