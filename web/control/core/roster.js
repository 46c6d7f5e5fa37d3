// Roster files (.tavloroster): validating an imported document and writing the catalogue back.
import { utcDateText } from './state.js';

// Seat number from a longer student number: its last two digits, where 00 means 100.
export function seatNo(raw) {
  if (raw < 100) return raw;
  return raw % 100 || 100;
}

// Deeply nested arrays make String() and JSON.stringify overflow the stack; such a value
// is no usable text, so it counts as blank rather than escaping as a RangeError.
function toText(value) {
  if (value === undefined || value === null) return '';
  try { return String(value); } catch { return ''; }
}

function asWritten(value) {
  if (typeof value === 'string') return value;
  try { return JSON.stringify(value); } catch { return ''; }
}

const isObject = (value) => typeof value === 'object' && value !== null;

// Digits, optionally with a decimal part of zeros ("12", "012", "12.0"); no sign, exponent or hex.
const WHOLE_TEXT = /^[0-9]+(\.0+)?$/;

function wholeNumberOf(value) {
  if (typeof value === 'number') return Number.isInteger(value) && value >= 1 ? value : null;
  if (typeof value === 'string') {
    const text = value.trim();
    if (!WHOLE_TEXT.test(text)) return null;
    const n = Number(text);
    return n >= 1 ? n : null;
  }
  return null;
}

const isBlankNo = (no) => no === undefined || no === null || (typeof no === 'string' && no.trim() === '');

// One student item → { name, no } with no = null when unnumbered, or null when inactive.
function readStudent(item, id) {
  if (typeof item === 'string') {
    const name = item.trim();
    if (name === '') throw new Error(`班级 ${id} 里有空白姓名`);
    return { name, no: null };
  }
  if (!isObject(item)) throw new Error(`班级 ${id} 包含非法学生项`);
  const name = toText(item.name).trim();
  const active = item.active === undefined || item.active === null || Boolean(item.active);
  let no = null;
  if (!isBlankNo(item.no)) {
    no = wholeNumberOf(item.no);
    if (no === null) throw new Error(`班级 ${id} 学号「${asWritten(item.no)}」不合法`);
  }
  if (name === '') throw new Error(`班级 ${id} 里有空白姓名`);
  return active ? { name, no } : null;
}

// Seats for students read as { name, no } (no = null when unnumbered): all unnumbered count
// 1, 2, 3…; otherwise the seat rule applies, repeats are refused and the unnumbered follow.
export function numberStudents(kept, id) {
  if (kept.every((s) => s.no === null)) return kept.map((s, i) => ({ no: i + 1, name: s.name }));
  const numbered = [];
  const seen = new Set();
  for (const s of kept) {
    if (s.no === null) continue;
    const seat = seatNo(s.no);
    if (seen.has(seat)) throw new Error(`班级 ${id} 有重复的班内学号 ${seat}`);
    seen.add(seat);
    numbered.push({ no: seat, name: s.name });
  }
  numbered.sort((a, b) => a.no - b.no);
  let next = numbered[numbered.length - 1].no + 1;
  const unnumbered = kept.filter((s) => s.no === null).map((s) => ({ no: next++, name: s.name }));
  return numbered.concat(unnumbered);
}

function readClass(entry, position, seenIds) {
  // Any other value that is no class object simply has no id and fails on that below.
  if (entry === null) throw new Error(`第 ${position} 个班级不是对象`);
  const id = toText(entry.id).trim();
  if (id === '') throw new Error('有班级的编号（id）为空');
  if (seenIds.has(id)) throw new Error(`班级编号重复：${id}`);
  seenIds.add(id);
  if (!Array.isArray(entry.students)) throw new Error(`班级 ${id} 缺少 students 数组`);
  const kept = entry.students.map((item) => readStudent(item, id)).filter(Boolean);
  if (kept.length === 0) throw new Error(`班级 ${id} 没有在读学生`);
  const students = numberStudents(kept, id);
  const title = toText(entry.title).trim() || `${id} 班`;
  const group = toText(entry.group).trim();
  return group ? { id, title, students, group } : { id, title, students };
}

// A roster is a handful of levels deep. Far deeper nesting is no roster, and engines differ
// on whether they parse it or overflow their stack, so it is refused as unreadable up front.
const MAX_NESTING = 64;

function nestingExceeds(text, limit) {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    if (inString) {
      if (ch === 0x5c) i++; // backslash: skip the escaped character
      else if (ch === 0x22) inString = false;
    } else if (ch === 0x22) {
      inString = true;
    } else if (ch === 0x5b || ch === 0x7b) {
      if (++depth > limit) return true;
    } else if (ch === 0x5d || ch === 0x7d) {
      depth--;
    }
  }
  return false;
}

// Throws an Error whose message is the reason shown after "导入失败：".
export function parseTavloRoster(jsonText) {
  let doc;
  try {
    // Browsers' UTF-8 decoding drops a byte-order mark; text read by the shell may still carry one.
    const text = String(jsonText).replace(/^\uFEFF/, '');
    if (nestingExceeds(text, MAX_NESTING)) throw new Error('too deep');
    doc = JSON.parse(text);
  } catch {
    throw new Error('文件不是合法的 JSON 格式');
  }
  if (!isObject(doc) || !Array.isArray(doc.classes) || doc.classes.length === 0) {
    throw new Error('名单里至少要有一个班级');
  }
  const seenIds = new Set();
  const classes = doc.classes.map((entry, i) => readClass(entry, i + 1, seenIds));
  const name = toText(doc.name).trim() || '已导入名单';
  return { name, classes };
}

const hasGroup = (cls) => typeof cls.group === 'string' && cls.group.trim() !== '';

export function buildRosterFile(state, now) {
  return {
    schemaVersion: '3.0',
    name: state.rosterName || 'Tavlo 导出名单',
    updatedAt: utcDateText(now),
    classes: state.classes.map((cls) => {
      const entry = {
        id: cls.id,
        title: cls.title,
        students: cls.students.map((s) => ({ no: s.no, name: s.name })),
      };
      if (hasGroup(cls)) entry.group = cls.group;
      return entry;
    }),
  };
}

export function rosterFileText(file) {
  return JSON.stringify(file, null, 2);
}
