// What the roll-call shows, decided without the page: the readout's and the capsule's layout
// and texts for a batch, the least-called list and the length of a draw. Pure, so Node tests
// import them; deck.js, mini-bar.js, round-panels.js and draw-animation.js draw them.
import { fmtNo } from '../core/draw.js';

/**
 * What the readout shows for a batch: its layout and its texts, two per student. A layout a
 * draw previews keeps its text slots, so the animation only swaps texts.
 */
export function readoutParts(batch, primaryMode, padZero) {
  if (!batch || batch.length === 0) return { kind: 'idle', texts: [] };
  if (batch.length === 1) {
    const [s] = batch;
    return primaryMode === 'name'
      ? { kind: 'name', texts: [s.name, `${fmtNo(s.no, padZero)} 号`] }
      : { kind: 'number', texts: [fmtNo(s.no, padZero), s.name] };
  }
  // Each student's two texts together, so a batch wraps between students and a seat number
  // always stands with its name.
  return {
    kind: 'several',
    texts: batch.flatMap((s) => (primaryMode === 'name' ? [s.name, fmtNo(s.no, padZero)] : [fmtNo(s.no, padZero), s.name])),
  };
}

/** A result's layout in the capsule and its texts, one per data-slot of the markup. */
export function miniResultParts(batch, primaryMode, padZero) {
  if (batch.length === 1) {
    const [s] = batch;
    const seat = `${fmtNo(s.no, padZero)}号`;
    return primaryMode === 'name'
      ? { kind: 'name', texts: [s.name, seat] }
      : { kind: 'number', texts: [seat, s.name] };
  }
  const shown = batch.slice(0, 2).map((s) => `${fmtNo(s.no, padZero)} ${s.name}`).join(' · ');
  const more = batch.length - 2;
  // The count of the rest stands apart so a long pair of names cannot clip it away.
  return { kind: 'several', texts: [shown, more > 0 ? ` +${more}` : ''] };
}

const LEAST_SHOWN = 6;

const countOf = (counts, no) => {
  const c = counts[String(no)];
  return typeof c === 'number' && Number.isFinite(c) ? c : 0;
};

/** Fewest calls first, then by seat number; the first six. */
export function leastPicked(students, counts) {
  return students
    .map((s) => ({ s, c: countOf(counts, s.no) }))
    .sort((x, y) => x.c - y.c || x.s.no - y.s.no)
    .slice(0, LEAST_SHOWN);
}

const BASE_MS = 1120;

// A hand-edited store must not make a draw last minutes or no time at all.
export function drawDuration(pickSpeed) {
  const speed = typeof pickSpeed === 'number' && Number.isFinite(pickSpeed)
    ? Math.min(1.8, Math.max(0.5, pickSpeed)) : 1.0;
  return Math.round(BASE_MS * speed);
}
