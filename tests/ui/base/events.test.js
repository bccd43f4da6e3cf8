import { test } from 'node:test';
import assert from 'node:assert/strict';
import { emit, on } from '../../../ui/base/events.js';

test('listeners hear an event in the order they came, with its payload, until they stop', () => {
  const heard = [];
  const stopFirst = on('view-mounted', ({ by }) => heard.push(`first ${by}`));
  const stopSecond = on('view-mounted', ({ by }) => heard.push(`second ${by}`));
  emit('view-mounted', { by: 'turn' });
  stopFirst();
  emit('view-mounted', { by: 'show' });
  stopSecond();
  emit('view-mounted', { by: 'zone' });
  assert.deepEqual(heard, ['first turn', 'second turn', 'second show']);
});

test('a listener that throws does not keep the others from hearing', (t) => {
  const logged = t.mock.method(console, 'error', () => {});
  const heard = [];
  const stops = [
    on('view-settled', () => {
      throw new Error('broken');
    }),
    on('view-settled', () => heard.push('after')),
  ];
  emit('view-settled');
  for (const stop of stops) stop();
  assert.deepEqual(heard, ['after']);
  assert.equal(logged.mock.callCount(), 1);
});

test('a listener that stops while the event is told does not disturb the others', () => {
  const heard = [];
  const stopSelf = on('store-changed', () => {
    heard.push('once');
    stopSelf();
  });
  const stopOther = on('store-changed', () => heard.push('other'));
  emit('store-changed');
  emit('store-changed');
  stopOther();
  assert.deepEqual(heard, ['once', 'other', 'other']);
});

test('an event that is not on the list is refused, told or listened to', () => {
  assert.throws(() => emit('view-left'), /unknown event "view-left"/);
  assert.throws(() => on('document-opend', () => {}), /unknown event "document-opend"/);
});
