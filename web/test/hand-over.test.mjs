// A saved record's way to the shell: after the frame that shows the change, once for a burst.
import { test, mock, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';

const calls = [];
globalThis.window = {
  tavloShell: {
    invoke(name, args) { calls.push({ name, args }); return Promise.resolve(null); },
    listen() { return Promise.resolve(() => {}); },
  },
};
// Frames come when the test says: the callbacks of the next one wait in `frame`.
let frame = [];
const paintFrame = () => { const due = frame; frame = []; due.forEach((fn) => fn()); };

const { recordSaved } = await import('../control/platform/backups.js');

beforeEach(() => {
  calls.length = 0;
  frame = [];
  globalThis.requestAnimationFrame = (fn) => frame.push(fn);
  mock.timers.enable({ apis: ['setTimeout'] });
});
afterEach(() => { mock.timers.reset(); delete globalThis.requestAnimationFrame; });

const handed = () => calls.filter((c) => c.name === 'record_saved').map((c) => c.args.text);

test('saves in a burst reach the shell as one hand-over of the newest text, after the frame', () => {
  recordSaved('{"n":1}');
  recordSaved('{"n":2}');
  mock.timers.tick(0);
  assert.deepEqual(handed(), [], 'nothing before the frame');
  paintFrame();
  assert.deepEqual(handed(), [], 'nor in the frame itself');
  recordSaved('{"n":3}');
  mock.timers.tick(0);
  assert.deepEqual(handed(), ['{"n":3}']);
  // With no frame coming the fallback hands it over; the first burst's own fallback, due by
  // now too, hands nothing a second time.
  recordSaved('{"n":4}');
  mock.timers.tick(200);
  assert.deepEqual(handed(), ['{"n":3}', '{"n":4}']);
});

test('a page that paints no frame hands its record over all the same, a moment later', () => {
  recordSaved('{"hidden":1}');
  mock.timers.tick(50);
  assert.deepEqual(handed(), []);
  mock.timers.tick(50);
  assert.deepEqual(handed(), ['{"hidden":1}']);
  paintFrame();
  mock.timers.tick(200);
  assert.deepEqual(handed(), ['{"hidden":1}'], 'once');
});
