import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createLaunchQueue } from '../../../ui/open/launch-queue.js';

test('launch paths wait for the start sequence, then open one after another', async () => {
  const log = [];
  const open = async (path) => {
    log.push(`start ${path}`);
    await new Promise((done) => setTimeout(done, 5));
    log.push(`end ${path}`);
  };
  const queue = createLaunchQueue(open);
  queue.queue('/event.pdf');
  queue.queue('');
  queue.queue(null);
  queue.queue('/launch.pdf');
  assert.deepEqual(log, []);
  await queue.flush();
  assert.deepEqual(log, ['start /event.pdf', 'end /event.pdf', 'start /launch.pdf', 'end /launch.pdf']);
  queue.queue('/later.pdf');
  assert.equal(log.at(-1), 'start /later.pdf');
});
