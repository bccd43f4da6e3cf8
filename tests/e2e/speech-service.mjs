// The desktop's speech service for a test session, on a machine without a
// sound card: a sound server of its own with a null sink (which plays in real
// time, so that speech takes as long as it would through speakers), and
// speech-dispatcher with the espeak-ng voices on it, each with its own
// configuration and runtime folders. The program finds the service through
// SPEECHD_ADDRESS; a session without one gets an address where nothing
// answers, so that it never reaches the desktop's own service.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { stop } from './harness.mjs';

const SPEECHD_CONF = (dir, pulse) => `LogLevel 3
LogDir "${join(dir, 'log')}"
AudioOutputMethod "pulse"
AudioPulseServer "unix:${pulse}"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
`;

async function untilExists(path, child, what) {
  for (let i = 0; i < 100; i += 1) {
    if (existsSync(path)) return;
    if (child.exitCode !== null) throw new Error(`${what} ended at its start (${child.exitCode})`);
    await sleep(50);
  }
  throw new Error(`${what} did not start`);
}

/** The address of a speech service that is not there. */
export const absentSpeechService = (home) => ({
  SPEECHD_ADDRESS: `unix_socket:${join(home ?? tmpdir(), 'no-speechd.sock')}`,
});

/** Starts the sound server and the speech service; resolves with { env, stop }. */
export async function startSpeechService() {
  const dir = await mkdtemp(join(tmpdir(), 'lirrow-speech-'));
  const children = [];
  const stopAll = async () => {
    for (const child of children.reverse()) await stop(child);
    await rm(dir, { recursive: true, force: true });
  };
  try {
    const env = { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: join(dir, 'config') };
    const pulse = join(dir, 'pulse.sock');
    const verbose = process.env.LIRROW_TEST_VERBOSE ? 'inherit' : 'ignore';
    const sound = spawn(
      'pulseaudio',
      [
        '-n',
        '--daemonize=no',
        '--exit-idle-time=-1',
        '--use-pid-file=no',
        '--disable-shm=yes',
        '-L',
        'module-null-sink sink_name=quiet',
        '-L',
        `module-native-protocol-unix socket=${pulse} auth-anonymous=1`,
      ],
      { env, stdio: ['ignore', verbose, verbose] },
    );
    children.push(sound);
    await untilExists(pulse, sound, 'the sound server');
    const conf = join(dir, 'speechd');
    await mkdir(join(conf, 'modules'), { recursive: true });
    await mkdir(join(dir, 'log'));
    await writeFile(join(conf, 'speechd.conf'), SPEECHD_CONF(dir, pulse));
    await writeFile(join(conf, 'modules', 'espeak-ng.conf'), '');
    const socket = join(dir, 'speechd.sock');
    const service = spawn(
      'speech-dispatcher',
      ['-s', '-t', '0', '-C', conf, '-c', 'unix_socket', '-S', socket, '-P', join(dir, 'speechd.pid')],
      { env: { ...env, PULSE_SERVER: `unix:${pulse}` }, stdio: ['ignore', verbose, verbose] },
    );
    children.push(service);
    await untilExists(socket, service, 'the speech service');
    return { env: { SPEECHD_ADDRESS: `unix_socket:${socket}` }, stop: stopAll, logDir: join(dir, 'log') };
  } catch (error) {
    await stopAll();
    throw error;
  }
}
