// The program's processes as /proc shows them: the host of one test run and
// its web processes.
import { readdirSync, readFileSync } from 'node:fs';
import { chmod, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { BINARY } from './harness.mjs';

export function readProc(pid, file) {
  try {
    return readFileSync(`/proc/${pid}/${file}`);
  } catch {
    return null; // gone, or not ours to read
  }
}

export const procArgs = (pid) => (readProc(pid, 'cmdline')?.toString('utf8') ?? '').split('\0').filter(Boolean);
export const allPids = () =>
  readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map(Number);

/** A `kB` field of /proc/<pid>/status in bytes, or null once the process is gone. */
export function statusBytes(pid, field) {
  const match = readProc(pid, 'status')
    ?.toString('latin1')
    .match(new RegExp(`^${field}:\\s*(\\d+) kB`, 'm'));
  return match ? Number(match[1]) * 1024 : null;
}

export const parentOf = (pid) =>
  Number(
    readProc(pid, 'status')
      ?.toString('latin1')
      .match(/^PPid:\s*(\d+)/m)?.[1],
  );

// The harness gives every run its own XDG_DATA_HOME, so that tells our host
// apart from readers other people run at the same time.
function isOurHost(pid, dataHome) {
  const args = procArgs(pid);
  if (!args[0]?.includes('build/lirrow') || !args.includes('--automation')) return false;
  const environ = readProc(pid, 'environ')?.toString('utf8').split('\0') ?? [];
  return environ.includes(`XDG_DATA_HOME=${dataHome}`);
}

/** The pid of the host started with `dataHome` as its XDG_DATA_HOME. */
export async function findHostPid(dataHome) {
  for (let i = 0; i < 50; i++) {
    const found = allPids().filter((pid) => isOurHost(pid, dataHome));
    if (found.length === 1) return found[0];
    if (found.length > 1) throw new Error(`more than one host process: ${found.join(', ')}`);
    await sleep(100);
  }
  throw new Error('the host process was not found in /proc');
}

export const webProcessPids = (hostPid) =>
  allPids().filter((pid) => parentOf(pid) === hostPid && procArgs(pid)[0]?.endsWith('WebKitWebProcess'));

/**
 * A launcher of the program (startReader's `binary`) in `dir` that writes down
 * how the program ended, which its parent WebKitWebDriver does not tell.
 * `exitStatus(ms)` resolves, once it ended, with the shell's status text: the
 * exit code, or 128 + n after signal n.
 */
export async function launcherTellingTheEnd(dir) {
  const ended = join(dir, 'exit-status');
  const binary = join(dir, 'lirrow-launcher');
  await writeFile(binary, `#!/bin/sh\n"${BINARY}" "$@"\necho $? > "${ended}"\n`);
  await chmod(binary, 0o755);
  const exitStatus = async (ms) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
      const status = (await readFile(ended, 'utf8').catch(() => '')).trim();
      if (status) return status;
    }
    throw new Error(`the program still ran ${ms} ms after it was told to end`);
  };
  return { binary, exitStatus };
}
