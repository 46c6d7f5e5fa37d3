// Values that live only as long as the page: never saved, gone after a reload.
export const session = {
  rolling: false,
  lastPickBatch: [],
  // The history entry of lastPickBatch, which undo and absent redraw mark.
  lastPickEntryId: null,
  // The statistics page's column and direction.
  statsSort: null,
  lastGroup: null,
  lastSeq: null,
  miniActive: false,
  stageBlanked: false,
  editingClassId: null,
  reelAngle: 0,
};
