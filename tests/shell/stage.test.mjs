// The stage window of the real build/tavlo on a one-monitor display (Xvfb): the preview path.
// The page's "投屏大屏" button is pressed with the mouse, as the teacher does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { rmSync } from 'node:fs';
import {
  findWindow, frameExtents, sendKeys, sleep, startDisplay, stopDisplay, waitFor, windowGeometry, x, xprop,
  startRenderedTavlo,
} from './support.mjs';

const STAGE_TITLE = 'Tavlo · 外接大屏舞台';
const STAGE_PATTERN = `^${STAGE_TITLE}$`;

async function stageWindows(display) {
  const out = await x(display, 'xdotool', ['search', '--onlyvisible', '--name', STAGE_PATTERN]).catch(() => '');
  return out.split('\n').filter(Boolean);
}

/**
 * Centres of the top bar's buttons, left to right, found in a screenshot: along a row just
 * inside their top edge every button is a run of pixels unlike the bar behind it.
 */
async function topBarButtons(display, id, row = 13) {
  const file = join(tmpdir(), `tavlo-topbar-${process.pid}.png`);
  await x(display, 'import', ['-window', id, file]);
  let text;
  try {
    text = await x(display, 'convert', [file, '-crop', `100000x1+0+${row}`, '+repage', '-depth', '8', 'txt:-']);
  } finally {
    rmSync(file, { force: true });
  }
  const colours = text.split('\n').slice(1).map((line) => line.match(/#([0-9A-F]{6})/i)?.[1]).filter(Boolean);
  const bar = colours[colours.length - 3];  // the bar's right padding
  const runs = [];
  let start = -1;
  colours.forEach((c, i) => {
    if (c !== bar && start < 0) start = i;
    if ((c === bar || i === colours.length - 1) && start >= 0) {
      if (i - start >= 20) runs.push(Math.round((start + i) / 2));
      start = -1;
    }
  });
  return runs;
}

/**
 * Distinct colours on screen where the window is, after raising it. `import -window` of the
 * stage's own X window gives a blank picture here, so the screen is captured instead.
 */
async function visibleColours(display, id) {
  await x(display, 'xdotool', ['windowactivate', '--sync', id]);
  await sleep(300);
  const g = await windowGeometry(display, id);
  const file = join(tmpdir(), `tavlo-stage-${process.pid}.png`);
  await x(display, 'import', ['-window', 'root', '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`, '+repage', file]);
  try {
    return Number((await x(display, 'convert', [file, '-format', '%k', 'info:'])).trim());
  } finally {
    rmSync(file, { force: true });
  }
}

// In the top bar's right group: import, mini, stage, sound, speech, theme.
async function pressStageButton(display, id) {
  const buttons = await topBarButtons(display, id);
  assert.ok(buttons.length >= 4, `top bar buttons at ${buttons}`);
  const centre = buttons[buttons.length - 4];
  await x(display, 'xdotool', ['windowactivate', '--sync', id]);
  await x(display, 'xdotool', ['mousemove', '--window', id, String(centre), '23', 'click', '1']);
}

describe('stage window without an external monitor', () => {
  let display, tavlo, main;

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    ({ tavlo, id: main } = await startRenderedTavlo(display));
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
  });

  test('opens as a framed 960 × 620 preview, centred', async () => {
    await pressStageButton(display, main);
    const id = await findWindow(display, STAGE_TITLE);
    const g = await waitFor('the preview size', async () => {
      const now = await windowGeometry(display, id);
      return now.width === 960 && now.height === 620 && now;
    });
    const frame = await frameExtents(display, id);
    assert.ok(frame.top > 0, `no title bar: ${JSON.stringify(frame)}`);
    const slack = Math.max(frame.top + frame.bottom, frame.left + frame.right, 2);
    assert.ok(Math.abs(g.x + g.width / 2 - display.width / 2) <= slack, `x ${JSON.stringify(g)}`);
    assert.ok(Math.abs(g.y + g.height / 2 - display.height / 2) <= slack, `y ${JSON.stringify(g)}`);
    await waitFor('the stage page to render', async () => (await visibleColours(display, id)) > 20);
  });

  test('a second press brings it forward without a second window', async () => {
    const [first] = await stageWindows(display);
    assert.ok(first, 'the stage window is open');
    await pressStageButton(display, main);  // the main window is active now, covering the stage
    const stageHex = `0x${Number(first).toString(16)}`;
    await waitFor('the stage to get the focus', async () =>
      (await x(display, 'xprop', ['-root', '_NET_ACTIVE_WINDOW'])).includes(stageHex));
    await sleep(500);
    assert.deepEqual(await stageWindows(display), [first]);
  });

  test('a draw while it is open reaches it', async () => {
    const [id] = await stageWindows(display);
    const before = await visibleColours(display, id);
    assert.equal(await visibleColours(display, id), before, 'the stage is still before the draw');
    await sendKeys(display, main, 'ctrl+Return');
    await sleep(2500);  // the longest draw animation; the stage hears of the result at its end
    await waitFor('the stage to show the result', async () => (await visibleColours(display, id)) !== before,
      { timeoutMs: 8000 });
  });

  test('F11 and a double-click toggle the preview fullscreen on its monitor, the hint going with it', async () => {
    const [id] = await stageWindows(display);
    const fullscreen = async () => /_NET_WM_STATE_FULLSCREEN/.test(await xprop(display, id, '_NET_WM_STATE'));
    const covers = async () => {
      const g = await windowGeometry(display, id);
      return g.x === 0 && g.y === 0 && g.width === display.width && g.height === display.height;
    };
    const hintRow = async () => {
      const g = await windowGeometry(display, id);
      const file = join(tmpdir(), `tavlo-hint-${process.pid}.png`);
      // The hint's line, 24 px above the bottom edge: text there or not.
      await x(display, 'import', ['-window', 'root', '-crop', `${g.width}x14+${g.x}+${g.y + g.height - 34}`, '+repage', file]);
      try {
        return Number((await x(display, 'convert', [file, '-format', '%k', 'info:'])).trim());
      } finally {
        rmSync(file, { force: true });
      }
    };
    const framedHint = await hintRow();
    await sendKeys(display, id, 'F11');
    await waitFor('F11 to make it fullscreen', async () => (await fullscreen()) && covers());
    await waitFor('the hint to go', async () => (await hintRow()) < framedHint / 2);
    await sendKeys(display, id, 'F11');
    await waitFor('F11 to leave fullscreen', async () => !(await fullscreen()));
    await waitFor('the preview size again', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 960 && g.height === 620;
    });
    await x(display, 'xdotool', ['mousemove', '--window', id, '480', '400', 'click', '--repeat', '2', '--delay', '80', '1']);
    await waitFor('a double-click to make it fullscreen', async () => (await fullscreen()) && covers());
    await x(display, 'xdotool', ['mousemove', '--window', id, '960', '700', 'click', '--repeat', '2', '--delay', '80', '1']);
    await waitFor('a double-click to leave fullscreen', async () => !(await fullscreen()));
  });

  test('Esc in the stage closes it, and the main window stays', async () => {
    const [id] = await stageWindows(display);
    await sendKeys(display, id, 'Escape');
    await waitFor('the stage window to close', async () => (await stageWindows(display)).length === 0);
    assert.equal(await findWindow(display, 'Tavlo', { timeoutMs: 2000 }), main);
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });

  test('it opens again after being closed', async () => {
    await pressStageButton(display, main);
    await findWindow(display, STAGE_TITLE);
    assert.equal((await stageWindows(display)).length, 1);
  });
});
