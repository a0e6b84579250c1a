// Where the game's screens are recognised in a picture of the canvas: the colours and screens of
// tests/support/screens.txt, which the desktop's tests read too.
import { readFileSync } from 'node:fs';

// "r+g+b>150", "g<100": sums of channels compared with sums and numbers, as a test of [r, g, b].
function condition(text) {
  const [left, op, right] = text.split(/([<>])/);
  const sum = (side) => (rgb) =>
    side.split('+').reduce((total, term) => {
      const channel = 'rgb'.indexOf(term);
      return total + (channel >= 0 ? rgb[channel] : Number(term));
    }, 0);
  const [a, b] = op === '>' ? [sum(left), sum(right)] : [sum(right), sum(left)];
  return (rgb) => a(rgb) > b(rgb);
}

function readTable(file) {
  const table = { colours: {}, screens: {}, hearts: null };
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    const [kind, name, ...words] = line.trim().split(/\s+/);
    if (!kind || kind.startsWith('#')) continue;
    if (kind === 'colour') {
      const tests = words.map(condition);
      table.colours[name] = (rgb) => tests.every((test) => test(rgb));
    } else if (kind === 'screen') {
      (table.screens[name] ??= []).push(words);
    } else if (kind === 'hearts') {
      const [y, ...xs] = words.map(Number);
      table.hearts = { colour: name, y, xs };
    }
  }
  return table;
}

const table = readTable(new URL('../../tests/support/screens.txt', import.meta.url));

// An RGB picture of the canvas, kept with the PNG file it was read from and the canvas's place on
// the page (CSS pixels), with the game's guiCamera units mapped onto its pixels.
export class Picture {
  constructor({ width, height, rgb, png, clip }) {
    this.width = width;
    this.height = height;
    this.rgb = rgb;
    this.png = png;
    this.clip = clip ?? { x: 0, y: 0, width, height };
  }

  at(x, y) {
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return [0, 0, 0];
    const i = (y * this.width + x) * 3;
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }

  toPixel(guiX, guiY) {
    return [
      Math.trunc(((guiX + 10) / 20) * this.width),
      Math.trunc(((5 - guiY) / 10) * this.height),
    ];
  }

  // The point in the page's CSS pixels, where a click or a touch lands.
  toPage(guiX, guiY) {
    const { x, y, width, height } = this.clip;
    return [x + ((guiX + 10) / 20) * width, y + ((5 - guiY) / 10) * height];
  }

  // How many pixels of the box (centre and size in guiCamera units) pass the test.
  count([cx, cy], [w, h], test) {
    const [x0, y0] = this.toPixel(cx - w / 2, cy + h / 2);
    const [x1, y1] = this.toPixel(cx + w / 2, cy - h / 2);
    let n = 0;
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (test(this.at(x, y))) n++;
    return n;
  }

  // Pixels in a box, as a share of the box's area.
  share(centre, size, test) {
    const [x0, y0] = this.toPixel(centre[0] - size[0] / 2, centre[1] + size[1] / 2);
    const [x1, y1] = this.toPixel(centre[0] + size[0] / 2, centre[1] - size[1] / 2);
    return this.count(centre, size, test) / Math.max(1, (x1 - x0) * (y1 - y0));
  }
}

export const isLit = table.colours.lit;
export const isRed = table.colours.red;
export const isWhite = table.colours.white;

// Whether every line of the table's screen `name` holds for the picture.
function shown(name, s) {
  return table.screens[name].every(([first, ...box]) => {
    if (!box.length) return first.startsWith('!') ? !shown(first.slice(1), s) : shown(first, s);
    const [cx, cy, w, h, measure, above] = box;
    const centre = [Number(cx), Number(cy)];
    const size = [Number(w), Number(h)];
    const colour = table.colours[first];
    const found = measure === 'share' ? s.share(centre, size, colour) : s.count(centre, size, colour);
    return found > Number(above);
  });
}

export const titleShown = (s) => shown('browserTitle', s);

// One heart per life, counted from the left.
export function heartCount(s) {
  const { colour, y, xs } = table.hearts;
  let hearts = 0;
  for (const x of xs) {
    const [px, py] = s.toPixel(x, y);
    if (!table.colours[colour](s.at(px, py))) break;
    hearts++;
  }
  return hearts;
}

export const gameOverShown = (s) => shown('browserGameOver', s);
export const tableShown = (s) => shown('browserTable', s);

// White pixels under each of the 13 glyphs of a left-column table row.
export function rowInk(s, guiY) {
  const ink = [];
  for (let k = 1; k <= 13; k++) ink.push(s.count([-7.6 + 0.4 * k, guiY], [0.4, 0.4], isWhite));
  return ink;
}

// Glyph by glyph, two rows show the same characters.
export function sameRow(a, b) {
  return a.every((ink, k) => Math.abs(ink - b[k]) <= 5 + Math.max(ink, b[k]) / 8);
}

// Whether two shown tables differ in any row of their left column.
export const tablesDiffer = (a, b) => a.rows.some((ink, row) => !sameRow(ink, b.rows[row]));
