// PDF.js decodes JPEG images in JavaScript (most of a second for a 300 dpi
// scan's page) unless its worker has WebCodecs' ImageDecoder, which WebKitGTK
// lacks. This stands in for it with the web view's own JPEG decoder
// (createImageBitmap on the bytes), which is native and runs in workers too.
// PDF.js hands it only JPEGs it has checked: not CMYK, no /Decode array, no
// /ColorTransform 0, its EXIF block blanked; when a decode fails it decodes
// the image itself.
//
// An image larger than the pages are drawn is decoded smaller: the web view's
// decoder then skips most of the work (a scan's page decodes three to four
// times faster) and the bitmap takes a fraction of the memory. The page side
// tells the worker the longest side, in device pixels, that a page is drawn at
// (image-limit.js). PDF.js sizes the image it sends to the page by the
// image's own width and height, and draws the bitmap by those (its steps of
// halving a large image included): a smaller bitmap goes out with its own.
// (Two of PDF.js's paths would otherwise draw it wrongly by the image's size:
// transfer functions, and one image repeated at several places.)
import { decodeSize, IMAGE_LIMIT_MESSAGE } from './image-limit.js';

const ICC_TAG = [...'ICC_PROFILE\0'].map((c) => c.charCodeAt(0));
const START_OF_SCAN = 0xda;
const APP2 = 0xe2;
// Start-of-frame markers: C0–CF except DHT (C4), JPG (C8) and DAC (CC).
const isStartOfFrame = (marker) =>
  marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;

const startsWithTag = (bytes, at) => ICC_TAG.every((byte, i) => bytes[at + i] === byte);

/** The marker segments ahead of the image data: { marker, at } with `at` on the segment's 0xFF. */
function* headerSegments(bytes) {
  let at = 2; // after the start of image
  while (at + 4 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    if (marker === START_OF_SCAN) return;
    yield { marker, at };
    at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
  }
}

/**
 * The JPEG with the identifiers of its embedded colour profile (APP2
 * `ICC_PROFILE` segments) blanked, so the web view's decoder, which applies a
 * profile it finds, gives the samples as stored, as PDF.js's decoder does
 * (the PDF's colour space decides, not the JPEG's profile). The bytes
 * themselves when there is none.
 */
export function withoutColourProfile(bytes) {
  let copy = null;
  for (const { marker, at } of headerSegments(bytes)) {
    if (marker === APP2 && startsWithTag(bytes, at + 4)) {
      copy ??= bytes.slice();
      copy.fill(0, at + 4, at + 4 + ICC_TAG.length);
    }
  }
  return copy ?? bytes;
}

/** The JPEG's { width, height } from its frame header; null without one. */
export function jpegSize(bytes) {
  for (const { marker, at } of headerSegments(bytes)) {
    if (isStartOfFrame(marker) && at + 9 <= bytes.length) {
      return { height: (bytes[at + 5] << 8) | bytes[at + 6], width: (bytes[at + 7] << 8) | bytes[at + 8] };
    }
  }
  return null;
}

// As stored: no rotation, no premultiplied alpha, no colour conversion (where
// the web view honours that; the profile is blanked for those that do not).
const AS_STORED = { colorSpaceConversion: 'none', imageOrientation: 'none', premultiplyAlpha: 'none' };

// The longest side worth decoding; none until the page side says.
let imageLimit = null;

// Bitmaps decoded smaller than their image.
const reduced = new WeakSet();

/**
 * Gives each image in a message of PDF.js's worker (`{ data: [...] }`, an
 * image being `{ bitmap, width, height }`) whose bitmap was decoded smaller
 * the bitmap's own size.
 */
export function sizeReducedImages(message, isReduced = (bitmap) => reduced.has(bitmap)) {
  if (!Array.isArray(message?.data)) return;
  for (const item of message.data) {
    if (item?.bitmap && isReduced(item.bitmap)) {
      item.width = item.bitmap.width;
      item.height = item.bitmap.height;
    }
  }
}

class NativeJpegDecoder {
  static isTypeSupported(type) {
    return Promise.resolve(type === 'image/jpeg');
  }

  #blob;
  #size;

  constructor({ data, type }) {
    this.#blob = new Blob([withoutColourProfile(data)], { type });
    this.#size = decodeSize(jpegSize(data), imageLimit);
  }

  async decode() {
    const options = this.#size
      ? { ...AS_STORED, resizeWidth: this.#size.width, resizeHeight: this.#size.height, resizeQuality: 'high' }
      : AS_STORED;
    const image = await createImageBitmap(this.#blob, options);
    if (this.#size) reduced.add(image);
    return { image, complete: true };
  }

  close() {
    this.#blob = null;
  }
}

/** Installs the decoder where the global scope has none of its own; true when it did. */
function installNativeJpeg(scope = globalThis) {
  if (typeof scope.ImageDecoder !== 'undefined' || typeof scope.createImageBitmap !== 'function') return false;
  scope.ImageDecoder = NativeJpegDecoder;
  // PDF.js's own messages carry a target name; this one has none and PDF.js passes it by.
  scope.addEventListener?.('message', ({ data }) => {
    if (data && typeof data === 'object' && IMAGE_LIMIT_MESSAGE in data) imageLimit = data[IMAGE_LIMIT_MESSAGE];
  });
  const post = scope.postMessage?.bind(scope);
  if (post) {
    scope.postMessage = (message, transfer) => {
      sizeReducedImages(message);
      return post(message, transfer);
    };
  }
  return true;
}

// At once: PDF.js decides whether it has a decoder while its worker loads.
installNativeJpeg();
