// How much of a record local storage keeps, for telling the teacher. WebKit gives an origin
// 5 MiB, counting a text of Latin-1 characters one byte each and any other text two bytes each;
// Chromium 5 Mi characters. The store has the last word: a write it has no room for throws.
export const STORE_LIMIT_BYTES = 5 * 1024 * 1024;

/** The bytes WebKit counts for `text`. */
export const storedBytes = (text) => (/[\u0100-\uffff]/.test(text) ? 2 : 1) * text.length;

const megabytes = (bytes) => `${(bytes / (1024 * 1024)).toFixed(1)} MB`;

/** Why the store refused the record `text` an import would leave: what is shown after "导入失败：". */
export function tooLargeToStore(text) {
  return `名单太大，本机存储放不下：导入后的记录约 ${megabytes(storedBytes(text))}，`
    + `本机存储最多能保存约 ${megabytes(STORE_LIMIT_BYTES)}。没有做任何改动`;
}
