// Values that live only as long as the page: never saved, gone after a reload.
export const session = {
  rolling: false,
  lastPickBatch: [],
  lastGroup: null,
  lastSeq: null,
  miniActive: false,
  editingClassId: null,
  reelAngle: 0,
};
