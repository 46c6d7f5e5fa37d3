import { tidyAbsence } from './absence.js';

// The state record: its defaults, the demonstration roster, the start-up load and the history log.
export const STORE_KEY = 'tavlo_web_v41_state';
// Where a stored record that is not JSON is kept aside, so the teacher's data can be recovered.
export const UNREADABLE_KEY = 'tavlo_web_v41_state_unreadable';
export const HISTORY_CAP = 2000;

export function defaultState() {
  return {
    rosterName: '',
    classes: [],
    userClearedRoster: false,
    collapsedGroups: {},
    selected: 'classroom',
    activeClassId: '',
    drawnByClass: {},
    pickCountsByClass: {},
    pickCount: 1,
    primaryMode: 'number',
    fairMode: true,
    noRepeat: true,
    padZero: true,
    soundOn: true,
    soundVolume: 0.85,
    speechOn: false,
    speechRate: 0.96,
    speechVoice: '',
    appearance: 'system',
    accentColor: 'blue',
    stageScale: 1.0,
    externalStageScale: 1.2,
    pickSpeed: 1.0,
    effectLevel: 'full',
    remoteKeys: true,
    touchMode: 'auto',
    numMin: 1,
    numMax: 50,
    numCount: 1,
    numUnique: true,
    numNoRepeat: true,
    numDrawn: [],
    diceCount: 3,
    diceFaces: 6,
    coinStats: { h: 0, t: 0 },
    coinHeads: '正',
    coinTails: '反',
    cardCount: 3,
    cardJokers: false,
    colorPalette: 'all',
    letterRange: 'AZ',
    letterUpper: true,
    rpsStats: { w: 0, l: 0, d: 0 },
    yesNoStats: { y: 0, n: 0 },
    yesLabel: '是',
    noLabel: '否',
    groupMode: 'groups',
    groupVal: 4,
    groupShowNo: true,
    seqShowNo: true,
    groupPickTotal: 6,
    groupPickCount: 1,
    groupPickNoRepeat: true,
    groupPickDrawn: [],
    timerAlertSound: true,
    history: [],
    // Today's absence marks and the days each student was away (core/absence.js); the load
    // dates an empty or missing record to today.
    absentToday: { date: '', byClass: {} },
    absentDays: {},
    // When the record was last saved (ms since 1970): tells it apart from an older backup copy.
    savedAt: 0,
  };
}

const seated = (names) => names.map((name, i) => ({ no: i + 1, name }));

function deepFreeze(value) {
  if (value && typeof value === 'object') {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

// Frozen: seeding and the demo command copy it, so nothing may change the original.
export const DEMO_ROSTER = deepFreeze({
  schemaVersion: '3.0',
  name: '虚构演示名单',
  classes: [
    {
      id: 'C101',
      title: '初一 1 班',
      students: seated([
        'ruv', '陈屿', '苏念', '周明远', '许嘉禾', '沈清扬', 'dod', '顾星河', '江晚舟', '程安然',
        '叶青岚', 'ziv', '唐予安', '谢云舒', '韩叙白', '秦思源', '傅明轩', '姜南枝', '温书瑶', '纪闻声',
      ]),
      group: '初一年级',
    },
    {
      id: 'C102',
      title: '初一 2 班',
      students: seated([
        '梁知意', '方寸心', '贺松月', '白照影', '柳溪亭', '徐清和', '杜若微', '乔木森',
        '陶然然', '孟春晖', '冯远山', '董清欢', '袁青青', '卢星野', '蒋竹溪', '蔡书言',
      ]),
      group: '初一年级',
    },
  ],
});

function kindOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  return typeof value;
}

const isPlainObject = (value) => kindOf(value) === 'object';

const isUsableStudent = (s) =>
  isPlainObject(s) && Number.isInteger(s.no) && s.no >= 1 && typeof s.name === 'string';

// Later code reads cls.id and walks cls.students; a hand-edited entry that would break it
// is left out, and within a usable class only the unusable students are.
const isUsableClass = (c) =>
  isPlainObject(c) && typeof c.id === 'string' && c.id !== '' && Array.isArray(c.students);

// Returns the merged record and whether anything stored had to be left out.
function mergeStored(stored) {
  const merged = defaultState();
  let lossy = false;
  for (const [key, value] of Object.entries(stored)) {
    // Assigning a parsed "__proto__" would swap the record's prototype instead of adding a field.
    if (key === '__proto__') { lossy = true; continue; }
    // A field of the wrong type (null included) would crash its readers: keep the default.
    if (Object.hasOwn(merged, key) && kindOf(value) !== kindOf(merged[key])) { lossy = true; continue; }
    merged[key] = value;
  }
  const classes = merged.classes.filter(isUsableClass);
  lossy ||= classes.length !== merged.classes.length;
  merged.classes = classes.map((cls) => {
    const titled = typeof cls.title === 'string' && cls.title.trim() !== '';
    if (titled && cls.students.every(isUsableStudent)) return cls;
    lossy = true;
    // Untitled, the class would read "undefined" in dialogs and toasts: named as an import names it.
    const title = titled ? cls.title : `${cls.id} 班`;
    return { ...cls, title, students: cls.students.filter(isUsableStudent) };
  });
  // The history page and the CSV read every entry's four texts.
  const history = merged.history.filter(isPlainObject);
  lossy ||= history.length !== merged.history.length;
  merged.history = history;
  return { merged, lossy };
}

function seedDemo(state) {
  state.rosterName = DEMO_ROSTER.name;
  state.classes = JSON.parse(JSON.stringify(DEMO_ROSTER.classes));
  state.activeClassId = 'C101';
  state.selected = 'cls:C101';
}

// `now` dates the absence marks: marks of an earlier day are let go at the load.
// Whenever the stored text cannot be taken whole (not JSON, not a record, or with parts left
// out), it is handed back as `unreadableText` so the caller keeps a copy before the next save.
// `seeded` says the demonstration roster stands in for classes the record did not have.
export function restoreState(text, now) {
  let state = defaultState();
  let unreadableText = null;
  if (typeof text === 'string' && text !== '') {
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch {
      unreadableText = text;
    }
    if (isPlainObject(parsed)) {
      const { merged, lossy } = mergeStored(parsed);
      state = merged;
      if (lossy) unreadableText = text;
    } else if (unreadableText === null) {
      unreadableText = text;
    }
  }
  const seeded = state.classes.length === 0 && !state.userClearedRoster;
  if (seeded) seedDemo(state);
  if (tidyAbsence(state, now) && unreadableText === null) unreadableText = text;
  return { state, unreadableText, seeded };
}

const two = (n) => String(n).padStart(2, '0');

// Built from the local fields: engines disagree on whether zh-CN midnight reads 00 or 24.
export function formatTimestamp(date) {
  return `${date.getFullYear()}/${date.getMonth() + 1}/${date.getDate()} ` +
    `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}

// `details` adds the optional fields of a roll-call entry (core/history.js): an id that
// later marks find it by, the class id and the students called. Returns the entry.
export function appendHistory(state, kind, clsTitle, text, now, details) {
  const entry = { ts: formatTimestamp(now), kind, cls: clsTitle || '-', text };
  if (details) {
    const newest = state.history.find((e) => Number.isSafeInteger(e.id));
    entry.id = Math.max(now.getTime(), newest ? newest.id + 1 : 0);
    Object.assign(entry, details);
  }
  state.history.unshift(entry);
  if (state.history.length > HISTORY_CAP) state.history.length = HISTORY_CAP;
  return entry;
}

// Exports are dated by the UTC calendar day, YYYY-MM-DD.
export function utcDateText(now) {
  return now.toISOString().slice(0, 10);
}
