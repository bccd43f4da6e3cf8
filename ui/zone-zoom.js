// Zone zoom: enlarging a third of the page. Not built yet; these are the calls
// the page display makes into it, and they do nothing while zone zoom cannot
// be switched on.

/** Ends a running zone zoom and forgets the whole-page picture it keeps. */
export function endZoneZoom() {}

/** Takes the zone layout (classes, clipping, wrapper) off the page host. */
export function clearZoneLayout(_host) {}
