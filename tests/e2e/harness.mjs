// Starts the real program for one end-to-end test: its own virtual display,
// its own session bus and its own data folders, driven by WebKitWebDriver.
import { spawn } from 'node:child_process';
import { mkdtemp, readdir, readFile, readlink, realpath, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { once } from 'node:events';
import { setTimeout as sleep } from 'node:timers/promises';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';

export const ROOT = resolve(import.meta.dirname, '../..');
export const BINARY = join(ROOT, 'build/lirrow');
export const INDEX_URL = 'lirrow://app/index.html';
// A page of the program's own origin that is no asset: the host answers "not
// found", and the page still gets the bridge.
const BLANK_URL = 'lirrow://app/e2e-blank';

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.unref();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// Starts a child and resolves with it once `ready(line)` accepts a line of its output.
function spawnUntil(command, args, { env, stream = 'stdout', ready }) {
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((done, fail) => {
    let buffered = '';
    child[stream].on('data', (chunk) => {
      buffered += chunk;
      const lines = buffered.split('\n');
      buffered = lines.pop();
      for (const line of lines) {
        const value = ready(line);
        if (value !== undefined) done({ child, value });
      }
    });
    child.on('error', fail);
    child.on('exit', (code) => fail(new Error(`${command} exited early (${code})`)));
  });
}

async function startXvfb(width, height) {
  const { child, value } = await spawnUntil(
    'Xvfb',
    ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'],
    { env: process.env, ready: (line) => (/^\d+$/.test(line.trim()) ? `:${line.trim()}` : undefined) },
  );
  return { child, display: value };
}

async function startBus(env) {
  const { child, value } = await spawnUntil(
    'dbus-daemon',
    ['--session', '--nofork', '--print-address=1', '--nopidfile'],
    { env, ready: (line) => (line.startsWith('unix:') ? line.trim() : undefined) },
  );
  return { child, address: value };
}

async function startDriver(env, cwd) {
  const port = await freePort();
  // The program inherits the driver's working directory.
  // LIRROW_TEST_VERBOSE=1 shows the driver's and the program's output (with LIRROW_CONSOLE, the page's console).
  const stdio = process.env.LIRROW_TEST_VERBOSE ? 'inherit' : 'ignore';
  const child = spawn('WebKitWebDriver', [`--port=${port}`], { env, cwd, stdio });
  for (let i = 0; i < 100; i++) {
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return { child, url: `http://127.0.0.1:${port}` };
    } catch {}
    await sleep(50);
  }
  child.kill();
  throw new Error('WebKitWebDriver did not start');
}

/** Polls `check` until it gives a truthy value, which it resolves with. */
export async function waitFor(check, { timeout = 5000, interval = 50, message = 'condition not met' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${message} within ${timeout} ms`);
    await sleep(interval);
  }
}

/** Ids of the running processes of the program that this test process started. */
export async function runningPrograms() {
  const binary = await realpath(BINARY);
  const parents = new Map();
  const programs = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      // "pid (name) state ppid …"; the name may hold spaces and parentheses.
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if ((await readlink(`/proc/${entry}/exe`)) === binary) programs.push(Number(entry));
    } catch {
      // Gone meanwhile, or a zombie without an executable.
    }
  }
  const startedHere = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === process.pid) return true;
    return false;
  };
  return programs.filter(startedHere);
}

/** Ends a child process: asked first, then made to if it lingers. */
export async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode) return;
  child.kill('SIGTERM');
  await Promise.race([once(child, 'exit'), sleep(3000)]);
  if (child.exitCode === null && !child.signalCode) child.kill('SIGKILL');
}

/** The variables of a test's session: its display, its own data folders, English. */
function sessionEnv(display, home, env) {
  return {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_RUNTIME_DIR: home,
    WAYLAND_DISPLAY: '',
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: '1',
    // English, and no country lookup leaving the machine, unless a test asks otherwise.
    LANGUAGE: 'en_US',
    LIRROW_TRACE_URL: 'http://127.0.0.1:1/cdn-cgi/trace',
    ...env,
  };
}

/**
 * Starts the reader with `args` and returns a handle with the WebDriver `driver`
 * and helpers. Options: `env` (extra variables, e.g. GDK_SCALE), `screen`
 * ([width, height] of the virtual display), `home` (reuse a data folder from an
 * earlier run), `cwd` (the program's working directory), `waitForPage` (default true),
 * `beforeLaunch(env)` (runs on the display and bus before the program starts),
 * `sessionBus` (default true; false runs the program with no bus to reach),
 * `binary` (another build of the program, for benchmarks comparing two).
 */
export async function startReader({
  args = [],
  env = {},
  screen = [1600, 1000],
  home,
  cwd,
  waitForPage = true,
  beforeLaunch,
  sessionBus = true,
  binary = BINARY,
} = {}) {
  const ownHome = !home;
  home ??= await mkdtemp(join(tmpdir(), 'lirrow-e2e-'));
  const processes = [];
  const cleanup = async () => {
    for (const child of processes.reverse()) await stop(child);
    if (ownHome) await rm(home, { recursive: true, force: true });
  };
  try {
    const xvfb = await startXvfb(...screen);
    processes.push(xvfb.child);
    const baseEnv = sessionEnv(xvfb.display, home, env);
    let busAddress = `unix:path=${join(home, 'no-session-bus')}`;
    if (sessionBus) {
      const bus = await startBus(baseEnv);
      processes.push(bus.child);
      busAddress = bus.address;
    }
    const childEnv = { ...baseEnv, DBUS_SESSION_BUS_ADDRESS: busAddress };
    await beforeLaunch?.(childEnv);
    const webDriver = await startDriver(childEnv, cwd);
    processes.push(webDriver.child);

    const caps = new Capabilities();
    caps.set('webkitgtk:browserOptions', { binary, args: ['--automation', ...args] });
    // No browserName: WebKitWebDriver matches it against its own default browser.
    const driver = await WebDriver.createSession(new Executor(new HttpClient(webDriver.url)), caps);
    const reader = new Reader(driver, childEnv, home, cleanup);
    if (waitForPage) await reader.waitForPage();
    return reader;
  } catch (error) {
    await cleanup();
    throw error;
  }
}

class Reader {
  constructor(driver, env, home, cleanup) {
    this.driver = driver;
    this.env = env;
    this.home = home;
    this.storePath = join(env.XDG_DATA_HOME, 'com.quenby.app', 'data.json');
    this.cleanup = cleanup;
  }

  async waitForPage() {
    await this.driver.wait(
      () => this.driver.executeScript("return document.readyState === 'complete' && !!window.__shell"),
      10000,
      'the interface page did not load',
    );
  }

  // Runs an async function body in the page; `args` are available as `args`.
  // A failure carries the page's message and stack (WebKit's stack text leaves
  // out the message).
  async run(body, args = {}) {
    const result = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       (async (args) => { ${body} })(arguments[0]).then(
         (value) => done({ value }),
         (error) => done({ error: error?.stack ? \`\${error}\n\${error.stack}\` : String(error) }));`,
      args,
    );
    if (result && 'error' in result) throw new Error(`in page: ${result.error}`);
    return result?.value;
  }

  // Calls a command through the page's bridge. Resolves with { value } or
  // { error } (the rejection text); raw bytes come back as { bytes: [...] }, and
  // a call left unanswered for `timeout` ms as { timedOut: true }. `text` is
  // the body of a command that takes one (save_data).
  invoke(name, args, { timeout = 10000, text } = {}) {
    return this.run(
      `const late = Symbol("late");
       let timer;
       const deadline = new Promise((done) => { timer = setTimeout(done, args.timeout, late); });
       try {
         const value = await Promise.race([window.__shell.invoke(args.name, args.args, args.text), deadline]);
         if (value === late) return { timedOut: true };
         return value instanceof ArrayBuffer ? { bytes: Array.from(new Uint8Array(value)) } : { value };
       } catch (error) {
         // The bridge rejects with text; anything else is shown as text too.
         return { error: typeof error === "string" ? error : \`\${error?.name}: \${error?.message ?? error}\` };
       } finally {
         clearTimeout(timer);
       }`,
      { name, args, timeout, text },
    );
  }

  // Runs the program again with `args`, as a second launch in the same session,
  // and resolves with its exit code; a launch still running after `timeout` ms
  // is killed and fails the call.
  async launchAgain(args, { cwd, timeout = 15000 } = {}) {
    const child = spawn(BINARY, args, { env: this.env, cwd, stdio: 'ignore' });
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
    }, timeout);
    const [code, signal] = await once(child, 'exit');
    clearTimeout(timer);
    if (timedOut) throw new Error(`the second launch was still running after ${timeout} ms`);
    if (signal) throw new Error(`the second launch ended by ${signal}`);
    return code;
  }

  // Replaces the interface with an empty page of the program's own origin. The
  // bridge stays; the interface's own calls (store writes, launch path, event
  // listeners) stop, so that tests of the host see only their own calls.
  async showBlankPage() {
    await this.run(`location.href = ${JSON.stringify(BLANK_URL)};`);
    await this.driver.wait(
      async () => (await this.driver.getCurrentUrl()) === BLANK_URL,
      10000,
      'the blank page did not load',
    );
    await this.waitForPage();
  }

  async screenshot(path) {
    const { writeFile } = await import('node:fs/promises');
    // Without compositing (software GL), WebKit takes the screenshot at its next
    // paint, which an idle page never has: keep one tiny transparent spot
    // changing. (Still so with the window drawing on screen.)
    await this.run(`
      const spot = document.createElement('div');
      spot.id = '__screenshotNudge';
      spot.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
      document.documentElement.append(spot);
      let on = false;
      window.__screenshotNudge = setInterval(() => {
        on = !on;
        spot.style.background = on ? 'rgba(0,0,0,0.004)' : 'transparent';
      }, 30);`);
    try {
      await writeFile(path, await this.driver.takeScreenshot(), 'base64');
    } finally {
      await this.run(
        "clearInterval(window.__screenshotNudge); document.getElementById('__screenshotNudge')?.remove();",
      );
    }
  }

  async quit() {
    try {
      await this.driver.quit();
    } catch {}
    await this.cleanup();
  }
}

/**
 * A virtual display and a session bus, with the variables of startReader's
 * sessions, for programs that are started without WebDriver (by the desktop's
 * own tools). Resolves with { env, home, stop }.
 */
export async function startDesktopSession({ env = {}, screen = [1280, 800] } = {}) {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-desktop-'));
  const processes = [];
  const stopAll = async () => {
    for (const child of processes.reverse()) await stop(child);
    await rm(home, { recursive: true, force: true });
  };
  try {
    const xvfb = await startXvfb(...screen);
    processes.push(xvfb.child);
    const baseEnv = sessionEnv(xvfb.display, home, env);
    const bus = await startBus(baseEnv);
    processes.push(bus.child);
    return { env: { ...baseEnv, DBUS_SESSION_BUS_ADDRESS: bus.address }, home, stop: stopAll };
  } catch (error) {
    await stopAll();
    throw error;
  }
}
