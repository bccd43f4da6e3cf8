// Where a reopened document resumes.

/** The saved page if it lies in the document, else 1; the saved zoom unless absent or zero. */
export function restoredPosition(saved, numPages) {
  const page = Number.isInteger(saved?.page) && saved.page >= 1 && saved.page <= numPages ? saved.page : 1;
  const zoom = typeof saved?.zoom === 'number' && saved.zoom !== 0 ? saved.zoom : 1;
  return { page, zoom };
}
