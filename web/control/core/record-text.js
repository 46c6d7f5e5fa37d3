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

// Texts are put together with `+`, never join(): the engines then keep the whole as a tree of the
// kept parts, copied once where local storage takes it, instead of a new copy per level.
function membersText(map) {
  let text = '';
  for (const key of Object.keys(map)) {
    const value = map[key];
    if (!isLeftOut(value)) text += `${text ? ',' : ''}${JSON.stringify(key)}:${itemText(value)}`;
  }
  return `{${text}}`;
}

function listText(list) {
  let text = '[';
  for (let i = 0; i < list.length; i++) text += (i ? ',' : '') + itemText(list[i]);
  return text + ']';
}

function partText(key, value) {
  if (ITEM_LISTS.has(key) && Array.isArray(value)) return listText(value);
  if (ITEM_MAPS.has(key) && isPlain(value) && !('toJSON' in value)) return membersText(value);
  return JSON.stringify(value);
}

export function recordText(record) {
  let text = '';
  for (const key of Object.keys(record)) {
    const part = partText(key, record[key]);
    if (part !== undefined) text += `${text ? ',' : ''}${JSON.stringify(key)}:${part}`;
  }
  return `{${text}}`;
}
