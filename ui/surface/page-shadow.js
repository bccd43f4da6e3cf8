// The page's soft shadow (`--shadow-page`), drawn once into a small image and
// laid around the page as a nine-piece border image. Drawn without a GPU,
// WebKit blurs a box-shadow this soft again in every frame that moves the
// page: a turn's slide fell to about 40 frames a second. The image is made
// again when the theme (night) or the device pixel ratio changes.

/**
 * The shadows of a CSS box-shadow list without `inset`: `[{ x, y, blur,
 * spread, color }]` in CSS pixels; [] for `none` or anything unreadable.
 */
export function parseShadows(text) {
  const shadows = [];
  // Commas inside rgba(…) are not list separators.
  for (const part of String(text).split(/,(?![^(]*\))/)) {
    const color = part.match(/(rgba?|hsla?)\([^)]*\)|#[0-9a-f]{3,8}\b|\b[a-z]+\b/i)?.[0];
    const lengths = part
      .replace(color ?? '', '')
      .trim()
      .split(/\s+/)
      .filter(Boolean);
    if (!color || color === 'none' || color === 'inset' || lengths.length < 2 || lengths.length > 4) return [];
    const [x, y, blur = 0, spread = 0] = lengths.map((length) => (length === '0' ? 0 : parseFloat(length)));
    if (![x, y, blur, spread].every(Number.isFinite) || !lengths.every((l) => l === '0' || /px$/.test(l))) return [];
    shadows.push({ x, y, blur, spread, color });
  }
  return shadows;
}

/**
 * The nine-piece layout for `shadows`: `outset`, how far the shadow reaches
 * beyond the box; `inner`, how far its corners reach into it (a blur fades
 * over its radius on both sides of the edge); `core`, the box drawn in the
 * image, whose middle is stretched along the page's edges. All CSS pixels.
 */
export function shadowGeometry(shadows) {
  const outset =
    Math.ceil(Math.max(0, ...shadows.map((s) => s.blur + s.spread + Math.max(Math.abs(s.x), Math.abs(s.y))))) + 1;
  const inner = Math.ceil(Math.max(0, ...shadows.map((s) => s.blur + Math.max(Math.abs(s.x), Math.abs(s.y))))) + 1;
  return { outset, inner, core: 2 * inner + 2 };
}

/** A PNG data URL of the shadows around a `core`-sized box at `scale` device pixels per CSS pixel. */
function drawShadowImage(shadows, { outset, core }, scale) {
  const size = Math.ceil((2 * outset + core) * scale);
  const canvas = document.createElement('canvas');
  canvas.width = size;
  canvas.height = size;
  const ctx = canvas.getContext('2d');
  const box = [outset * scale, outset * scale, core * scale, core * scale];
  // The first shadow of the list lies on top, as in CSS. Shadow lengths are not
  // scaled by the context's transform, so the rectangle is given in device pixels.
  for (const shadow of [...shadows].reverse()) {
    ctx.save();
    ctx.shadowColor = shadow.color;
    ctx.shadowBlur = shadow.blur * scale;
    ctx.shadowOffsetX = shadow.x * scale;
    ctx.shadowOffsetY = shadow.y * scale;
    const grow = shadow.spread * scale;
    ctx.fillStyle = '#000';
    ctx.fillRect(box[0] - grow, box[1] - grow, box[2] + 2 * grow, box[3] + 2 * grow);
    ctx.restore();
  }
  // Only the shadow: the box itself is the page, drawn over it.
  ctx.clearRect(...box);
  return canvas.toDataURL('image/png');
}

/** Puts the shadow image of the root's `--shadow-page` on the root, for the style sheet. */
function applyPageShadow(scale) {
  const root = document.documentElement;
  const shadows = parseShadows(getComputedStyle(root).getPropertyValue('--shadow-page'));
  if (!shadows.length) {
    root.style.removeProperty('--page-shadow-image');
    return;
  }
  const geometry = shadowGeometry(shadows);
  const reach = geometry.outset + geometry.inner;
  root.style.setProperty('--page-shadow-image', `url("${drawShadowImage(shadows, geometry, scale)}")`);
  root.style.setProperty('--page-shadow-slice', String(Math.round(reach * scale)));
  root.style.setProperty('--page-shadow-width', `${reach}px`);
  root.style.setProperty('--page-shadow-outset', `${geometry.outset}px`);
}

/** Draws the shadow now, and again whenever night reading or the pixel ratio changes. */
export function watchPageShadow() {
  const root = document.documentElement;
  let drawnFor = '';
  const redraw = () => {
    const scale = window.devicePixelRatio || 1;
    const key = `${root.classList.contains('night')}@${scale}`;
    if (key === drawnFor) return;
    drawnFor = key;
    applyPageShadow(scale);
  };
  redraw();
  new MutationObserver(redraw).observe(root, { attributes: true, attributeFilter: ['class'] });
  window.addEventListener('resize', redraw);
}
