// Starts the real program for one end-to-end test: its own virtual display,
// its own session bus and its own data folders, driven by WebKitWebDriver.
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { once } from "node:events";
import { setTimeout as sleep } from "node:timers/promises";
import { Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";

export const ROOT = resolve(import.meta.dirname, "../..");
export const BINARY = join(ROOT, "build/lirrow");

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.unref();
    server.on("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// Starts a child and resolves with it once `ready(line)` accepts a line of its output.
function spawnUntil(command, args, { env, stream = "stdout", ready }) {
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  return new Promise((done, fail) => {
    let buffered = "";
    child[stream].on("data", (chunk) => {
      buffered += chunk;
      const lines = buffered.split("\n");
      buffered = lines.pop();
      for (const line of lines) {
        const value = ready(line);
        if (value !== undefined) done({ child, value });
      }
    });
    child.on("error", fail);
    child.on("exit", (code) => fail(new Error(`${command} exited early (${code})`)));
  });
}

async function startXvfb(width, height) {
  const { child, value } = await spawnUntil(
    "Xvfb",
    ["-displayfd", "1", "-screen", "0", `${width}x${height}x24`, "-nolisten", "tcp", "-noreset"],
    { env: process.env, ready: (line) => (/^\d+$/.test(line.trim()) ? `:${line.trim()}` : undefined) },
  );
  return { child, display: value };
}

async function startBus(env) {
  const { child, value } = await spawnUntil(
    "dbus-daemon",
    ["--session", "--nofork", "--print-address=1", "--nopidfile"],
    { env, ready: (line) => (line.startsWith("unix:") ? line.trim() : undefined) },
  );
  return { child, address: value };
}

async function startDriver(env) {
  const port = await freePort();
  const child = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" });
  for (let i = 0; i < 100; i++) {
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return { child, url: `http://127.0.0.1:${port}` };
    } catch {}
    await sleep(50);
  }
  child.kill();
  throw new Error("WebKitWebDriver did not start");
}

async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode) return;
  child.kill("SIGTERM");
  await Promise.race([once(child, "exit"), sleep(3000)]);
  if (child.exitCode === null && !child.signalCode) child.kill("SIGKILL");
}

/**
 * Starts the reader with `args` and returns a handle with the WebDriver `driver`
 * and helpers. Options: `env` (extra variables, e.g. GDK_SCALE), `screen`
 * ([width, height] of the virtual display), `home` (reuse a data folder from an
 * earlier run), `waitForPage` (default true).
 */
export async function startReader({ args = [], env = {}, screen = [1600, 1000], home, waitForPage = true } = {}) {
  const ownHome = !home;
  home ??= await mkdtemp(join(tmpdir(), "lirrow-e2e-"));
  const processes = [];
  const cleanup = async () => {
    for (const child of processes.reverse()) await stop(child);
    if (ownHome) await rm(home, { recursive: true, force: true });
  };
  try {
    const xvfb = await startXvfb(...screen);
    processes.push(xvfb.child);
    const baseEnv = {
      ...process.env,
      DISPLAY: xvfb.display,
      HOME: home,
      XDG_DATA_HOME: join(home, "data"),
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_CACHE_HOME: join(home, "cache"),
      XDG_RUNTIME_DIR: home,
      WAYLAND_DISPLAY: "",
      GDK_BACKEND: "x11",
      NO_AT_BRIDGE: "1",
      ...env,
    };
    const bus = await startBus(baseEnv);
    processes.push(bus.child);
    const childEnv = { ...baseEnv, DBUS_SESSION_BUS_ADDRESS: bus.address };
    const webDriver = await startDriver(childEnv);
    processes.push(webDriver.child);

    const caps = new Capabilities();
    caps.set("webkitgtk:browserOptions", { binary: BINARY, args: ["--automation", ...args] });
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
    this.storePath = join(env.XDG_DATA_HOME, "com.quenby.app", "data.json");
    this.cleanup = cleanup;
  }

  async waitForPage() {
    await this.driver.wait(
      () => this.driver.executeScript("return document.readyState === 'complete' && !!window.__shell"),
      10000,
      "the interface page did not load",
    );
  }

  // Runs an async function body in the page; `args` are available as `args`.
  async run(body, args = {}) {
    const result = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       (async (args) => { ${body} })(arguments[0]).then(
         (value) => done({ value }),
         (error) => done({ error: String(error?.stack ?? error) }));`,
      args,
    );
    if (result && "error" in result) throw new Error(`in page: ${result.error}`);
    return result?.value;
  }

  // Calls a command through the page's bridge. Resolves with { value } or
  // { error } (the rejection text); raw bytes come back as { bytes: [...] }.
  invoke(name, args) {
    return this.run(
      `try {
         const value = await window.__shell.invoke(args.name, args.args);
         return value instanceof ArrayBuffer ? { bytes: Array.from(new Uint8Array(value)) } : { value };
       } catch (error) {
         return { error };
       }`,
      { name, args },
    );
  }

  // Runs the program again with `args`, as a second launch in the same session.
  async launchAgain(args, { cwd } = {}) {
    const child = spawn(BINARY, args, { env: this.env, cwd, stdio: "ignore" });
    const [code] = await once(child, "exit");
    return code;
  }

  async screenshot(path) {
    const { writeFile } = await import("node:fs/promises");
    await writeFile(path, await this.driver.takeScreenshot(), "base64");
  }

  async quit() {
    try {
      await this.driver.quit();
    } catch {}
    await this.cleanup();
  }
}
