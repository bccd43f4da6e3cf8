import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CLOSED, PASSWORD_REASON, passwordFlow, passwordView } from '../../../ui/open/password-flow.js';

const run = (events) => events.reduce(passwordFlow, CLOSED);
const ask = (reason) => ({ type: 'ask', reason });
const submit = (filled = true) => ({ type: 'submit', filled });
const { need, incorrect } = PASSWORD_REASON;

test('the password box follows the open through its states', () => {
  const cases = [
    { name: 'nothing asked', events: [], view: { open: false, wrong: false, busy: false } },
    { name: 'first ask', events: [ask(need)], view: { open: true, wrong: false, busy: false } },
    { name: 'a password given', events: [ask(need), submit()], view: { open: true, wrong: false, busy: true } },
    {
      name: 'an empty field is not sent',
      events: [ask(need), submit(false)],
      view: { open: true, wrong: false, busy: false },
    },
    {
      name: 'a wrong password says so',
      events: [ask(need), submit(), ask(incorrect)],
      view: { open: true, wrong: true, busy: false },
    },
    {
      name: 'trying again hides the warning while checking',
      events: [ask(need), submit(), ask(incorrect), submit()],
      view: { open: true, wrong: false, busy: true },
    },
    {
      name: 'a right password closes the box',
      events: [ask(need), submit(), ask(incorrect), submit(), { type: 'end' }],
      view: { open: false, wrong: false, busy: false },
    },
    {
      name: 'cancel closes the box',
      events: [ask(need), { type: 'cancel' }],
      view: { open: false, wrong: false, busy: false },
    },
    {
      name: 'cancel after a wrong password',
      events: [ask(need), submit(), ask(incorrect), { type: 'cancel' }],
      view: { open: false, wrong: false, busy: false },
    },
    {
      name: 'a submit while checking changes nothing',
      events: [ask(need), submit(), submit()],
      view: { open: true, wrong: false, busy: true },
    },
    {
      name: 'a submit with the box closed changes nothing',
      events: [submit()],
      view: { open: false, wrong: false, busy: false },
    },
    {
      name: 'a wrong password given at the first ask',
      events: [ask(incorrect)],
      view: { open: true, wrong: true, busy: false },
    },
  ];
  for (const { name, events, view } of cases) {
    assert.deepEqual(passwordView(run(events)), view, name);
  }
});

test('unknown events leave the state alone', () => {
  const asking = run([ask(need)]);
  assert.equal(passwordFlow(asking, { type: 'other' }), asking);
});
