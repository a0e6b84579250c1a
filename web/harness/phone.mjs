// The game on a phone's screen, as the touch tests and the screenshots see it: the phones'
// viewports, what the page is watched for, and the on-screen controls where the game draws them.
import { openGame } from './session.mjs';

export const phones = {
  portrait: { width: 412, height: 915 },
  landscape: { width: 915, height: 412 },
};

// Runs in the page before its scripts. Notes every sound source started (its length, and
// whether its context runs now: one started while its context resumes plays once it runs), and
// every time the page was scrolled or zoomed, looked at on each touch event, scroll and change
// of the visual viewport.
function watchPage() {
  window.vantrelSounds = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const context = this.context;
    const noted = { seconds: this.buffer ? this.buffer.duration : 0 };
    Object.defineProperty(noted, 'running', {
      get: () => context.state === 'running',
      enumerable: true,
    });
    window.vantrelSounds.push(noted);
    return start.apply(this, args);
  };
  window.vantrelMoved = [];
  const look = (event) => {
    const view = window.visualViewport;
    const moved = {
      event: event.type,
      scroll: [window.scrollX, window.scrollY],
      scale: view ? view.scale : 1,
      offset: view ? [view.offsetLeft, view.offsetTop] : [0, 0],
    };
    if (moved.scroll.some((v) => v !== 0) || moved.scale !== 1 || moved.offset.some((v) => v))
      window.vantrelMoved.push(moved);
  };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'scroll'])
    window.addEventListener(type, look, { capture: true, passive: true });
  // Touches on the picture the page let the browser act on (scroll, zoom, make up mouse
  // events): seen after the game's own listeners.
  window.vantrelLetThrough = [];
  for (const type of ['touchstart', 'touchmove', 'touchend'])
    window.addEventListener(type, (event) => {
      if (event.target.id === 'canvas' && !event.defaultPrevented)
        window.vantrelLetThrough.push(type);
    });
  window.visualViewport?.addEventListener('resize', look);
  window.visualViewport?.addEventListener('scroll', look);
}

// A phone's viewport (3 pixels per CSS pixel where the engine can emulate it) with the page
// watched from its first script.
export function openPhone(session, phone) {
  return openGame(session.browser, session.site.url, {
    beforeLoad: (page) =>
      page.setViewport({ ...phone, deviceScaleFactor: 3, hasTouch: true, isMobile: true }),
    scripts: [watchPage],
  });
}

// The on-screen controls as the game lays them out (src/web/touchcontrols.cpp), in the page's
// CSS pixels: their sides follow the picture's height within thumb sizes; turning sits in the
// bottom-left corner, thrust in the bottom-right, pause in the top-left.
export function controlsOf(shot) {
  const { x, y, width, height } = shot.clip;
  const side = Math.min(Math.max(0.22 * height, 56), 88);
  const margin = side / 4;
  const row = y + height - margin - side / 2;
  const pauseSide = Math.max(48, 0.75 * side);
  const symbol = 0.45 * pauseSide;
  const pauseCentre = [x + margin + pauseSide / 2, y + margin + pauseSide / 2];
  return {
    turnLeft: [x + margin + side / 2, row],
    turnRight: [x + margin + 1.5 * side, row],
    thrust: [x + width - margin - side / 2, row],
    pause: pauseCentre,
    // The pause sign's two bars, left and right of its centre.
    pauseBars: [-0.3, 0.3].map((k) => [pauseCentre[0] + k * symbol, pauseCentre[1]]),
  };
}

// A page point in guiCamera units of the shot.
function toGui(shot, [px, py]) {
  const { x, y, width, height } = shot.clip;
  return [((px - x) / width) * 20 - 10, 5 - ((py - y) / height) * 10];
}

// The symbols are lit prisms in the ship's colour, white while held.
export const isShipColour = ([r, g, b]) => b > r + 15 && b > g + 8 && b > 100;
export const isWhite = ([r, g, b]) => r > 215 && g > 215 && b > 215;

// A small box (3 CSS pixels) at a page point where the symbol is solid.
function symbolAt(shot, point, test) {
  const size = [(3 / shot.clip.width) * 20, (3 / shot.clip.height) * 10];
  return shot.share(toGui(shot, point), size, test) > 0.6;
}

export function controlStates(shot) {
  const controls = controlsOf(shot);
  const state = (points) =>
    points.every((p) => symbolAt(shot, p, isWhite))
      ? 'held'
      : points.every((p) => symbolAt(shot, p, isShipColour))
        ? 'shown'
        : 'none';
  return {
    turnLeft: state([controls.turnLeft]),
    turnRight: state([controls.turnRight]),
    thrust: state([controls.thrust]),
    pause: state(controls.pauseBars),
  };
}

export const allShown = (s) => Object.values(controlStates(s)).every((v) => v === 'shown');

export async function tapAt(page, shot, guiX, guiY) {
  const [x, y] = shot.toPage(guiX, guiY);
  await page.touchscreen.tap(x, y);
}

// Where the page was moved or zoomed, and what it let the browser do with touches: a band
// beside the picture is kept still by the page's touch-action, the picture by the game.
export const pageMovement = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.body);
    return {
      scroll: [window.scrollX, window.scrollY],
      scale: window.visualViewport.scale,
      moved: window.vantrelMoved,
      letThrough: window.vantrelLetThrough,
      // WebKit knows user-select by its prefixed name alone.
      page: [
        style.touchAction,
        style.userSelect ?? style.webkitUserSelect,
        style.overscrollBehavior,
      ],
    };
  });
