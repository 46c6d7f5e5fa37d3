// The stored record's JSON text, the same as JSON.stringify(record) gives, built part by part.
// The classes, the history and the pick counts are most of the record and change an item at a
// time, so each class, history entry and class's counts keeps the text of the save that first
// wrote it. The item is frozen then: a change must put a new object in its place, which gets a
// text of its own, so an old text can never stand in for a changed item.
const itemTexts = new WeakMap();
const ITEM_LISTS = new Set(['classes', 'history']);
const ITEM_MAPS = new Set(['pickCountsByClass']);

function deepFreeze(value) {
  if (value === null || typeof value !== 'object' || Object.isFrozen(value)) return;
  Object.freeze(value);
  for (const inner of Object.values(value)) deepFreeze(inner);
}

function itemText(item) {
  // What JSON.stringify writes for a list member that is not an object: null for undefined.
  if (item === null || typeof item !== 'object') return JSON.stringify(item) ?? 'null';
  // Only plain data is kept: freezing cannot stop a Date or the like from changing.
  const proto = Object.getPrototypeOf(item);
  if (proto !== Object.prototype && proto !== Array.prototype) return JSON.stringify(item) ?? 'null';
  let text = itemTexts.get(item);
  if (text === undefined) {
    text = JSON.stringify(item) ?? 'null';
    deepFreeze(item);
    itemTexts.set(item, text);
  }
  return text;
}

const isPlain = (value) => value !== null && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype;
// Members JSON.stringify leaves out of an object.
const isLeftOut = (value) => value === undefined || typeof value === 'function' || typeof value === 'symbol';

function membersText(map) {
  const members = [];
  for (const key of Object.keys(map)) {
    const value = map[key];
    if (!isLeftOut(value)) members.push(`${JSON.stringify(key)}:${itemText(value)}`);
  }
  return `{${members.join(',')}}`;
}

function partText(key, value) {
  if (ITEM_LISTS.has(key) && Array.isArray(value)) return `[${value.map(itemText).join(',')}]`;
  if (ITEM_MAPS.has(key) && isPlain(value) && !('toJSON' in value)) return membersText(value);
  return JSON.stringify(value);
}

export function recordText(record) {
  const parts = [];
  for (const key of Object.keys(record)) {
    const text = partText(key, record[key]);
    if (text !== undefined) parts.push(`${JSON.stringify(key)}:${text}`);
  }
  return `{${parts.join(',')}}`;
}
