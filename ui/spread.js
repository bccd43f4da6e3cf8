// Two-page spread view. Until the spread view lands, the reader shows single
// pages only.

/** Whether pages are shown in pairs now. */
export const spreadActive = () => false;

/** The first page of the view that holds page n. */
export const spreadStart = (n) => n;

/** The pages of the view that starts at `first`, left page first. */
export const viewPages = (first) => [first];
