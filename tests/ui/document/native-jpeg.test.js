import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { jpegSize, sizeReducedImages, withoutColourProfile } from '../../../ui/document/native-jpeg.js';

const jpeg = (options) =>
  new Uint8Array(
    execFileSync('convert', ['-size', '64x48', 'gradient:red-blue', ...options, 'jpg:-'], { maxBuffer: 1 << 20 }),
  );
const PROFILE = '/usr/share/color/icc/ghostscript/a98.icc';
const tagCount = (bytes) => Buffer.from(bytes).toString('latin1').split('ICC_PROFILE\0').length - 1;

test('a JPEG without a colour profile is handed on as it is', () => {
  for (const options of [[], ['-interlace', 'JPEG'], ['-colorspace', 'Gray']]) {
    const bytes = jpeg(options);
    assert.equal(withoutColourProfile(bytes), bytes);
  }
});

test('an embedded colour profile loses its identifier and nothing else', () => {
  const bytes = jpeg(['-profile', PROFILE]);
  assert.equal(tagCount(bytes), 1);
  const blanked = withoutColourProfile(bytes);
  assert.notEqual(blanked, bytes, "a copy: the caller's bytes stay as they were");
  assert.equal(tagCount(bytes), 1);
  assert.equal(tagCount(blanked), 0);
  assert.equal(blanked.length, bytes.length);
  const changed = blanked.reduce((count, byte, i) => count + (byte !== bytes[i]), 0);
  assert.ok(changed > 0 && changed <= 12, `${changed} bytes changed`);
});

test('the identifier is only looked for in segments ahead of the image data', () => {
  // A JPEG whose entropy-coded data happens to hold the identifier's bytes
  // after the start of scan is left alone.
  const bytes = jpeg([]);
  const sos = bytes.findIndex((byte, i) => byte === 0xff && bytes[i + 1] === 0xda);
  const planted = bytes.slice();
  planted.set(
    [...'ICC_PROFILE\0'].map((c) => c.charCodeAt(0)),
    sos + 20,
  );
  assert.equal(withoutColourProfile(planted), planted);
});

test('the size is read from the frame header, baseline or progressive, after any other segment', () => {
  const cases = [
    { options: [], size: { width: 64, height: 48 } },
    { options: ['-interlace', 'JPEG'], size: { width: 64, height: 48 } },
    { options: ['-profile', PROFILE], size: { width: 64, height: 48 } },
    { options: ['-rotate', '90'], size: { width: 48, height: 64 } },
  ];
  for (const { options, size } of cases) assert.deepEqual(jpegSize(jpeg(options)), size, options.join(' '));
  assert.equal(jpegSize(jpeg([]).subarray(0, 20)), null, 'cut off before its frame header');
});

test("an image decoded smaller goes to the page with its bitmap's size, any other as it was", () => {
  const small = { width: 620, height: 877 };
  const whole = { width: 2480, height: 3508 };
  const message = {
    action: 'obj',
    data: ['img_p0_1', 0, 'Image', { bitmap: small, width: 2480, height: 3508 }],
  };
  const other = { action: 'commonobj', data: ['g_1', 'Image', { bitmap: whole, width: 2480, height: 3508 }] };
  const isReduced = (bitmap) => bitmap === small;
  sizeReducedImages(message, isReduced);
  sizeReducedImages(other, isReduced);
  assert.deepEqual(message.data[3], { bitmap: small, width: 620, height: 877 });
  assert.deepEqual(other.data[2], { bitmap: whole, width: 2480, height: 3508 });
  for (const unrelated of [null, 'test', { action: 'GetPage', data: { pageIndex: 3 } }])
    sizeReducedImages(unrelated, isReduced);
});
