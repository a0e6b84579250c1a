// The title track in the browser, watched from outside the game: every AudioBufferSourceNode the
// page starts is noted with its buffer's length, and every stop; its context's state is read
// when asked, as a source started while its context resumes plays once it runs. Headless
// Chromium runs audio without a gesture, so the game is held to its own rule: it opens its sound
// only at the page's first click or key, as a player's browser would make it.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { soundSeconds } from '../harness/game.mjs';
import { titleShown } from '../harness/screens.mjs';
import { clickAt, engine, openGame, screenshot, waitFor } from '../harness/session.mjs';
import { browserSession } from './browser.mjs';

const titleTrack = soundSeconds('startup.wav');
const playTrack = soundSeconds('gameplay.wav');

// Runs in the page before its scripts: notes each start and stop of a buffer source, and counts
// the game's frames by its title, which it writes every 20 frames.
function watchAudio() {
  const started = [];
  window.vantrelAudio = started;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const context = this.context;
    const seconds = this.buffer ? this.buffer.duration : 0;
    this.noted = { seconds, loop: this.loop, stopped: false };
    Object.defineProperty(this.noted, 'state', { get: () => context.state, enumerable: true });
    started.push(this.noted);
    return start.apply(this, args);
  };
  const stop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.stop = function (...args) {
    if (this.noted) this.noted.stopped = true;
    return stop.apply(this, args);
  };
  let titleWrites = 0;
  const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  Object.defineProperty(Document.prototype, 'title', {
    get: title.get,
    set(text) {
      titleWrites++;
      title.set.call(this, text);
    },
  });
  window.vantrelFrames = () => titleWrites * 20;
  // The sources of the track `seconds` long started so far, or only those that play now (on a
  // running context and not stopped since; a looping source plays on by itself).
  window.vantrelSources = (seconds, playing) =>
    started.filter(
      (s) =>
        Math.abs(s.seconds - seconds) < 0.01 &&
        (!playing || (s.state === 'running' && !s.stopped)),
    ).length;
}

const session = browserSession();

// The title screen's music starts with its first frames; 40 frames leave it time, however slow
// the frames are, and 10 s the browser's sound device to start (Firefox's takes seconds to open
// its stream on a sound server).
const frames = 40;
const deviceSeconds = 10;
const waiting = { polling: 100, timeout: 90000 };

// A click on the title away from its buttons, the first gesture the page gets; resolves to the
// title track's sources that play on a running context once 40 frames have passed or one plays.
async function clickForMusic(page) {
  const title = await screenshot(page);
  assert.ok(titleShown(title), 'no title screen');
  const clickedAt = await page.evaluate(() => [window.vantrelFrames(), performance.now()]);
  await clickAt(page, title, -8, 3);
  await page.waitForFunction(
    (seconds, [frame, ms]) =>
      window.vantrelSources(seconds, true) > 0 ||
      (window.vantrelFrames() >= frame && performance.now() >= ms),
    waiting,
    titleTrack,
    [clickedAt[0] + frames, clickedAt[1] + deviceSeconds * 1000],
  );
  return page.evaluate((seconds) => window.vantrelSources(seconds, true), titleTrack);
}

const noted = (page) => page.evaluate(() => JSON.stringify(window.vantrelAudio));

it('plays the title track after the first click, and not before, then the play screen\'s', {
  timeout: 240000,
}, async () => {
  assert.ok(titleTrack > 1, `startup.wav lasts ${titleTrack} s`);
  const { page } = await openGame(session.browser, session.site.url, {
    scripts: [watchAudio],
  });
  await page.waitForFunction((n) => window.vantrelFrames() >= n, waiting, frames);
  assert.equal(
    await page.evaluate((seconds) => window.vantrelSources(seconds, false), titleTrack),
    0,
    'the title track starts before a click',
  );
  const playing = await clickForMusic(page);
  assert.ok(
    playing > 0,
    `no ${titleTrack} s source plays on a running context ${frames} frames and ` +
      `${deviceSeconds} s after the click: ` +
      (await noted(page)),
  );
  // The play screen's track is among the files the game loads after its first frames.
  await page.keyboard.press('Enter');
  const playScreen = await page
    .waitForFunction((seconds) => window.vantrelSources(seconds, true) > 0, waiting, playTrack)
    .then(
      () => true,
      () => false,
    );
  assert.ok(playScreen, `the play screen's track did not play: ${await noted(page)}`);
  await page.close();
});

// The page's sounds come after its first frame: the game starts without them, and a click made
// before they arrive brings the title track once they have.
// The download is held through DevTools' request interception, which only Chromium's has here.
it('starts without its sounds, and plays them from a click made before they came', {
  timeout: 240000,
  skip: engine !== 'chromium' && 'holding a download takes DevTools',
}, async () => {
  const held = [];
  const { page } = await openGame(session.browser, session.site.url, {
    beforeLoad: async (page) => {
      await page.evaluateOnNewDocument(watchAudio);
      await page.setRequestInterception(true);
      page.on('request', (request) =>
        request.url().endsWith('/vantrel-sounds.data') ? held.push(request) : request.continue(),
      );
    },
  });
  await waitFor(() => held.length, (n) => n === 1);
  assert.equal(held.length, 1, 'the sounds were not asked for');
  assert.equal(await clickForMusic(page), 0, 'a title track plays without its sounds');
  await held[0].continue();
  const playing = await page
    .waitForFunction((seconds) => window.vantrelSources(seconds, true) > 0, waiting, titleTrack)
    .then(
      () => true,
      () => false,
    );
  assert.ok(playing, `the title track did not play once its sounds came: ${await noted(page)}`);
});
