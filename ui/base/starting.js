// Until the first page is up, the closed parts of the interface (start screen,
// panels, hints, the shortcut overlay) are not laid out at all (styles.css,
// `starting` on the root): finding fonts for their texts held that page back.

/**
 * Lays them out, closed as they are. Whatever opens one of them calls this
 * first, so that it slides or fades in from its closed look as ever.
 */
export function finishStarting() {
  const root = document.documentElement;
  if (!root.classList.contains('starting')) return;
  root.classList.remove('starting');
  void root.offsetWidth;
}
