// The interface runs under a content policy: a script slipped into the page
// (through a bug in parsing a document, say) cannot run inline code or eval,
// while everything the reader itself needs still loads.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startReader } from './harness.mjs';
import { fixture, waitForView } from './reader-helpers.mjs';
import { waitForInkOnScreen } from './screen.mjs';

test('inline scripts and eval are refused; documents needing fonts, character maps and WebAssembly still show', async () => {
  const reader = await startReader({ args: [fixture('jpx.pdf')] });
  try {
    // The JPEG 2000 picture is decoded by PDF.js's WebAssembly decoder.
    await waitForView(reader, 'jpx.pdf', '1 / 1');
    const discInk = await reader.run(`
      const canvas = document.querySelector('#pageHost canvas.page-layer.base');
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let dark = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && data[i] < 64) dark++;
      return dark / (canvas.width * canvas.height);`);
    // The disc covers about 16 % of the page (half the picture, which covers a third).
    assert.ok(discInk > 0.13 && discInk < 0.19, `the JPEG 2000 disc is drawn (${discInk})`);
    await waitForInkOnScreen(reader, '#pageHost canvas.page-layer.base', { min: 5000 });

    const refused = await reader.run(`
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.head.append(script);
      const handler = document.createElement('img');
      handler.setAttribute('onerror', 'window.__handlerRan = true;');
      handler.src = 'lirrow://app/no-such-picture.png';
      document.body.append(handler);
      const outcome = (run) => { try { run(); return 'ran'; } catch (error) { return error.name; } };
      const evalOutcome = outcome(() => eval('1 + 1'));
      const functionOutcome = outcome(() => new Function('return 1')());
      await new Promise((wake) => setTimeout(wake, 500));
      handler.remove();
      return {
        inline: window.__inlineRan === true,
        handler: window.__handlerRan === true,
        evalOutcome,
        functionOutcome,
        // Each refusal is reported as a violation of a script directive.
        reported: violations.length >= 2 && violations.every((directive) => directive.startsWith('script-src')),
      };`);
    assert.deepEqual(refused, {
      inline: false,
      handler: false,
      evalOutcome: 'EvalError',
      functionOutcome: 'EvalError',
      reported: true,
    });

    // Standard fonts and packed character maps load from the program's own origin.
    for (const [name, count] of [
      ['text.pdf', 12],
      ['cjk.pdf', 1],
    ]) {
      assert.equal(await reader.launchAgain([fixture(name)]), 0);
      await waitForView(reader, name, `1 / ${count}`);
    }
  } finally {
    await reader.quit();
  }
});
