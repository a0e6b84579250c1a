// A browser on the browser build, as the tests and the bench drive it: the engine named by
// VANTREL_BROWSER, chromium (the default) and firefox through puppeteer-core, webkit through its
// WebDriver (webkit.mjs), each giving a browser with newPage() and close() and pages with the part
// of puppeteer's Page used here; the game opened in a page, and its canvas read as pictures.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import puppeteer from 'puppeteer-core';
import { startDisplay, startSoundServer } from './engineservers.mjs';
import { decodePng } from './png.mjs';
import { Picture } from './screens.mjs';
import { pageReports, reportToServer, withScripts } from './server.mjs';
import { launchWebKit } from './webkit.mjs';

export const engine = process.env.VANTREL_BROWSER ?? 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine))
  throw new Error(`VANTREL_BROWSER is "${engine}": chromium, firefox or webkit`);

// A browser with the servers started for it, stopped when it closes.
class Browser {
  constructor(inner, stops) {
    this.inner = inner;
    this.stops = stops;
  }

  newPage() {
    return this.inner.newPage();
  }

  // A context of its own, with an empty cache and storage.
  createBrowserContext() {
    return this.inner.createBrowserContext();
  }

  version() {
    return this.inner.version();
  }

  async close() {
    try {
      await this.inner.close();
    } finally {
      for (const stop of this.stops) stop();
    }
  }
}

// Headless Chromium drawing WebGL on the CPU. Unlike a browser a player opens, it lets a page's
// audio run before any click or key, whatever its autoplay flags say.
function launchChromium(profileDir, width, height) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profileDir,
    defaultViewport: { width, height, deviceScaleFactor: 1 },
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-sandbox',
      `--window-size=${width},${height}`,
    ],
  });
}

// Headless Firefox ESR over WebDriver BiDi, drawing WebGL 2 with llvmpipe on a display of its
// own (it makes no WebGL 2 context without one) and playing into a sound server of its own
// (its audio contexts stay suspended without one).
async function launchFirefox(profileDir, width, height) {
  const display = await startDisplay();
  let sound;
  try {
    sound = await startSoundServer();
    const inner = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profileDir,
      defaultViewport: { width, height, deviceScaleFactor: 1 },
      env: { ...process.env, DISPLAY: display.display, PULSE_SERVER: sound.server },
    });
    return new Browser(inner, [sound.stop, display.stop]);
  } catch (error) {
    sound?.stop();
    display.stop();
    throw error;
  }
}

export async function launch(profileDir, width = 1280, height = 720) {
  if (engine === 'firefox') return launchFirefox(profileDir, width, height);
  if (engine === 'webkit') return launchWebKit(width, height);
  return new Browser(await launchChromium(profileDir, width, height), []);
}

// A browser profile of its own, so that IndexedDB starts empty; removed by remove().
export function freshProfile() {
  const dir = mkdtempSync(join(tmpdir(), 'vantrel-web-'));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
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
