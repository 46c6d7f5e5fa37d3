// The control page's side of the stage display: every StagePayload goes out three ways
// (storage for pages opening later, the channel for open pages, the shell for its window),
// because the page never knows where, or whether, a stage is open.
import { state, getCls } from './store.js';
import { session } from './session.js';
import { toast } from './toast.js';
import { ACCENTS } from './theme.js';
import { hasShell, invoke } from '../platform/shell.js';
import { writeText } from '../platform/storage.js';
import { buildStagePayload, STAGE_PAYLOAD_KEY, STAGE_CHANNEL_NAME, STAGE_READY } from '../core/stage-payload.js';
import { drawStart, timerShow } from '../core/stage-shows.js';
import { timeText } from '../core/tools/timer.js';

export const STAGE_WINDOW_NAME = 'tavlo_external_stage';
const SHELL_OPEN_SEND_MS = 350;
const BROWSER_OPEN_SEND_MS = 380;

let channel = null;

// The class the stage last heard of; undefined until the page's first redraw.
let stageClassId;

// What went out last, so that blanking and unblanking show the same thing again.
let lastSend = null;

function send(cls, items, settled, status, shows) {
  lastSend = [cls, items, settled, status, shows];
  let payload;
  try {
    payload = buildStagePayload(state, cls, items, settled, status, ACCENTS, session.stageBlanked, shows);
  } catch {
    return;
  }
  stageClassId = cls ? cls.id : null;
  try { writeText(STAGE_PAYLOAD_KEY, JSON.stringify(payload)); } catch { /* never visible */ }
  if (channel) {
    try { channel.postMessage(payload); } catch { /* a closed channel reaches nobody anyway */ }
  }
  if (hasShell()) invoke('sync_stage', { payload }).catch(() => {});
}

/** The last payload again, with the stage's blanked state as it is now. */
export function resendStage() {
  if (lastSend) send(...lastSend);
  else send(getCls() ?? null, session.lastPickBatch, true, '');
}

export function syncStage(cls, batch, settled = false, status = '') {
  if (cls) send(cls, batch, settled, status);
}

/** A draw starts: the stage plays its own reel of the pool's names for `durationMs`. */
export function syncStageDraw(cls, pool, take, durationMs) {
  if (cls) send(cls, [], false, '点名中…', { draw: drawStart(pool, take, durationMs, Date.now(), state.padZero, Math.random) });
}

/** A tool's result (core/stage-shows.js), for the active class; older stages show its summary. */
export function syncStageTool(tool) {
  if (!tool) return;
  send(getCls() ?? null, [], true, tool.text ?? '', { tool: { ...tool, at: Date.now() } });
}

/** The countdown as it stands now; the stage counts on by itself while it runs. */
export function syncStageTimer(total, left, running, ended = false) {
  const status = ended ? '时间到' : `倒计时 ${timeText(Math.max(0, left))}`;
  send(getCls() ?? null, [], false, status, { timer: timerShow(total, left, running, ended, Date.now()) });
}

/**
 * Called after every full redraw: when the pages now show another class than the stage, the
 * stage clears to that class's waiting display. At the first redraw the stored payload stays.
 */
export function stageFollowsClass() {
  const cls = getCls();
  const id = cls ? cls.id : null;
  if (stageClassId === undefined) {
    stageClassId = id;
    return;
  }
  if (id !== stageClassId && !session.rolling) send(cls ?? null, [], false, '');
}

// The batch is read when the timer fires: a draw in the meantime is shown, not undone.
function sendCurrentLater(ms) {
  const cls = getCls();
  if (cls) setTimeout(() => syncStage(cls, session.lastPickBatch, true), ms);
}

function errorText(err) {
  if (err && typeof err.message === 'string') return err.message;
  return String(err ?? '');
}

export async function openStage() {
  if (hasShell()) {
    let message;
    try {
      message = await invoke('open_external_stage');
    } catch (err) {
      toast(`打开副屏失败：${errorText(err)}`);
      return;
    }
    toast(typeof message === 'string' && message ? message : '已打开外接舞台');
    sendCurrentLater(SHELL_OPEN_SEND_MS);
    return;
  }
  let win = null;
  try { win = window.open('stage.html', STAGE_WINDOW_NAME, 'width=1024,height=680'); } catch { win = null; }
  if (!win) {
    toast('浏览器拦截了弹窗，请允许弹出窗口');
    return;
  }
  toast('已打开大屏舞台，拖到教室副屏按 F11 全屏');
  sendCurrentLater(BROWSER_OPEN_SEND_MS);
}

function onChannelMessage(event) {
  const data = event.data;
  if (!data || typeof data !== 'object' || data.type !== STAGE_READY) return;
  const cls = getCls();
  if (cls) syncStage(cls, session.lastPickBatch, true);
}

export function initStageChannel() {
  if (channel || typeof BroadcastChannel === 'undefined') return;
  try {
    channel = new BroadcastChannel(STAGE_CHANNEL_NAME);
    channel.onmessage = onChannelMessage;
  } catch {
    channel = null;
  }
}
