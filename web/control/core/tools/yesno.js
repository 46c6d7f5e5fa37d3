// A two-way decision with the teacher's own labels.
import { labelOr, eitherOf } from './labels.js';

export const YES_DEFAULT = '是';
export const NO_DEFAULT = '否';

export const yesNoLabels = (yes, no) => ({ y: labelOr(yes, YES_DEFAULT), n: labelOr(no, NO_DEFAULT) });

/** "y" or "n". */
export const decideYesNo = (u) => eitherOf('y', 'n', u);
