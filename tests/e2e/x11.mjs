// The program's window on the virtual display, seen and handled through the X
// tools (xdotool, xprop, xev). The virtual display runs no window manager, so
// these helpers also stand in for one where a test needs it.
import { execFile, spawn } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { ROOT, waitFor } from './harness.mjs';

const exec = promisify(execFile);

async function tool(env, command, args) {
  try {
    const { stdout } = await exec(command, args, { env });
    return stdout.trim();
  } catch (error) {
    // xdotool's search exits with 1 when nothing matches.
    if (error.code === 1 && !error.stderr?.trim()) return '';
    throw error;
  }
}

const ids = (text) => text.split('\n').filter(Boolean).map(Number);

/** The X class (instance and class name) of the program's window: its desktop entry's id. */
export const WINDOW_CLASS = 'com.quenby.app';

/** The program's windows that are mapped on the display. */
export async function programWindows(env) {
  const pattern = `^${WINDOW_CLASS.replaceAll('.', '\\.')}$`;
  // The search walks the whole window tree; a window that goes away during the
  // walk (a tooltip, a closing dialog) makes it fail with BadWindow. Walk again.
  for (let attempt = 1; ; attempt++) {
    try {
      return ids(await tool(env, 'xdotool', ['search', '--onlyvisible', '--classname', pattern]));
    } catch (error) {
      if (attempt >= 5 || !String(error.stderr).includes('BadWindow')) throw error;
    }
  }
}

export const windowName = (env, id) => tool(env, 'xdotool', ['getwindowname', String(id)]);

export async function windowGeometry(env, id) {
  const text = await tool(env, 'xdotool', ['getwindowgeometry', '--shell', String(id)]);
  const field = (name) => Number(text.match(new RegExp(`^${name}=(-?\\d+)$`, 'm'))[1]);
  return { x: field('X'), y: field('Y'), width: field('WIDTH'), height: field('HEIGHT') };
}

/** The top-level window that holds the input focus, or null. */
export async function focusedWindow(env) {
  try {
    return Number(await tool(env, 'xdotool', ['getwindowfocus'])) || null;
  } catch {
    return null; // the focus is on the root window or nowhere
  }
}

/** Takes the window off the screen, as a window manager does when it minimises one. */
export const hideWindow = (env, id) => tool(env, 'xdotool', ['windowunmap', '--sync', String(id)]);

/** Sets the window's _NET_WM_STATE atoms, the way a window manager reports its state. */
export function setWindowState(env, id, atoms) {
  const args = atoms.length
    ? ['-id', String(id), '-f', '_NET_WM_STATE', '32a', '-set', '_NET_WM_STATE', atoms.join(',')]
    : ['-id', String(id), '-remove', '_NET_WM_STATE'];
  return tool(env, 'xprop', args);
}

/**
 * Records the client messages that programs send to the root window, which is
 * where a window manager receives requests such as "make this window full
 * screen". Resolves once the recorder provably listens.
 */
export async function watchWindowManagerRequests(env) {
  const xev = spawn('xev', ['-root', '-event', 'substructure', '-event', 'property'], {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let output = '';
  xev.stdout.on('data', (chunk) => (output += chunk));
  const stop = () => xev.kill();
  try {
    // A property change on the root window shows up once xev has selected its events.
    await waitFor(
      async () => {
        await tool(env, 'xprop', ['-root', '-f', '_LIRROW_E2E_PROBE', '8s', '-set', '_LIRROW_E2E_PROBE', '1']);
        return output.includes('_LIRROW_E2E_PROBE');
      },
      { timeout: 5000, interval: 100, message: 'xev did not start' },
    );
  } catch (error) {
    stop();
    throw error;
  }
  return {
    /** [{ window, type }] for every client message seen so far. */
    requests() {
      const found = [];
      const pattern = /ClientMessage event,[^\n]*window (0x[0-9a-f]+),\s*\n\s*message_type 0x[0-9a-f]+ \(([^)]*)\)/g;
      for (const [, window, type] of output.matchAll(pattern)) found.push({ window: Number(window), type });
      return found;
    },
    stop,
  };
}

/**
 * Starts the stand-in for a window manager's full-screen and maximise handling
 * (build/tests/state-manager): requests then resize the window to the screen
 * and back, and set its _NET_WM_STATE. Resolves once it listens, with `stop()`.
 */
export async function startStateManager(env) {
  const child = spawn(join(ROOT, 'build/tests/state-manager'), [], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  const stop = () => child.kill();
  try {
    await waitFor(() => output.includes('ready') || child.exitCode !== null, {
      message: 'state-manager did not start',
    });
    if (child.exitCode !== null) throw new Error(`state-manager exited (${child.exitCode})`);
  } catch (error) {
    stop();
    throw error;
  }
  return { stop };
}
