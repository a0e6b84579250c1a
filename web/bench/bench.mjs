// The browser build's figures for scripts/bench: the bytes a player downloads (all of them, and
// those before the first frame), the time from navigation to the first frame, and the frames of
// the title and play screens at 1280x720 in headless Chromium (SwiftShader), Firefox (llvmpipe,
// with a display and a sound server of its own) or WebKit (MiniBrowser through its WebDriver, on
// a display of its own), beside the desktop game's frames of the same screens at
// the same size when scripts/bench passes them (files of "end_ms work_ms" lines,
// web/bench/frametimes.c).
//
// Usage: [VANTREL_BROWSER=chromium|firefox|webkit] node web/bench/bench.mjs [--desktop-title FILE --desktop-play FILE]
// The engines are launched as the tests launch them (web/harness/session.mjs).
// Everything is measured from outside the game: requestAnimationFrame is wrapped by a script the
// test server puts before the page's own, and the first frame is the one that first sets the
// window title to its frame rate.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';
import { serveSite, setupScript, withScripts } from '../harness/server.mjs';
import { engine, launch } from '../harness/session.mjs';

const WIDTH = 1280;
const HEIGHT = 720;
const LOADS = Number(process.env.LOADS ?? 5);
const SETTLE_MS = 2000;
const MEASURE_MS = 5000;
// The touch controls are timed in turns of this long, shown and not, over MEASURE_MS.
const TURN_MS = 500;
const TRACE_MS = 2000;
const GOAL_FIRST_FRAME_MS = 800;
const GOAL_X_DESKTOP = 1.25;
const GOAL_DOWNLOAD_BYTES = 5e6;
const GOAL_FIRST_FRAME_BYTES = 1.5e6;
// What the on-screen touch controls may add to a play frame.
const GOAL_X_WITHOUT_CONTROLS = 1.05;

const site = process.env.DEVSITE ?? fileURLToPath(new URL('../../build-web/site', import.meta.url));
const { values: args } = parseArgs({
  options: {
    'desktop-title': { type: 'string' },
    'desktop-play': { type: 'string' },
    screenshots: { type: 'string' },
  },
});
const chromium = engine === 'chromium';
const webkit = engine === 'webkit';

// Runs in the page before its own scripts.
function instrument() {
  const frames = [];
  window.vantrelBenchFrames = frames;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const start = performance.now();
      try {
        callback(time);
      } finally {
        frames.push([start, performance.now() - start]);
      }
    });
  // Time inside each WebGL call, gathered while window.vantrelBenchGL holds a table.
  window.vantrelBenchGL = null;
  const gl = WebGL2RenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(gl)) {
    const call = Object.getOwnPropertyDescriptor(gl, name).value;
    if (typeof call !== 'function' || name === 'constructor') continue;
    gl[name] = function (...args) {
      const table = window.vantrelBenchGL;
      if (!table) return call.apply(this, args);
      const start = performance.now();
      try {
        return call.apply(this, args);
      } finally {
        const entry = (table[name] ??= [0, 0]);
        entry[0] += 1;
        entry[1] += performance.now() - start;
      }
    };
  }
  // The page's own script takes its loading status away when the runtime is ready, just before
  // the game's main() starts it up in the same task; the page changes once that task is over.
  document.addEventListener('DOMContentLoaded', () => {
    const status = document.getElementById('status');
    const remove = status.remove;
    status.remove = function () {
      window.vantrelBenchRuntimeReadyMs = performance.now();
      remove.call(this);
    };
    const observer = new MutationObserver(() => {
      if (document.getElementById('status')) return;
      window.vantrelBenchStartedMs = performance.now();
      observer.disconnect();
    });
    observer.observe(document.body, { childList: true });
  });
  const title = Object.getOwnPropertyDescriptor(Document.prototype, 'title');
  Object.defineProperty(Document.prototype, 'title', {
    configurable: true,
    get() {
      return title.get.call(this);
    },
    set(value) {
      if (window.vantrelBenchFirstFrameMs === undefined && /^Vantrel - \(FPS: /.test(value)) {
        window.vantrelBenchFirstFrameMs = performance.now();
        window.vantrelBenchGLBeforeFirstFrame = window.vantrelBenchGL;
        window.vantrelBenchGL = null;
      }
      title.set.call(this, value);
    },
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const percentile95 = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(0.95 * sorted.length) - 1)];
};
const medianIndex = (loads) => loads.indexOf(
  [...loads].sort((a, b) => a.firstFrame - b.firstFrame)[Math.floor((loads.length - 1) / 2)]);
const intervals = (ends) => ends.slice(1).map((end, i) => end - ends[i]);
const ms = (value) => (value >= 100 ? `${value.toFixed(0)} ms` : `${value.toFixed(2)} ms`);
const verdict = (ok) => (ok ? 'met' : 'MISSED');

async function openGame(context, url, { glFromStart = false, touch = false } = {}) {
  const page = await context.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: touch });
  // WebKit's WebDriver tells nothing of the page's console.
  let failed = new Promise(() => {});
  if (!webkit) {
    failed = new Promise((resolve, reject) => page.on('pageerror', reject));
    page.on('console', (message) => {
      if (message.type() !== 'log') console.error(`page ${message.type()}: ${message.text()}`);
    });
  }
  const scripts = glFromStart ? [instrument, () => (window.vantrelBenchGL = {})] : [instrument];
  await page.goto(withScripts(url, scripts));
  await Promise.race([failed,
    page.waitForFunction(() => window.vantrelBenchFirstFrameMs !== undefined, { timeout: 60000 })]);
  return page;
}

// Each load in a context of its own: an empty cache and storage, as for a new player.
async function firstFrames(browser, url) {
  const loads = [];
  for (let i = 0; i < LOADS; i++) {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, url, { glFromStart: true });
    loads.push(await page.evaluate(() => ({
      firstFrame: window.vantrelBenchFirstFrameMs,
      runtimeReady: window.vantrelBenchRuntimeReadyMs,
      started: window.vantrelBenchStartedMs,
      downloaded: Math.max(...performance.getEntriesByType('resource')
        .filter((r) => r.responseEnd <= window.vantrelBenchFirstFrameMs).map((r) => r.responseEnd)),
      // The page itself and what came before the first frame.
      before: ['index.html', ...performance.getEntriesByType('resource')
        .filter((r) => r.responseEnd <= window.vantrelBenchFirstFrameMs)
        .map((r) => new URL(r.name).pathname.slice(1))],
      gl: window.vantrelBenchGLBeforeFirstFrame,
    })));
    await context.close();
    console.error(`load ${i + 1}: first frame at ${ms(loads[i].firstFrame)}`);
  }
  return loads;
}

// The page's frames over MEASURE_MS (or `time`): each callback's own time and the interval
// between starts.
async function frames(page, time = MEASURE_MS) {
  const first = await page.evaluate(() => window.vantrelBenchFrames.length);
  await sleep(time);
  const taken = await page.evaluate((from) => window.vantrelBenchFrames.slice(from), first);
  return { work: taken.map(([, work]) => work), starts: taken.map(([start]) => start) };
}

// Busy time per frame of the browser's busiest threads over TRACE_MS, from the top-level tasks of
// a trace: where a frame's time goes beyond the page's own script (the GPU process's SwiftShader
// drawing, the compositor).
async function threadLoad(page) {
  if (!chromium) return glLoad(page);
  await page.tracing.start({ categories: ['toplevel', '__metadata'] });
  const { gl, count } = await glCallsOver(page);
  const trace = JSON.parse(new TextDecoder().decode(await page.tracing.stop()));
  const names = new Map();
  const processes = new Map();
  const busy = new Map();
  for (const event of trace.traceEvents) {
    if (event.ph === 'M' && event.name === 'thread_name')
      names.set(`${event.pid}/${event.tid}`, event.args.name);
    else if (event.ph === 'M' && event.name === 'process_name')
      processes.set(event.pid, event.args.name);
    else if (event.ph === 'X' && event.cat === 'toplevel' && event.dur) {
      const key = `${event.pid}/${event.tid}`;
      busy.set(key, (busy.get(key) ?? 0) + event.dur / 1000);
    }
  }
  const threads = [...busy.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 3)
    .map(([key, total]) => {
      const process = processes.get(Number(key.split('/')[0])) ?? 'process';
      return `${process} ${names.get(key) ?? key} ${ms(total / count)}`;
    })
    .join(', ');
  return { threads, gl: glSummary(gl, count) };
}

// Time inside WebGL calls (per frame when FRAMES is given): all of them, and getError, which
// waits for an answer from the GPU process.
function glSummary(table, frames = 1) {
  const calls = Object.values(table ?? {});
  const total = calls.reduce((sum, [, time]) => sum + time, 0);
  const [count, time] = table?.getError ?? [0, 0];
  return `WebGL calls ${ms(total / frames)} (${(calls.reduce((sum, [n]) => sum + n, 0) / frames).toFixed(0)} calls), ` +
    `of it getError ${ms(time / frames)} (${(count / frames).toFixed(0)} calls)`;
}

function desktopFrames(path) {
  if (!path) return null;
  const lines = readFileSync(path, 'utf8').trim().split('\n').filter(Boolean);
  const pairs = lines.map((line) => line.split(' ').map(Number));
  return { work: pairs.map(([, work]) => work), ends: pairs.map(([end]) => end) };
}

// The page's WebGL calls over TRACE_MS, and how many frames it ran meanwhile (at least one).
async function glCallsOver(page) {
  const first = await page.evaluate(() => window.vantrelBenchFrames.length);
  await page.evaluate(() => (window.vantrelBenchGL = {}));
  await sleep(TRACE_MS);
  const gl = await page.evaluate(() => {
    const table = window.vantrelBenchGL;
    window.vantrelBenchGL = null;
    return table;
  });
  const count = (await page.evaluate(() => window.vantrelBenchFrames.length)) - first;
  return { gl, count: Math.max(count, 1) };
}

// Without a trace (Firefox): the time inside WebGL calls alone.
async function glLoad(page) {
  const { gl, count } = await glCallsOver(page);
  return { threads: 'not traced in this engine', gl: glSummary(gl, count) };
}

const gzipped = (name) => gzipSync(readFileSync(join(site, name)), { level: 9 }).length;

// The bench's own script, served before the page's, is none of the player's bytes.
function firstFrameBytesRow(names) {
  const unique = [...new Set(names)].filter((name) => `/${name}` !== setupScript).sort();
  const packed = unique.reduce((sum, name) => sum + gzipped(name), 0);
  return ['first frame: bytes before it (gzip -9)', `${(packed / 1e6).toFixed(2)} MB`,
    unique.join(' '), `goal < 1.5 MB: ${verdict(packed < GOAL_FIRST_FRAME_BYTES)}`];
}

function downloadRows() {
  const rows = [];
  let raw = 0;
  let packed = 0;
  for (const name of readdirSync(site).sort()) {
    const body = readFileSync(join(site, name));
    const gzipped = gzipSync(body, { level: 9 }).length;
    raw += body.length;
    packed += gzipped;
    rows.push([`download: ${name}`, `${body.length} B`, `${gzipped} B gzip -9`]);
  }
  rows.push(['download: total', `${(raw / 1e6).toFixed(2)} MB`,
    `${(packed / 1e6).toFixed(2)} MB gzip -9`, `goal < 5 MB gzipped: ${verdict(packed < GOAL_DOWNLOAD_BYTES)}`]);
  return rows;
}

function frameRows(label, web, desktop, load) {
  const webMedian = median(web.work);
  const rows = [[`${label}: page's frame callback`, `median ${ms(webMedian)}`,
    `p95 ${ms(percentile95(web.work))}`, `${web.work.length} frames`]];
  const gaps = web.intervals ?? intervals(web.starts);
  rows.push([`${label}: page's frame interval`, `median ${ms(median(gaps))}`,
    `p95 ${ms(percentile95(gaps))}`]);
  rows.push([`${label}: inside WebGL calls, per frame`, load.gl]);
  rows.push([`${label}: busiest browser threads, per frame`, load.threads]);
  if (desktop) {
    const desktopMedian = median(desktop.work);
    const factor = webMedian / desktopMedian;
    rows.push([`${label}: desktop frame work`, `median ${ms(desktopMedian)}`,
      `p95 ${ms(percentile95(desktop.work))}`, `${desktop.work.length} frames`]);
    rows.push([`${label}: desktop frame interval`, `median ${ms(median(intervals(desktop.ends)))}`]);
    rows.push([`${label}: x desktop (callback / work)`, factor.toFixed(2),
      `goal <= ${GOAL_X_DESKTOP}: ${verdict(factor <= GOAL_X_DESKTOP)}`]);
  }
  return rows;
}

// Runs once the page has shown this many more frames.
const framesPass = (page, count) =>
  page.evaluate((count) => new Promise((resolve) => {
    const next = () => (--count > 0 ? requestAnimationFrame(next) : resolve());
    requestAnimationFrame(next);
  }), count);

// Frames of several turns as one: their callbacks, and the intervals within each turn.
function joined(turns) {
  return { work: turns.flatMap((turn) => turn.work),
    intervals: turns.flatMap((turn) => intervals(turn.starts)) };
}

// The first maze again in a page of its own, started by a tap, in turns: with the on-screen
// controls drawn (a tap, touch used last) and without them (a key the game ignores in play, which
// makes the player a keyboard's), so that the machine's load, which moves from second to second
// here, weighs on both alike.
async function touchPlay(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, url, { touch: true });
    await sleep(SETTLE_MS);
    await page.touchscreen.tap(WIDTH / 2, HEIGHT / 2);
    await sleep(1000);
    console.error('timing the play screen with the touch controls and without, in turns');
    const shown = [];
    const hidden = [];
    for (let turn = 0; turn < MEASURE_MS / TURN_MS / 2; turn++) {
      await page.touchscreen.tap(WIDTH / 2, HEIGHT / 2);
      await framesPass(page, 2);
      shown.push(await frames(page, TURN_MS));
      await page.keyboard.press('Shift');
      await framesPass(page, 2);
      hidden.push(await frames(page, TURN_MS));
    }
    await page.touchscreen.tap(WIDTH / 2, HEIGHT / 2);
    const load = await threadLoad(page);
    if (args.screenshots) await page.screenshot({ path: join(args.screenshots, 'web-touch-play.png') });
    return { play: joined(shown), without: joined(hidden), load };
  } finally {
    await context.close();
  }
}

function controlsRow(play, touched) {
  const factor = median(touched.work) / median(play.work);
  return [['play: with the touch controls x without (same page, in turns)', factor.toFixed(2),
    `goal <= ${GOAL_X_WITHOUT_CONTROLS}: ${verdict(factor <= GOAL_X_WITHOUT_CONTROLS)}`]];
}

async function main() {
  // Cross-origin isolated, so that performance.now() counts in microseconds rather than in the
  // tenths of a millisecond (Chromium) or milliseconds (Firefox, WebKit) a page gets otherwise:
  // a frame of under a millisecond is measured, not rounded.
  const isolated = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  };
  const served = await serveSite(site, { offline: true, headers: isolated });
  const { url } = served;
  const profile = mkdtempSync(join(tmpdir(), 'vantrel-web-bench-'));
  const browser = await launch(profile, WIDTH, HEIGHT);
  try {
    const version = await browser.version();
    const loads = await firstFrames(browser, url);
    const context = await browser.createBrowserContext();
    const page = await openGame(context, url);
    const fineTimers = await page.evaluate(() => window.crossOriginIsolated === true);
    await sleep(SETTLE_MS);
    console.error('timing the title screen');
    const title = await frames(page);
    const titleLoad = await threadLoad(page);
    if (args.screenshots) await page.screenshot({ path: join(args.screenshots, 'web-title.png') });
    // START is drawn in the middle of the title screen.
    await page.mouse.click(WIDTH / 2, HEIGHT / 2);
    await sleep(1000);
    console.error('timing the play screen');
    const play = await frames(page);
    const playLoad = await threadLoad(page);
    if (args.screenshots) await page.screenshot({ path: join(args.screenshots, 'web-play.png') });
    await context.close();
    // Firefox over WebDriver BiDi emulates no touch screen.
    const touched = chromium ? await touchPlay(browser, url) : null;

    const firstFrame = median(loads.map((load) => load.firstFrame));
    const rows = [
      [`first frame after navigation (median of ${LOADS} fresh loads)`, ms(firstFrame),
        `goal < 0.8 s: ${verdict(firstFrame < GOAL_FIRST_FRAME_MS)}`],
      firstFrameBytesRow(loads.flatMap((load) => load.before)),
      ['first frame: files downloaded by', ms(median(loads.map((load) => load.downloaded)))],
      ['first frame: runtime ready (wasm, data, storage) by', ms(median(loads.map((load) => load.runtimeReady)))],
      ["first frame: the game's start-up (main) done by", ms(median(loads.map((load) => load.started)))],
      ['first frame: before it, inside WebGL calls', glSummary(loads[medianIndex(loads)].gl)],
      ...frameRows('title', title, desktopFrames(args['desktop-title']), titleLoad),
      ...frameRows('play, first maze after START', play, desktopFrames(args['desktop-play']), playLoad),
      ...(touched ? [
        ...frameRows('play, first maze after START by touch (on-screen controls)', touched.play,
          null, touched.load),
        [`play by touch, without the controls: page's frame callback`,
          `median ${ms(median(touched.without.work))}`, `${touched.without.work.length} frames`],
        ...controlsRow(touched.without, touched.play)] : []),
      ...downloadRows(),
    ];
    const renderer = chromium ? 'SwiftShader' : 'llvmpipe';
    const shown = webkit ? 'on a virtual display' : 'headless';
    const timers = fineTimers ? 'cross-origin isolated' : 'NOT cross-origin isolated: coarse timers';
    console.log(`Browser build: ${version} ${shown}, WebGL 2 on ${renderer}, ${WIDTH}x${HEIGHT}, ${timers}`);
    const width = Math.max(...rows.map(([label]) => label.length));
    for (const [label, ...cells] of rows) console.log(`${label.padEnd(width)}  ${cells.join(', ')}`);
  } finally {
    await browser.close();
    await served.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

await main();
