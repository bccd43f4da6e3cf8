// One frame of the paper curl: the moving page rolls up from its right edge
// into a roll that travels left. All measures are overlay bitmap pixels; every
// rectangle spans the overlay's full height.

const ROLL_SHADOW_FROM = 'rgba(60,45,25,0.30)';
const ROLL_SHADOW_TO = 'rgba(60,45,25,0)';
const BEND_FROM = 'rgba(0,0,0,0)';
const BEND_TO = 'rgba(0,0,0,0.16)';
// The back of the paper as it rolls: light by day, dark for night reading.
export const ROLL_STOPS = [
  [0, '#b3aa99'],
  [0.28, '#fdfbf3'],
  [0.6, '#f2ecdd'],
  [1, '#a49b89'],
];
export const NIGHT_ROLL_STOPS = [
  [0, '#121110'],
  [0.28, '#3a3630'],
  [0.6, '#2c2925'],
  [1, '#0e0d0c'],
];
const ROLL_EDGE = 'rgba(90,70,40,0.35)';
const ROLL_EDGE_WIDTH = 1.5;

/** The roll's radius for an overlay W bitmap pixels wide. */
export const rollRadius = (width) => Math.max(36, width * 0.1);

/** Progress of the curl at time u (0 to 1) of the animation: fast first, slowing at the end. */
export function curlProgress(u, direction) {
  const eased = 1 - (1 - Math.min(1, u)) ** 2;
  return direction > 0 ? eased : 1 - eased;
}

/**
 * What one frame draws at progress t: each part is null when it is not drawn.
 * Gradients run along x from `from` to `to`.
 */
export function curlGeometry(width, t, radius) {
  const xc = width - t * (width + radius);
  const shadow =
    xc + radius < width ? { x: xc + radius, width: 0.9 * radius, from: xc + radius, to: xc + 1.9 * radius } : null;
  const flat = xc > 0 ? { x: 0, width: Math.min(xc, width) } : null;
  const bend =
    xc > 0
      ? { x: Math.max(0, xc - 0.5 * radius), width: Math.min(0.5 * radius, xc), from: xc - 0.5 * radius, to: xc }
      : null;
  const roll = xc + radius > 0 && xc < width ? { x: xc, width: radius, from: xc, to: xc + radius } : null;
  return { xc, shadow, flat, bend, roll };
}

function fillGradient(ctx, { x, width, from, to }, height, stops) {
  const gradient = ctx.createLinearGradient(from, 0, to, 0);
  for (const [at, colour] of stops) gradient.addColorStop(at, colour);
  ctx.fillStyle = gradient;
  ctx.fillRect(x, 0, width, height);
}

/** Draws the frame at progress t of `moving` (a canvas) into the overlay context, the roll in `rollStops`. */
export function drawCurlFrame(ctx, moving, width, height, t, radius, rollStops = ROLL_STOPS) {
  const { shadow, flat, bend, roll } = curlGeometry(width, t, radius);
  ctx.clearRect(0, 0, width, height);
  if (shadow)
    fillGradient(ctx, shadow, height, [
      [0, ROLL_SHADOW_FROM],
      [1, ROLL_SHADOW_TO],
    ]);
  if (flat) {
    ctx.drawImage(moving, 0, 0, flat.width, height, 0, 0, flat.width, height);
    fillGradient(ctx, bend, height, [
      [0, BEND_FROM],
      [1, BEND_TO],
    ]);
  }
  if (roll) {
    fillGradient(ctx, roll, height, rollStops);
    ctx.fillStyle = ROLL_EDGE;
    ctx.fillRect(roll.x, 0, ROLL_EDGE_WIDTH, height);
    ctx.fillRect(roll.x + radius - ROLL_EDGE_WIDTH, 0, ROLL_EDGE_WIDTH, height);
  }
}
