// The stage window of the real shell on a one-monitor display (Xvfb): the preview path.
// The page's "投屏大屏" button is pressed with the real pointer, as the teacher does; what the
// stage shows is read from its page, where it is and how it is stacked from the window system.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { frameExtents, sendKeys, sleep, startDisplay, stopDisplay, waitFor, windowGeometry, x, xprop } from './support.mjs';
import { STAGE_TITLE, startAutomatedTavlo } from './support-automation.mjs';
import { doubleClick } from './support-page.mjs';

async function stageWindows(display) {
  const out = await x(display, 'xdotool', ['search', '--onlyvisible', '--name', `^${STAGE_TITLE}$`]).catch(() => '');
  return out.split('\n').filter(Boolean);
}

describe('stage window without an external monitor', () => {
  let display, tavlo, stage;

  const pressStageButton = async () => {
    await tavlo.main();
    await tavlo.click(await tavlo.find('#stageBtn'));
  };
  // What the stage's card shows: its first line and whether the draw has settled there.
  const card = () => tavlo.script(() => {
    const line = document.querySelector('#card .main-line');
    return { text: line?.textContent ?? '', idle: !!line?.classList.contains('idle'), settled: !!line?.classList.contains('settled') };
  });
  const hintShown = () => tavlo.script(() => getComputedStyle(document.querySelector('.hint')).visibility === 'visible');

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    tavlo = await startAutomatedTavlo({ display });
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
  });

  test('opens as a framed 960 × 620 preview, centred, showing the stage page', async () => {
    await pressStageButton();
    stage = await tavlo.stage();
    const g = await waitFor('the preview size', async () => {
      const now = await windowGeometry(display, stage.id);
      return now.width === 960 && now.height === 620 && now;
    });
    const frame = await frameExtents(display, stage.id);
    assert.ok(frame.top > 0, `no title bar: ${JSON.stringify(frame)}`);
    const slack = Math.max(frame.top + frame.bottom, frame.left + frame.right, 2);
    assert.ok(Math.abs(g.x + g.width / 2 - display.width / 2) <= slack, `x ${JSON.stringify(g)}`);
    assert.ok(Math.abs(g.y + g.height / 2 - display.height / 2) <= slack, `y ${JSON.stringify(g)}`);
    await tavlo.waitForPage('the stage to show the class', () => document.querySelector('#clsTitle').textContent !== '等待主控台同步');
    assert.deepEqual(await card(), { text: '--', idle: true, settled: false });
  });

  test('a second press brings it forward without a second window', async () => {
    const [first] = await stageWindows(display);
    assert.equal(first, stage.id, 'the stage window is open');
    await pressStageButton();  // the main window is active now, covering the stage
    const stageHex = `0x${Number(first).toString(16)}`;
    // Focus is the last step of the shell's answer to the press: a second window would be made before it.
    await waitFor('the stage to get the focus', async () =>
      (await x(display, 'xprop', ['-root', '_NET_ACTIVE_WINDOW'])).includes(stageHex));
    assert.deepEqual(await stageWindows(display), [first]);
    assert.equal((await tavlo.driver.getAllWindowHandles()).length, 2, 'the main window and one stage');
  });

  test('a draw while it is open reaches it', async () => {
    await sendKeys(display, tavlo.id, 'ctrl+Return');
    await tavlo.switchTo(stage.handle);
    // The stage hears of the result at the end of the draw animation.
    const shown = await waitFor('the stage to show the result', async () => {
      const now = await card();
      return now.settled && now;
    });
    await tavlo.main();
    const state = await tavlo.waitForState('the draw in the record', (s) => s.history?.some((e) => e.kind === '点名'));
    const drawn = state.history.find((e) => e.kind === '点名');
    assert.ok(shown.text && shown.text !== '--', `the stage shows ${JSON.stringify(shown)}`);
    assert.ok(JSON.stringify(drawn).includes(shown.text), `${shown.text} is the drawn ${JSON.stringify(drawn)}`);
  });

  test('F11 and a double-click toggle the preview fullscreen on its monitor, the hint going with it', async () => {
    const { id } = stage;
    const fullscreen = async () => /_NET_WM_STATE_FULLSCREEN/.test(await xprop(display, id, '_NET_WM_STATE'));
    const covers = async () => {
      const g = await windowGeometry(display, id);
      return g.x === 0 && g.y === 0 && g.width === display.width && g.height === display.height;
    };
    await tavlo.switchTo(stage.handle);
    assert.equal(await hintShown(), true, 'the framed preview shows the hint');
    await sendKeys(display, id, 'F11');
    await waitFor('F11 to make it fullscreen', async () => (await fullscreen()) && covers());
    await waitFor('the hint to go', async () => !(await hintShown()));
    await sendKeys(display, id, 'F11');
    await waitFor('F11 to leave fullscreen', async () => !(await fullscreen()));
    await waitFor('the preview size again', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 960 && g.height === 620;
    });
    await waitFor('the hint to come back', hintShown);
    await x(display, 'xdotool', ['mousemove', '--sync', '--window', id, '480', '400']);
    await doubleClick(display);
    await waitFor('a double-click to make it fullscreen', async () => (await fullscreen()) && covers());
    await x(display, 'xdotool', ['mousemove', '--sync', '--window', id, '960', '700']);
    await doubleClick(display);
    await waitFor('a double-click to leave fullscreen', async () => !(await fullscreen()));
  });

  test('F11 held down toggles once, however many repeats the keyboard sends', async () => {
    const { id } = stage;
    const fullscreen = async () => /_NET_WM_STATE_FULLSCREEN/.test(await xprop(display, id, '_NET_WM_STATE'));
    await tavlo.switchTo(stage.handle);
    await waitFor('the framed preview with its hint', hintShown);
    // Every change of the page's fullscreen state, as the shell reports it.
    await tavlo.script(() => {
      window.__flips = 0;
      new MutationObserver(() => {
        const on = document.body.classList.contains('fullscreen');
        if (on !== window.__on) window.__flips += 1;
        window.__on = on;
      }).observe(document.body, { attributes: true, attributeFilter: ['class'] });
      window.__on = document.body.classList.contains('fullscreen');
    });
    await x(display, 'xdotool', ['windowactivate', '--sync', id]);
    await x(display, 'xset', ['r', 'rate', '150', '40']);
    try {
      await x(display, 'xdotool', ['keydown', 'F11']);
      await sleep(1000);  // the hold itself: repeats from 150 ms on
      await x(display, 'xdotool', ['keyup', 'F11']);
    } finally {
      await x(display, 'xset', ['r', 'off']);
    }
    await waitFor('the held F11 to make it fullscreen', fullscreen);
    // A single press after it: its answer comes after whatever the held key caused.
    await sendKeys(display, id, 'F11');
    await waitFor('F11 to leave fullscreen', async () => !(await fullscreen()));
    await waitFor('the hint back', hintShown);
    assert.equal(await tavlo.script(() => window.__flips), 2, 'fullscreen once, framed once');
  });

  test('Esc in the stage closes it, and the main window stays', async () => {
    await sendKeys(display, stage.id, 'Escape');
    await waitFor('the stage window to close', async () => (await stageWindows(display)).length === 0);
    await waitFor('the session to lose the stage', async () => !(await tavlo.stageOpen()));
    await tavlo.main();
    assert.equal((await stageWindows(display)).length, 0);
    assert.equal(await tavlo.script(() => location.pathname), '/index.html');
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });

  test('it opens again after being closed', async () => {
    await pressStageButton();
    stage = await tavlo.stage();
    assert.deepEqual(await stageWindows(display), [stage.id]);
  });
});
