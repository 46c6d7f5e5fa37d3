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

export const STAGE_WINDOW_NAME = 'tavlo_external_stage';
const SHELL_OPEN_SEND_MS = 350;
const BROWSER_OPEN_SEND_MS = 380;

let channel = null;

export function syncStage(cls, batch, settled = false, status = '') {
  if (!cls) return;
  let payload;
  try {
    payload = buildStagePayload(state, cls, batch, settled, status, ACCENTS);
  } catch {
    return;
  }
  try { writeText(STAGE_PAYLOAD_KEY, JSON.stringify(payload)); } catch { /* never visible */ }
  if (channel) {
    try { channel.postMessage(payload); } catch { /* a closed channel reaches nobody anyway */ }
  }
  if (hasShell()) invoke('sync_stage', { payload }).catch(() => {});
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
