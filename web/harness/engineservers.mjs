// The private X display and sound server a browser gets when it needs them: Firefox draws WebGL 2
// only on a display and runs WebAudio only with a sound server; WebKit opens no window without a
// display. Each is a child of this process, stopped by stop() or at the latest when it exits.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

function startChild(command, args, options = {}) {
  const child = spawn(command, args, { stdio: 'ignore', ...options });
  const stop = () => child.exitCode === null && child.signalCode === null && child.kill();
  process.on('exit', stop);
  child.on('exit', () => process.off('exit', stop));
  return { child, stop };
}

async function waitUntil(test, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  while (!test()) {
    if (Date.now() > end) throw new Error(`${what} did not start`);
    await sleep(50);
  }
}

// Xvfb picks a free display itself and says its number on the descriptor given.
export async function startDisplay() {
  const { child, stop } = startChild(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] },
  );
  let said = '';
  child.stdio[3].on('data', (data) => (said += data));
  await waitUntil(() => said.includes('\n') || child.exitCode !== null, 'Xvfb');
  if (!said.includes('\n')) throw new Error('Xvfb did not start');
  return { display: `:${said.trim()}`, stop };
}

// A PulseAudio of its own with a null sink, reached at `server` (PULSE_SERVER). As root it only
// warns; -n leaves out the system's start-up script.
export async function startSoundServer() {
  const dir = mkdtempSync(join(tmpdir(), 'vantrel-pulse-'));
  const server = `unix:${join(dir, 'native')}`;
  const env = {
    ...process.env,
    XDG_RUNTIME_DIR: dir,
    PULSE_RUNTIME_PATH: dir,
    PULSE_STATE_PATH: dir,
    HOME: dir,
  };
  delete env.PULSE_SERVER;
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const { child, stop } = startChild(
    'pulseaudio',
    [
      '-n',
      '--daemonize=no',
      '--exit-idle-time=-1',
      '--use-pid-file=no',
      '--disable-shm=yes',
      '--load=module-null-sink sink_name=vantrel',
      `--load=module-native-protocol-unix auth-anonymous=1 socket=${join(dir, 'native')}`,
    ],
    { env },
  );
  const answers = () =>
    spawnSync('pactl', [`--server=${server}`, 'list', 'short', 'sinks']).stdout?.includes(
      'vantrel',
    );
  try {
    await waitUntil(() => child.exitCode !== null || answers(), 'PulseAudio');
    if (child.exitCode !== null) throw new Error('PulseAudio did not start');
  } catch (error) {
    stop();
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
  return {
    server,
    stop() {
      stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
