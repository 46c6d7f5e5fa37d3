import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isMac, keyHint } from '../control/ui/key-hints.js';

const linux = { platform: 'Linux x86_64' };
const windows = { userAgentData: { platform: 'Windows' }, platform: 'Win32' };
const mac = { platform: 'MacIntel' };

test('the command key is named ⌘ only on a Mac', () => {
  const cases = [
    [linux, 'Enter', {}, 'Ctrl+Enter'],
    [windows, ['Shift', 'F'], {}, 'Ctrl+Shift+F'],
    [linux, ',', {}, 'Ctrl+,'],
    [linux, 'Enter', { spaced: true }, 'Ctrl + Enter'],
    [mac, 'Enter', {}, '⌘Enter'],
    [mac, ['Shift', 'F'], {}, '⇧⌘F'],
    [mac, ',', { spaced: true }, '⌘,'],
    [{ userAgentData: { platform: 'macOS' } }, 'Z', {}, '⌘Z'],
    [{}, 'Z', {}, 'Ctrl+Z'],
  ];
  for (const [nav, keys, options, expected] of cases) {
    assert.equal(keyHint(keys, { ...options, nav }), expected, `${JSON.stringify(nav)} ${keys}`);
  }
  assert.equal(isMac(undefined), false);
});
