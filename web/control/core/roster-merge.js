// Installing an imported catalogue: which current classes it would remove, and the merge that
// keeps them, the imported classes replacing those of the same id.

export function removedClasses(current, incoming) {
  const kept = new Set(incoming.map((cls) => cls.id));
  return current.filter((cls) => !kept.has(cls.id));
}

// Rounds and counts are kept by class id and seat number; seats the new list no longer has
// leave the round so that it can still fill.
function pruneRound(state, cls) {
  const round = state.drawnByClass?.[cls.id];
  if (!Array.isArray(round)) return;
  const seats = new Set(cls.students.map((s) => s.no));
  state.drawnByClass[cls.id] = round.filter((no) => seats.has(no));
}

export function installClasses(state, incoming, mode) {
  if (mode === 'merge') {
    const byId = new Map(incoming.map((cls) => [cls.id, cls]));
    const merged = state.classes.map((cls) => byId.get(cls.id) ?? cls);
    const present = new Set(state.classes.map((cls) => cls.id));
    state.classes = merged.concat(incoming.filter((cls) => !present.has(cls.id)));
  } else {
    state.classes = incoming;
  }
  for (const cls of incoming) pruneRound(state, cls);
}
