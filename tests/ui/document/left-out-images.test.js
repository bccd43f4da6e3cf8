import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reportLeftOutImages } from '../../../ui/document/left-out-images.js';
import { IMAGE_LEFT_OUT_MESSAGE } from '../../../ui/document/image-limit.js';

test('the worker tells the page once that PDF.js left an image out, and the console still hears every warning', () => {
  const posted = [];
  const warned = [];
  const scope = { console: { warn: (...args) => warned.push(args.join(' ')) }, postMessage: (m) => posted.push(m) };
  reportLeftOutImages(scope);
  scope.console.warn('Warning: Unknown font flag');
  assert.deepEqual(posted, []);
  scope.console.warn('Warning: Image exceeded maximum allowed size and was removed.');
  scope.console.warn('Warning: Image exceeded maximum allowed size and was removed.');
  assert.deepEqual(posted, [{ [IMAGE_LEFT_OUT_MESSAGE]: true }]);
  assert.equal(warned.length, 3);
});
