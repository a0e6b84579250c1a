// WebKit (Debian's WebKitGTK MiniBrowser) through its WebDriver, WebKitWebDriver, with the part
// of puppeteer's Page the tests use. WebDriver Classic has no scripts before a page's own, no
// console and no touch screen: those come from the page as served (see server.mjs), and touches
// are TouchEvents dispatched from a script, which the game takes like a screen's.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { Builder, Key, Origin } from 'selenium-webdriver';
import { decodePng, encodePng } from './png.mjs';
import { startDisplay } from './engineservers.mjs';

const keys = {
  ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT,
  ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN,
  Enter: Key.ENTER,
  Escape: Key.ESCAPE,
  Shift: Key.SHIFT,
  Alt: Key.ALT,
  F11: Key.F11,
};
// Puppeteer's key names: KeyA is the letter a.
const keyOf = (name) => keys[name] ?? (/^Key[A-Z]$/.test(name) ? name[3].toLowerCase() : name);

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// MiniBrowser under automation keeps the page's storage in memory alone: no profile to give it.
export async function launchWebKit(width, height) {
  const display = await startDisplay();
  const port = await freePort();
  const env = { ...process.env, DISPLAY: display.display };
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const stopDriver = () => driverProcess.exitCode === null && driverProcess.kill();
  process.on('exit', stopDriver);
  try {
    const driver = await connect(port);
    const browser = new WebKitBrowser(driver, { width, height }, () => {
      stopDriver();
      display.stop();
    });
    await browser.page.setViewport({ width, height });
    return browser;
  } catch (error) {
    stopDriver();
    display.stop();
    throw error;
  }
}

async function connect(port) {
  const end = Date.now() + 20000;
  for (;;) {
    try {
      const driver = await new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({ browserName: 'MiniBrowser' })
        .build();
      await driver.manage().setTimeouts({ script: 120000 });
      return driver;
    } catch (error) {
      if (Date.now() > end) throw error;
      await sleep(100);
    }
  }
}

// One window, one page: the tests in every engine use one page at a time.
class WebKitBrowser {
  constructor(driver, size, stop) {
    this.driver = driver;
    this.size = size;
    this.stop = stop;
    this.page = new WebKitPage(driver);
  }

  // A context of its own, with an empty cache and storage: a session keeps nothing and has one
  // window, so a new session is one.
  createBrowserContext() {
    return launchWebKit(this.size.width, this.size.height);
  }

  // The user agent names a frozen version: the driver knows the real one.
  async version() {
    return `WebKitGTK/${(await this.driver.getCapabilities()).get('browserVersion')}`;
  }

  async newPage() {
    await this.driver.get('about:blank');
    return this.page;
  }

  async close() {
    try {
      await this.driver.quit();
    } finally {
      this.stop();
    }
  }
}

class WebKitPage {
  constructor(driver) {
    this.driver = driver;
    this.keyboard = new WebKitKeyboard(driver, this);
    this.mouse = {
      click: (x, y) =>
        driver
          .actions({ async: true })
          .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
          .click()
          .perform(),
    };
    this.touchscreen = new ScriptedTouchscreen(this);
  }

  goto(url) {
    return this.driver.get(url);
  }

  reload() {
    return this.driver.navigate().refresh();
  }

  title() {
    return this.driver.getTitle();
  }

  async close() {
    await this.driver.get('about:blank');
  }

  // Runs fn(...args) in the page and gives what it returns, awaited when a promise.
  async evaluate(fn, ...args) {
    const { value, error } = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       Promise.resolve()
         .then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
         .then((value) => done({ value: value === undefined ? null : value }),
               (error) => done({ error: String(error && error.stack || error) }));`,
      ...args,
    );
    if (error !== undefined) throw new Error(`in the page: ${error}`);
    return value;
  }

  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
    const end = Date.now() + timeout;
    while (!(await this.evaluate(fn, ...args))) {
      if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${fn}`);
      await sleep(polling);
    }
  }

  // The window is sized so that its page has the size asked for; WebKitGTK cannot emulate
  // another pixel ratio or a phone.
  // GTK keeps MiniBrowser's window as wide as its toolbar at least (447 pixels): a page asked
  // narrower is as narrow as that.
  async setViewport({ width, height }) {
    const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
    const window = this.driver.manage().window();
    const before = await window.getRect();
    const after = await window.setRect({
      width: before.width + width - w,
      height: before.height + height - h,
    });
    await this.waitForFunction(
      (w, h) => innerWidth === w && innerHeight === h,
      { timeout: 10000 },
      w + after.width - before.width,
      h + after.height - before.height,
    );
  }

  async screenshot({ clip }) {
    const png = Buffer.from(await this.driver.takeScreenshot(), 'base64');
    if (!clip) return png;
    const whole = decodePng(png);
    const x0 = Math.round(clip.x);
    const y0 = Math.round(clip.y);
    const width = Math.min(Math.round(clip.width), whole.width - x0);
    const height = Math.min(Math.round(clip.height), whole.height - y0);
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++) {
      const from = ((y0 + y) * whole.width + x0) * 3;
      whole.rgb.copy(rgb, y * width * 3, from, from + width * 3);
    }
    return encodePng({ width, height, rgb });
  }
}

class WebKitKeyboard {
  constructor(driver, page) {
    this.driver = driver;
    this.page = page;
  }

  down(name) {
    return this.driver.actions({ async: true }).keyDown(keyOf(name)).perform();
  }

  up(name) {
    return this.driver.actions({ async: true }).keyUp(keyOf(name)).perform();
  }

  async press(name) {
    await this.down(name);
    await this.up(name);
  }

  async type(text) {
    for (const character of text) await this.press(character);
  }

  // Text without key codes, as a phone's keyboard gives it.
  sendCharacter(character) {
    return this.page.evaluate((c) => document.execCommand('insertText', false, c), character);
  }
}

// Fingers as TouchEvents on the element under each, made with document.createTouch, which
// WebKit keeps where its Touch constructor is refused. Events from a script are no gesture: the
// page's sound does not start at them.
class ScriptedTouchscreen {
  trusted = false;

  constructor(page) {
    this.page = page;
    this.fingers = new Map();
    this.nextId = 1;
  }

  send(type, changedId) {
    const fingers = [...this.fingers].map(([id, [x, y]]) => [id, x, y]);
    return this.page.evaluate(
      (type, fingers, changedId) => {
        const target = (x, y) => document.elementFromPoint(x, y) ?? document.body;
        const touch = ([id, x, y]) => document.createTouch(window, target(x, y), id, x, y, x, y);
        const changed = fingers.find(([id]) => id === changedId);
        const down = type === 'touchend' ? fingers.filter(([id]) => id !== changedId) : fingers;
        target(changed[1], changed[2]).dispatchEvent(
          new TouchEvent(type, {
            touches: document.createTouchList(...down.map(touch)),
            targetTouches: document.createTouchList(...down.map(touch)),
            changedTouches: document.createTouchList(touch(changed)),
            bubbles: true,
            cancelable: true,
          }),
        );
      },
      type,
      fingers,
      changedId,
    );
  }

  async touchStart(x, y) {
    const id = this.nextId++;
    this.fingers.set(id, [Math.round(x), Math.round(y)]);
    await this.send('touchstart', id);
    return {
      move: async (toX, toY) => {
        this.fingers.set(id, [Math.round(toX), Math.round(toY)]);
        await this.send('touchmove', id);
      },
      end: async () => {
        await this.send('touchend', id);
        this.fingers.delete(id);
      },
    };
  }

  async tap(x, y) {
    const finger = await this.touchStart(x, y);
    await finger.end();
  }
}
