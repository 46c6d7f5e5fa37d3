// Text files from where teachers keep rosters: UTF-8 (with or without a byte-order mark) from
// modern programs, else GB18030, the superset of the GBK that Chinese Excel and Notepad save.

export const NOT_TEXT = '文件不是可读的文本（既不是 UTF-8 也不是 GBK 编码）';

function strictDecode(label, bytes) {
  try {
    return new TextDecoder(label, { fatal: true, ignoreBOM: false }).decode(bytes);
  } catch {
    return null;
  }
}

// Throws an Error whose message is the reason shown after "导入失败：".
export function decodeRosterBytes(bytes) {
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const text = strictDecode('utf-8', view) ?? strictDecode('gb18030', view);
  // A NUL never occurs in a text roster; it marks a binary file that happened to decode.
  if (text === null || text.includes('\u0000')) throw new Error(NOT_TEXT);
  return text.replace(/^\uFEFF/, '');
}
