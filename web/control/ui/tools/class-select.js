// The class drop-down of the roster-based tools. Another class leaves no result of the
// previous one behind: its grouping, its order and the roll-call batch go.
import { html } from '../html.js';
import { state, update, getCls } from '../store.js';
import { session } from '../session.js';
import { defineActions } from '../actions.js';
import { presentStudents } from '../../core/absence.js';

export function clsSelectHTML() {
  const current = getCls();
  return html`<select class="cls-sel field-select" data-action="cls-select" aria-label="班级">${state.classes.map((c) =>
    html`<option value="${c.id}" ${current && c.id === current.id ? 'selected' : ''}>${c.title}（${c.students.length} 人）</option>`)}</select>`;
}

/** The students of the class here today: those marked away are left out of groups and orders. */
export const studentsHere = (cls) => presentStudents(state, cls, new Date());

/**
 * The active class when it has students here to work on; a hand-edited class can hold none,
 * and on some day every student may be marked away.
 */
export const rosterClass = () => {
  const cls = getCls();
  return cls && studentsHere(cls).length ? cls : null;
};

defineActions('change', {
  'cls-select': (event, el) => update((s) => {
    s.activeClassId = el.value;
    session.lastGroup = null;
    session.lastSeq = null;
    session.lastPickBatch = [];
  }),
});
