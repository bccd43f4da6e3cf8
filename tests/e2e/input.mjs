// Drives the program's window as a user does: real key presses, clicks and
// wheel turns on the X display (xdotool), aimed at the page's layout pixels.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { programWindows, windowGeometry } from './x11.mjs';
import { waitFor } from './harness.mjs';

const exec = promisify(execFile);
const xdotool = (reader, args) => exec('xdotool', args, { env: reader.env });

async function programWindow(reader) {
  const [id] = await programWindows(reader.env);
  if (!id) throw new Error("the program's window is not mapped");
  return id;
}

/** Gives the program's window the keyboard focus. */
export async function focusProgram(reader) {
  await xdotool(reader, ['windowfocus', '--sync', String(await programWindow(reader))]);
}

/** Presses keys (xdotool names: "Right", "Next", "ctrl+0", "u"), `delay` ms apart. */
export async function pressKeys(reader, keys, { delay = 60 } = {}) {
  await focusProgram(reader);
  await xdotool(reader, ['key', '--delay', String(delay), ...keys]);
}

/** Screen position of a point given in the page's layout pixels. */
async function screenPoint(reader, x, y) {
  const id = await programWindow(reader);
  const origin = await windowGeometry(reader.env, id);
  const dpr = await reader.run('return devicePixelRatio;');
  return [Math.round(origin.x + x * dpr), Math.round(origin.y + y * dpr)];
}

/** Clicks the left button at layout pixel (x, y) of the page. */
export async function clickAt(reader, x, y) {
  await focusProgram(reader);
  const [sx, sy] = await screenPoint(reader, x, y);
  await xdotool(reader, ['mousemove', '--sync', String(sx), String(sy), 'click', '1']);
}

/** Clicks at a fraction (fx, fy) of the window's inner size. */
export async function clickAtFraction(reader, fx, fy) {
  const [w, h] = await reader.run('return [innerWidth, innerHeight];');
  await clickAt(reader, w * fx, h * fy);
}

/** Clicks the middle of the element matching `selector`. */
export async function clickElement(reader, selector) {
  const [x, y] = await reader.run(
    `const r = document.querySelector(args.selector).getBoundingClientRect();
     return [r.x + r.width / 2, r.y + r.height / 2];`,
    { selector },
  );
  await clickAt(reader, x, y);
}

/** Turns the wheel `steps` notches with Ctrl held: away from the user (up) when `up`. */
export async function ctrlWheel(reader, steps, { up = true, delay = 40 } = {}) {
  await focusProgram(reader);
  const [sx, sy] = await screenPoint(reader, ...(await reader.run('return [innerWidth / 2, innerHeight / 2];')));
  await xdotool(reader, ['mousemove', '--sync', String(sx), String(sy)]);
  await xdotool(reader, ['keydown', 'ctrl']);
  try {
    await xdotool(reader, ['click', '--repeat', String(steps), '--delay', String(delay), up ? '4' : '5']);
  } finally {
    await xdotool(reader, ['keyup', 'ctrl']);
  }
}

/** Turns the wheel `steps` notches at layout pixel (x, y): away from the user (up) when `up`, with Ctrl held when `ctrl`. */
export async function wheelAt(reader, x, y, steps, { up = false, ctrl = false, delay = 40 } = {}) {
  await focusProgram(reader);
  const [sx, sy] = await screenPoint(reader, x, y);
  await xdotool(reader, ['mousemove', '--sync', String(sx), String(sy)]);
  if (ctrl) await xdotool(reader, ['keydown', 'ctrl']);
  try {
    await xdotool(reader, ['click', '--repeat', String(steps), '--delay', String(delay), up ? '4' : '5']);
  } finally {
    if (ctrl) await xdotool(reader, ['keyup', 'ctrl']);
  }
}

/** Resizes the program's window to width × height screen pixels. */
export async function resizeProgram(reader, width, height) {
  await xdotool(reader, ['windowsize', '--sync', String(await programWindow(reader)), String(width), String(height)]);
}

/** Moves the pointer to layout pixel (x, y) of the page. */
export async function pointAt(reader, x, y) {
  const [sx, sy] = await screenPoint(reader, x, y);
  await xdotool(reader, ['mousemove', '--sync', String(sx), String(sy)]);
}

/** Opens the bar's menu when the control `id` waits in it, closed: the bar moved it there for want of room. */
export async function revealBarControl(reader, id) {
  const behindMenu = await reader.run("return !!document.getElementById(args.id).closest('#moreMenu.closed');", { id });
  if (behindMenu) await clickBarButton(reader, 'btnMore');
}

/**
 * Clicks a top-bar button as a user does: the pointer goes up, the bar slides in, then the
 * click; a button in the bar's menu is reached through the "more" button.
 */
export async function clickBarButton(reader, id) {
  await revealBarControl(reader, id);
  await focusProgram(reader);
  const center = () =>
    reader.run(
      `const r = document.getElementById(args.id).getBoundingClientRect();
     return [r.x + r.width / 2, r.y + r.height / 2];`,
      { id },
    );
  await pointAt(reader, (await center())[0], 10);
  await reader.run('return new Promise((done) => setTimeout(done, 350));');
  await clickAt(reader, ...(await center()));
}

/** Drags with the left button from layout pixel `from` to `to` ([x, y]), in `steps` moves. */
export async function dragBetween(reader, from, to, { steps = 8 } = {}) {
  await focusProgram(reader);
  const [sx, sy] = await screenPoint(reader, ...from);
  const [ex, ey] = await screenPoint(reader, ...to);
  await xdotool(reader, ['mousemove', '--sync', String(sx), String(sy), 'mousedown', '1']);
  for (let i = 1; i <= steps; i += 1) {
    const x = Math.round(sx + ((ex - sx) * i) / steps);
    const y = Math.round(sy + ((ey - sy) * i) / steps);
    await xdotool(reader, ['mousemove', '--sync', String(x), String(y)]);
  }
  await xdotool(reader, ['mouseup', '1']);
}

/** Goes to page `n` through the jump box: Ctrl+G, the number, Enter. */
export async function jumpToPage(reader, n) {
  await pressKeys(reader, ['ctrl+g']);
  await waitFor(() => reader.run("return document.activeElement?.id === 'jumpInput';"), {
    timeout: 5000,
    message: "the jump box's field focused",
  });
  await xdotool(reader, ['type', '--delay', '20', String(n)]);
  await xdotool(reader, ['key', 'Return']);
}
