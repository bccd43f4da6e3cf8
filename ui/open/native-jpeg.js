// PDF.js decodes JPEG images in JavaScript (most of a second for a 300 dpi
// scan's page) unless its worker has WebCodecs' ImageDecoder, which WebKitGTK
// lacks. This stands in for it with the web view's own JPEG decoder
// (createImageBitmap on the bytes), which is native and runs in workers too.
// PDF.js hands it only JPEGs it has checked: not CMYK, no /Decode array, no
// /ColorTransform 0, its EXIF block blanked; when a decode fails it decodes
// the image itself.

const ICC_TAG = [...'ICC_PROFILE\0'].map((c) => c.charCodeAt(0));
const START_OF_SCAN = 0xda;
const APP2 = 0xe2;

const startsWithTag = (bytes, at) => ICC_TAG.every((byte, i) => bytes[at + i] === byte);

/**
 * The JPEG with the identifiers of its embedded colour profile (APP2
 * `ICC_PROFILE` segments) blanked, so the web view's decoder, which applies a
 * profile it finds, gives the samples as stored, as PDF.js's decoder does
 * (the PDF's colour space decides, not the JPEG's profile). The bytes
 * themselves when there is none.
 */
export function withoutColourProfile(bytes) {
  let copy = null;
  let at = 2; // after the start of image
  while (at + 4 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    if (marker === START_OF_SCAN) break;
    const length = (bytes[at + 2] << 8) | bytes[at + 3];
    if (marker === APP2 && startsWithTag(bytes, at + 4)) {
      copy ??= bytes.slice();
      copy.fill(0, at + 4, at + 4 + ICC_TAG.length);
    }
    at += 2 + length;
  }
  return copy ?? bytes;
}

// As stored: no rotation, no premultiplied alpha, no colour conversion (where
// the web view honours that; the profile is blanked for those that do not).
const AS_STORED = { colorSpaceConversion: 'none', imageOrientation: 'none', premultiplyAlpha: 'none' };

export class NativeJpegDecoder {
  static isTypeSupported(type) {
    return Promise.resolve(type === 'image/jpeg');
  }

  #blob;

  constructor({ data, type }) {
    this.#blob = new Blob([withoutColourProfile(data)], { type });
  }

  async decode() {
    return { image: await createImageBitmap(this.#blob, AS_STORED), complete: true };
  }

  close() {
    this.#blob = null;
  }
}

/** Installs the decoder where the global scope has none of its own; true when it did. */
export function installNativeJpeg(scope = globalThis) {
  if (typeof scope.ImageDecoder !== 'undefined' || typeof scope.createImageBitmap !== 'function') return false;
  scope.ImageDecoder = NativeJpegDecoder;
  return true;
}

// At once: PDF.js decides whether it has a decoder while its worker loads.
installNativeJpeg();
