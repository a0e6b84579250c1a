// A whole game of the Windows build under Wine, played with xdotool on the display of the run:
// the title, START, the ship into the walls until the three lives are gone, a name, the table
// with that name on top, and Escape. The game runs from an installed folder in a Wine prefix of
// the test's own, so the player's data folder starts empty.
//   node tests/windows/game.test.mjs BUILD_FOLDER
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir, userInfo } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { encodePng } from '../../web/harness/png.mjs';
import {
  Picture,
  gameOverShown,
  heartCount,
  rowInk,
  sameRow,
  tableShown,
  titleShown,
} from '../../web/harness/screens.mjs';

const build = resolve(process.argv[2] ?? 'build-windows');
const work = mkdtempSync(join(tmpdir(), 'vantrel-wine-game-'));
const game = join(work, 'game');
const env = {
  ...process.env,
  WINEPREFIX: join(work, 'prefix'),
  WINEDEBUG: '-all',
  WINEDLLOVERRIDES: 'mscoree,mshtml=',
};
const users = join(env.WINEPREFIX, 'drive_c/users');
const dataFolder = join(users, userInfo().username, 'AppData/Roaming/Vantrel');
// Screenshots of each step are kept in the build folder, for a person to look at.
const kept = join(build, 'windows-game-screens');
// The title the first frame gives the game's window.
const fpsTitle = '^Vantrel - \\(FPS: [0-9]+\\)$';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// A timer that leaves the process free to end before it fires.
const timeout = (ms, value) => new Promise((done) => setTimeout(done, ms, value).unref());

// Polls until `check` returns something, or the deadline passes (then the last value).
async function waitFor(check, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = check();
    if (value || Date.now() > deadline) return value;
    await sleep(100);
  }
}

function run(command, ...args) {
  const stdio = ['ignore', 'pipe', 'ignore'];
  return execFileSync(command, args, { env, encoding: 'utf8', stdio });
}

function tryRun(command, ...args) {
  try {
    return run(command, ...args);
  } catch {
    return '';
  }
}

// The window's picture as a PPM from ImageMagick (one header, then RGB bytes).
function screenshot(window, step) {
  let ppm;
  try {
    ppm = execFileSync('import', ['-window', window, '-depth', '8', 'ppm:-'], {
      env,
      stdio: ['ignore', 'pipe', 'ignore'],
      maxBuffer: 64 << 20,
    });
  } catch {
    return null;
  }
  const header = ppm.subarray(0, 64).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) return null;
  const [, width, height] = header.map(Number);
  const rgb = ppm.subarray(header[0].length, header[0].length + width * height * 3);
  const picture = new Picture({ width, height, rgb });
  writeFileSync(join(kept, `${step}.png`), encodePng(picture));
  return picture;
}

async function waitForScreen(window, step, seen, seconds = 30) {
  let last = null;
  await waitFor(() => {
    last = screenshot(window, step) ?? last;
    return last && seen(last);
  }, seconds);
  return last;
}

// Keys and clicks go where the X server's focus is, as a player's would.
function focus(window) {
  run('xdotool', 'windowfocus', window, 'mousemove', '--window', window, '10', '10');
}

function keys(window, ...names) {
  focus(window);
  run('xdotool', 'key', '--delay', '60', ...names);
}

function clickAt(window, picture, guiX, guiY) {
  const [x, y] = picture.toPixel(guiX, guiY);
  focus(window);
  run('xdotool', 'mousemove', '--window', window, `${x}`, `${y}`, 'mousedown', '1', 'sleep', '0.1',
    'mouseup', '1');
}

describe('the Windows build under Wine, played through', { timeout: 600000 }, () => {
  let player;
  let exited;
  let output = '';

  before(() => {
    mkdirSync(kept, { recursive: true });
    run('cmake', '--install', build, '--prefix', game);
    // Wine's server outlives the programs that start it: nothing of Wine's holds the test's pipes.
    execFileSync('wineboot', ['--init'], { env, stdio: 'ignore' });
    spawn('wineserver', ['-p'], { env, stdio: 'ignore' }).unref();
  });

  after(() => {
    if (player && player.exitCode === null) player.kill();
    tryRun('wineserver', '-k');
    rmSync(work, { recursive: true, force: true });
  });

  it('starts, flies into the walls, takes a name, shows it in the table and quits', async () => {
    player = spawn('wine', [join(game, 'vantrel.exe')], { cwd: game, env });
    player.stdout.on('data', (data) => (output += data));
    player.stderr.on('data', (data) => (output += data));
    exited = new Promise((done) => player.on('exit', (code) => done(code)));

    // Wine gives the window the process id of the program it runs.
    const search = ['search', '--onlyvisible', '--pid', `${player.pid}`, '--name', fpsTitle];
    const window = await waitFor(() => tryRun('xdotool', ...search).split('\n')[0], 60);
    assert.ok(window, `no window titled with the frame rate\n${output}`);

    const title = await waitForScreen(window, '1-title', titleShown);
    assert.ok(title && titleShown(title), 'the title buttons are not drawn');
    clickAt(window, title, 0, 0);
    const play = await waitForScreen(window, '2-play', (s) => heartCount(s) === 3);
    assert.equal(heartCount(play), 3, 'no three hearts after clicking START');

    let fewest = 3;
    const over = await waitForScreen(window, '3-game-over', (s) => {
      if (!gameOverShown(s)) fewest = Math.min(fewest, heartCount(s));
      return gameOverShown(s);
    }, 180);
    assert.ok(gameOverShown(over), 'no game-over table with a red new row');
    assert.ok(fewest < 3, 'the game was over without a life lost on the way');

    keys(window, 'j', 'e', 't', 'Return');
    const back = await waitForScreen(window, '4-title-again', titleShown);
    assert.ok(titleShown(back), 'the title did not come back after Enter');

    // An installed folder of the player's own can be written: the table is the one beside the
    // game, and the data folder holds none.
    const table = join(game, 'assets', 'scores.txt');
    assert.match(readFileSync(table, 'latin1'), /^JET -?[0-9]+(AAA 0){19}$/);
    assert.ok(!existsSync(join(dataFolder, 'scores.txt')), 'a table in %APPDATA% as well');

    clickAt(window, back, 0, -1);
    // The rows come in one after another: the table is whole once two default rows look alike.
    const whole = (s) => tableShown(s) && sameRow(rowInk(s, 1.95), rowInk(s, 1.4));
    const shown = await waitForScreen(window, '5-high-scores', whole);
    assert.ok(tableShown(shown), 'the high-score table is not shown');
    assert.ok(whole(shown), 'the default rows differ');
    assert.ok(!sameRow(rowInk(shown, 2.5), rowInk(shown, 1.95)), 'no JET row on top');

    keys(window, 'space');
    const home = await waitForScreen(window, '6-title-after-table', titleShown);
    assert.ok(titleShown(home), 'a key did not bring the title back from the table');
    keys(window, 'Escape');
    const code = await Promise.race([exited, timeout(30000, 'still running')]);
    assert.equal(code, 0, `the game's exit after Escape\n${output}`);
  });
});
