// The browser engine the tests drive, named by VANTREL_BROWSER: chromium (the default) and
// firefox through puppeteer-core, webkit through its WebDriver (webkit.mjs). Each gives the tests
// a browser with newPage() and close(), its pages with the part of puppeteer's Page they use.
import puppeteer from 'puppeteer-core';
import { startDisplay, startSoundServer } from './servers.mjs';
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
