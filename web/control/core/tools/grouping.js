// Random grouping: shuffle, then deal round-robin so group sizes differ by at most one.
import { shuffle, fmtNo } from '../draw.js';
import { clampInt } from './clamp.js';

export const GROUP_VAL_MIN = 2;
export const GROUP_VAL_MAX = 20;

export const groupVal = (value) => clampInt(value, GROUP_VAL_MIN, GROUP_VAL_MAX, 4);
export const groupMode = (value) => (value === 'size' ? 'size' : 'groups');

/** How many groups n students make; in size mode the groups are evened out, not filled. */
export function groupCount(n, mode, value) {
  if (n <= 0) return 0;
  const v = groupVal(value);
  return groupMode(mode) === 'size' ? Math.max(1, Math.ceil(n / v)) : Math.min(v, n);
}

export function dealGroups(students, mode, value, u) {
  const dealt = shuffle(students, u);
  const groups = Array.from({ length: groupCount(dealt.length, mode, value) }, () => []);
  dealt.forEach((student, i) => groups[i % groups.length].push(student));
  return groups;
}

export const groupingLogText = (groups) =>
  `${groups.length} 组（${groups.map((g) => g.length).join('/')} 人）`;

export const memberText = (student, showNo, padZero) =>
  (showNo ? `${fmtNo(student.no, padZero)} ${student.name}` : student.name);

export const groupHeading = (i, group) => `第 ${i + 1} 组（${group.length} 人）`;

export const groupingCopyText = (groups, showNo, padZero) =>
  groups.map((g, i) => `第${i + 1}组：${g.map((s) => memberText(s, showNo, padZero)).join('、')}`).join('\n');
