// The record the stage display renders. Built fresh for every send; member order is part
// of the contract (the shell relays it unchanged, and stored copies are compared as text).
import { fmtNo, roundOf } from './draw.js';

export const STAGE_PAYLOAD_KEY = 'tavlo_stage_payload';
export const STAGE_CHANNEL_NAME = 'tavlo-stage-v1';
export const STAGE_READY = 'stage-ready';
export const DEFAULT_EXTERNAL_SCALE = 1.2;
// The dark blue: the stage background is always dark, whatever the control page's theme.
export const FALLBACK_STAGE_ACCENT = '#0A84FF';

function stageAccent(accents, key) {
  const entry = accents && Object.prototype.hasOwnProperty.call(accents, key) ? accents[key] : null;
  return entry && typeof entry.dark === 'string' && entry.dark ? entry.dark : FALLBACK_STAGE_ACCENT;
}

const EFFECT_LEVELS = ['full', 'light', 'off'];
// Optional members, after the original ones, in this order; each only when given.
const SHOWS = ['draw', 'tool', 'timer'];

/**
 * state: the AppState; cls: a ClassEntry, or null for a tool used without any class;
 * items: Student records in batch order; accents: the ACCENTS table ({ key: { dark, ... } });
 * blanked: the teacher has blacked the stage out; shows: what else the stage shows
 * ({ draw, tool, timer }, core/stage-shows.js). `blanked` is sent only while true, last, so the
 * payloads of stage pages that predate it stay as they were.
 */
export function buildStagePayload(state, cls, items, settled = false, status = '', accents = {}, blanked = false, shows = {}) {
  const students = cls && Array.isArray(cls.students) ? cls.students : [];
  const scale = state.externalStageScale;
  const payload = {
    classTitle: cls ? String(cls.title ?? '') : '',
    progress: cls ? `${roundOf(state, cls.id).length} / ${students.length}` : '',
    primaryMode: state.primaryMode,
    settled: settled === true,
    status: typeof status === 'string' ? status : '',
    externalScale: typeof scale === 'number' && Number.isFinite(scale) ? scale : DEFAULT_EXTERNAL_SCALE,
    accentColor: stageAccent(accents, state.accentColor),
    items: (Array.isArray(items) ? items : []).map((s) => ({
      no: s.no,
      noText: fmtNo(s.no, state.padZero),
      name: s.name,
    })),
    effectLevel: EFFECT_LEVELS.includes(state.effectLevel) ? state.effectLevel : 'full',
  };
  for (const key of SHOWS) if (shows && shows[key]) payload[key] = shows[key];
  if (blanked === true) payload.blanked = true;
  return payload;
}
