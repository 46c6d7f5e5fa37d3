// File names for what Tavlo saves: a roster's name may hold anything its author typed (a "/",
// a line break), and the saved file must keep all of it readable and its extension.

// Characters no file name can hold on Linux or Windows, controls, and the invisible marks that
// can make "exe.txt" show as "txt.exe". Matching control characters is this pattern's purpose.
// eslint-disable-next-line no-control-regex
const UNSAFE = /[\\/:*?"<>|\u0000-\u001f\u007f-\u009f\u200e\u200f\u2028-\u202e\u2066-\u2069\ufeff]/g;
const MAX_STEM = 120;

export function safeFileName(stem, extension, fallback = 'Tavlo') {
  let clean = String(stem ?? '').replace(UNSAFE, '-').replace(/^[\s.]+|[\s.]+$/g, '');
  if (clean === '') clean = fallback;
  return Array.from(clean).slice(0, MAX_STEM).join('') + extension;
}
