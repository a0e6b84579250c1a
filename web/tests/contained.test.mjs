// A browser test that hangs is ended at its timeout with everything it started: the browser, the
// display and sound server started for it, their sockets and its temporary files. In each engine
// a hung test (hung-browser.mjs) runs under ctest, registered as the browser tests are, through
// contained-run, with a short timeout.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { sourceDir } from '../harness/server.mjs';
import { waitFor } from '../harness/session.mjs';

const timeoutSeconds = 30;
// What each engine's test has running when it hangs, at the least.
const started = {
  chromium: ['chromium'],
  firefox: ['firefox-esr', 'Xvfb', 'pulseaudio'],
  webkit: ['WebKitWebDriver', 'MiniBrowser', 'Xvfb'],
};
const engines = Object.keys(started);

const read = (path) => {
  try {
    return readFileSync(path, 'latin1');
  } catch {
    return ''; // gone meanwhile, or not this user's to read
  }
};

// The processes that carry the run's name in their environment, as pid => name.
function runProcesses(run) {
  const found = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    if (read(`/proc/${pid}/environ`).split('\0').includes(`VANTREL_TEST_RUN=${run}`))
      found.set(pid, read(`/proc/${pid}/comm`).trim());
  }
  return found;
}

// A zombie has ended: only its parent's wait is missing.
function running(pid) {
  const stat = read(`/proc/${pid}/stat`);
  return stat !== '' && stat[stat.lastIndexOf(')') + 2] !== 'Z';
}

// The sockets under /tmp the processes have open (Xvfb's display among them), as path and the
// file's inode: a later display of the same number is another file.
function socketsUnderTmp(pids) {
  const inodes = new Set();
  for (const pid of pids) {
    let fds = [];
    try {
      fds = readdirSync(`/proc/${pid}/fd`);
    } catch {
      continue;
    }
    for (const fd of fds) {
      try {
        const socket = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`));
        if (socket) inodes.add(socket[1]);
      } catch {} // closed meanwhile
    }
  }
  return read('/proc/net/unix')
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter(([, , , , , , inode, path]) => inodes.has(inode) && path?.startsWith('/tmp/'))
    .map(([, , , , , , , path]) => ({
      path,
      inode: statSync(path, { throwIfNoEntry: false })?.ino,
    }));
}

// What of a hung run is still there.
function leftOf(engine, { run, processes, sockets }) {
  return [
    ...[...processes].filter(([pid]) => running(pid)).map(([pid, name]) => `${name} (${pid})`),
    ...[...runProcesses(run).values()],
    ...(existsSync(run) ? [run] : []),
    ...sockets
      .filter(({ path, inode }) => statSync(path, { throwIfNoEntry: false })?.ino === inode)
      .map(({ path }) => path),
  ].map((what) => `${engine}: ${what}`);
}

test('a browser test killed at its timeout leaves nothing running or in /tmp', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'vantrel-hung-'));
  try {
    const contained = join(sourceDir, 'tests', 'contained-run');
    const hung = join(sourceDir, 'web', 'tests', 'hung-browser.mjs');
    const ready = (engine) => join(dir, `${engine}.run`);
    writeFileSync(
      join(dir, 'CTestTestfile.cmake'),
      engines
        .map(
          (engine) =>
            `add_test(hung_${engine} "${contained}" node --test "${hung}")\n` +
            `set_tests_properties(hung_${engine} PROPERTIES TIMEOUT ${timeoutSeconds} ` +
            `ENVIRONMENT "VANTREL_BROWSER=${engine};VANTREL_HUNG_READY=${ready(engine)}")\n`,
        )
        .join(''),
    );
    // Without the variable that tells a test file it runs under a test runner already.
    const { NODE_TEST_CONTEXT, ...env } = process.env;
    const ctest = spawn('ctest', ['-j', String(engines.length), '--output-on-failure'], {
      cwd: dir,
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let said = '';
    ctest.stdout.on('data', (data) => (said += data));
    ctest.stderr.on('data', (data) => (said += data));
    const ended = new Promise((resolve) => ctest.on('exit', resolve));

    const hungRuns = {};
    for (const engine of engines) {
      const run = await waitFor(
        () => read(ready(engine)).trim(),
        (run) => run !== '',
        timeoutSeconds * 1000,
      );
      assert.notEqual(run, '', `${engine}: the hung test did not start\n${said}`);
      const processes = runProcesses(run);
      const names = new Set(processes.values());
      for (const name of started[engine])
        assert.ok(names.has(name), `${engine}: no ${name} among ${[...names]}`);
      hungRuns[engine] = { run, processes, sockets: socketsUnderTmp(processes.keys()) };
    }
    assert.ok(hungRuns.firefox.sockets.length > 0, 'no display socket seen for Firefox');

    assert.notEqual(await ended, 0);
    for (const engine of engines)
      assert.match(said, new RegExp(`hung_${engine} \\.+\\*\\*\\*Timeout`));
    const everyLeft = () => engines.flatMap((engine) => leftOf(engine, hungRuns[engine]));
    assert.deepEqual(await waitFor(everyLeft, (left) => left.length === 0, 30000), []);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
