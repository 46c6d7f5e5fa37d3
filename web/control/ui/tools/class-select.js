// The class drop-down of the roster-based tools. Another class leaves no result of the
// previous one behind: its grouping, its order and the roll-call batch go.
import { html } from '../html.js';
import { state, update, getCls } from '../store.js';
import { session } from '../session.js';
import { defineActions } from '../actions.js';

export function clsSelectHTML() {
  const current = getCls();
  return html`<select class="cls-sel" data-action="cls-select" aria-label="班级">${state.classes.map((c) =>
    html`<option value="${c.id}" ${current && c.id === current.id ? 'selected' : ''}>${c.title}（${c.students.length} 人）</option>`)}</select>`;
}

/** The active class when it has students to work on; a hand-edited class can hold none. */
export const rosterClass = () => {
  const cls = getCls();
  return cls && cls.students.length ? cls : null;
};

defineActions('change', {
  'cls-select': (event, el) => update((s) => {
    s.activeClassId = el.value;
    session.lastGroup = null;
    session.lastSeq = null;
    session.lastPickBatch = [];
  }),
});
