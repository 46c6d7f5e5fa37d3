// Class categories: the teacher's chosen group, else a grade read from the id, else the catch-all.
export const OTHER_GROUP = '其他班级';

const GRADE_TITLES = ['初一年级', '初二年级', '初三年级'];

// School years start on 1 August (local time).
function schoolYearStart(now) {
  return now.getMonth() >= 7 ? now.getFullYear() : now.getFullYear() - 1;
}

// Ids such as "2501" begin with the two-digit year of entry.
export function inferGradeFromId(id, now) {
  const digits = /^[0-9]{2}/.exec(String(id));
  if (!digits) return null;
  const level = schoolYearStart(now) - (2000 + Number(digits[0])) + 1;
  return GRADE_TITLES[level - 1] || null;
}

export function resolveClassGroup(cls, now) {
  const chosen = typeof cls.group === 'string' ? cls.group.trim() : '';
  return chosen || inferGradeFromId(cls.id, now) || OTHER_GROUP;
}

// Categories in the order they first occur along the catalogue; no sorting, the catch-all included.
export function getClassGroups(classes, now) {
  const byTitle = new Map();
  for (const cls of classes) {
    const title = resolveClassGroup(cls, now);
    if (!byTitle.has(title)) byTitle.set(title, { title, classes: [] });
    byTitle.get(title).classes.push(cls);
  }
  return [...byTitle.values()];
}

export function getExistingGroupTitles(classes, now) {
  return getClassGroups(classes, now).map((g) => g.title).filter((t) => t !== OTHER_GROUP);
}
