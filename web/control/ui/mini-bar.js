// The mini capsule: class selector with its progress dot, the last result, and the absent,
// draw and expand buttons. Its markup exists from start-up and shows only in mini mode. The
// draw buttons' actions are roll-call.js's; choosing a class navigate()s.
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { fitNames } from './fit-text.js';
import { state, update, getCls } from './store.js';
import { miniResultParts } from './roll-call-views.js';
import { session } from './session.js';
import { defineActions } from './actions.js';
import { renderAll } from './redraw.js';
import { isClassRoute, classRoute, navigate } from './routes.js';
import { closeDrawer } from './drawer.js';
import { hideCtxMenu } from './context-menu.js';
import { closeRosterEditor } from './roster-editor.js';
import { roundProgress } from '../core/draw.js';
import { hasShell, invoke, listen } from '../platform/shell.js';
import { ICON_REDRAW, ICON_EXPAND } from './roll-icons.js';
import { keyHint } from './key-hints.js';

export function miniResultMarkup(batch, primaryMode) {
  const { kind, texts: [a, b] } = miniResultParts(batch, primaryMode, state.padZero);
  if (kind === 'number') return html`<span class="mini-no" data-slot>${a}</span><span class="mini-name fit-name" data-slot>${b}</span>`;
  if (kind === 'name') return html`<span class="mini-name fit-name" data-slot>${a}</span><span class="mini-no small" data-slot>${b}</span>`;
  return html`<span class="mini-name multi fit-name" data-slot>${a}</span><span class="mini-more" data-slot>${b}</span>`;
}

const idle = (first, second) => html`<span class="mini-idle"><b>${first}</b><span>${second}</span></span>`;

export function initMiniBar() {
  if ($('miniShell')) return;
  const shell = document.createElement('div');
  shell.id = 'miniShell';
  shell.className = 'mini-shell';
  shell.setAttribute('data-shell-drag', '');
  setHtml(shell, html`<div class="mini-cls" data-shell-no-drag>
      <i id="miniDot" class="mini-dot"></i>
      <select id="miniClsSel" title="切换班级" aria-label="切换班级" data-action="mini-class"></select>
      <span id="miniClsName" class="mini-cls-name" aria-hidden="true"></span>
    </div>
    <div id="miniRes" class="mini-res" data-shell-drag></div>
    <div class="mini-acts" data-shell-no-drag>
      <button type="button" id="miniAbsentBtn" class="mini-round" title="请假重抽" aria-label="请假重抽" data-action="mini-absent" hidden>${ICON_REDRAW}</button>
      <button type="button" id="miniPickBtn" class="mini-pick" title="点击点名（${keyHint('Enter')}）" data-action="mini-draw">▶</button>
      <button type="button" id="miniExpandBtn" class="mini-round" title="展开主窗口（${keyHint(['Shift', 'F'])}）" aria-label="展开主窗口" data-action="mini-expand">${ICON_EXPAND}</button>
    </div>`);
  document.body.appendChild(shell);
  // A second start of Tavlo brings this window forward: the teacher wants it whole, not the capsule.
  listen('second-start', () => { if (session.miniActive) setMiniMode(false); });
}

export function renderMiniBar() {
  const shell = $('miniShell');
  if (!shell) return;
  const cls = getCls();
  shell.classList.toggle('rolling', session.rolling);
  const sel = $('miniClsSel');
  // Hidden outside mini mode, where a hundred options would be rebuilt at every draw for
  // nobody; entering mini mode renders the capsule, so the list is current whenever seen.
  if (session.miniActive) {
    const now = new Date();
    setHtml(sel, state.classes.map((c) => {
      const { drawn, total } = roundProgress(state, c, now);
      return html`<option value="${c.id}">${c.title} (${drawn}/${total})</option>`;
    }));
  }
  const dot = $('miniDot');
  const pickBtn = $('miniPickBtn');
  const absentBtn = $('miniAbsentBtn');
  const res = $('miniRes');
  dot.classList.remove('mid', 'full');
  $('miniClsName').textContent = cls ? cls.title : '';
  if (!cls) {
    setHtml(res, idle('无名单', '展开导入'));
    pickBtn.disabled = true;
    absentBtn.hidden = true;
    return;
  }
  if (session.miniActive) sel.value = cls.id;
  // Counted without the students away today, as the pool is.
  const { drawn: dc, total: n } = roundProgress(state, cls, new Date());
  const rem = Math.max(0, n - dc);
  if (dc > 0) dot.classList.add(dc >= n ? 'full' : 'mid');
  const full = state.noRepeat && rem === 0;
  pickBtn.disabled = session.rolling || full;
  absentBtn.hidden = !(session.lastPickBatch.length > 0 && !session.rolling && !full);
  const batch = session.lastPickBatch;
  setHtml(res, batch.length === 0
    ? idle('点击右侧点名', `余 ${rem} / ${n} 人`)
    : miniResultMarkup(batch, state.primaryMode));
  fitNames(res);
}

/** Enters or leaves mini mode; the page changes its layout before the shell changes the window. */
export async function setMiniMode(on) {
  session.miniActive = !!on;
  const shell = hasShell();
  const body = document.body.classList;
  if (session.miniActive) {
    // The capsule is all the window shows: nothing may stay open over it, out of reach.
    closeRosterEditor();
    hideCtxMenu();
    closeDrawer();
    const cls = getCls();
    // Drawing and undo shortcuts work on class routes only, so the capsule gets one.
    if (!isClassRoute(state.selected) && cls) {
      update((s) => {
        s.activeClassId = cls.id;
        s.selected = classRoute(cls.id);
      }, null);
    }
    body.add('mini-mode');
    if (!shell) body.add('mini-web');
    renderMiniBar();
    if (shell) await invoke('enter_mini_mode').catch(() => {});
  } else {
    body.remove('mini-mode', 'mini-web');
    if (shell) await invoke('exit_mini_mode').catch(() => {});
    renderAll();
  }
}

function chooseClass(_event, sel) {
  const cls = getCls();
  if (session.rolling) {
    // Ignored mid-draw; the selector goes back to the class being drawn.
    if (cls) sel.value = cls.id;
    return;
  }
  const target = state.classes.find((c) => c.id === sel.value);
  if (!target) return;
  session.lastPickBatch = [];
  navigate(classRoute(target.id), { keepToolResults: true });
  renderMiniBar();
}

defineActions('change', { 'mini-class': chooseClass });
defineActions('click', {
  'mini-expand': () => setMiniMode(false),
});
