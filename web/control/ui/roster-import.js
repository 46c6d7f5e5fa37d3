// Rosters in and out: the file picker, drag and drop onto the window, the shell's file drops,
// the demonstration roster, the template and the export. Every way in ends in importFileBytes,
// so all decode and refuse alike, and an import is installed whole or not at all, by one
// update() that redraws the whole page: a roster file at once, a spreadsheet or text file after
// its preview, and either only after the teacher agreed to lose the classes it would remove.
import { parseTavloRoster, buildRosterFile, rosterFileText } from '../core/roster.js';
import { decodeRosterBytes } from '../core/text-decoding.js';
import {
  sizeRefusal, NOT_SPREADSHEET, NO_CLASS, TEMPLATE_CSV, TEMPLATE_FILE_NAME,
  fileKind, fileStem, checkWorkbookBytes, draftsFromSheets, draftsFromText, classesFromDrafts,
} from '../core/roster-sources.js';
import { removedClasses, installClasses } from '../core/roster-merge.js';
import { safeFileName } from '../core/file-names.js';
import { DEMO_ROSTER, STORE_KEY } from '../core/state.js';
import { tooLargeToStore } from '../core/store-limit.js';
import { state, update, backupBefore, recordText } from './store.js';
import { session } from './session.js';
import { classRoute } from './routes.js';
import { toast } from './toast.js';
import { showImportPreview } from './import-preview.js';
import { askReplaceOrMerge } from './import-choice.js';
import { exportedToast } from './export-toast.js';
import { downloadText } from '../platform/download.js';
import { loadSheetReader } from '../platform/sheet-reader.js';
import { writeIfRoom } from '../platform/storage.js';
import { listen } from '../platform/shell.js';

const ROSTER_ACCEPT = '.tavloroster,.xlsx,.xls,.csv,.txt,.json,application/json,text/csv,text/plain,' +
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet,application/vnd.ms-excel';
const UNREADABLE = '无法读取文件（不是普通文件，或已被移走）';

let fileIn = null;
let dropMask = null;
let dragDepth = 0;
let importing = false;

// mode 'merge' keeps the current classes and the roster's name; 'replace' takes the file's.
function installRoster(s, parsed, mode) {
  installClasses(s, parsed.classes, mode);
  if (mode !== 'merge' || !s.rosterName) s.rosterName = parsed.name;
  s.userClearedRoster = false;
  s.activeClassId = parsed.classes[0].id;
  s.selected = classRoute(parsed.classes[0].id);
}

// The record as the import leaves it goes to the store first: one it has no room for is
// refused there, before the page, the stored record or the backups change.
function checkRoomFor(parsed, mode) {
  const next = JSON.parse(recordText(state));
  installRoster(next, parsed, mode);
  const text = recordText(next);
  if (!writeIfRoom(STORE_KEY, text)) throw new Error(tooLargeToStore(text));
}

/** Installs a parsed roster whole; throws, changing nothing, when its record cannot be stored. */
export function applyRoster(parsed, mode = 'replace') {
  checkRoomFor(parsed, mode);
  if (state.classes.length > 0) backupBefore('import');
  update((s) => {
    installRoster(s, parsed, mode);
    session.lastPickBatch = [];
  });
  toast(mode === 'merge'
    ? `已合并「${parsed.name}」（${parsed.classes.length} 个班）`
    : `已导入「${parsed.name}」（${parsed.classes.length} 个班）`);
}

function refuseImport(err) {
  window.alert('导入失败：' + (err && err.message ? err.message : String(err)));
}

// Nothing is removed silently: an import that would drop classes asks first.
async function installAsked(parsed) {
  const removed = removedClasses(state.classes, parsed.classes);
  const mode = removed.length > 0 ? await askReplaceOrMerge(removed, parsed.classes.length) : 'replace';
  if (mode !== 'cancel') applyRoster(parsed, mode);
}

async function readWorkbook(bytes) {
  checkWorkbookBytes(bytes);
  const reader = await loadSheetReader();
  try {
    return reader.readWorkbook(bytes);
  } catch {
    throw new Error(NOT_SPREADSHEET);  // a cut-off or damaged workbook
  }
}

async function previewed(name, { drafts, skipped }) {
  if (drafts.length === 0) throw new Error(NO_CLASS);
  const confirmed = await showImportPreview({ name: fileStem(name), drafts, skipped });
  return confirmed ? { name: fileStem(name), classes: classesFromDrafts(confirmed) } : null;
}

async function parsedFile(name, bytes) {
  const tooLarge = sizeRefusal(name, bytes.length);
  if (tooLarge) throw new Error(tooLarge);
  const kind = fileKind(name);
  if (kind === 'sheet') return previewed(name, draftsFromSheets(await readWorkbook(bytes)));
  const text = decodeRosterBytes(bytes);
  if (kind === 'text') return previewed(name, draftsFromText(name, text));
  return parseTavloRoster(text);
}

// One import at a time: a file arriving while an import's dialog is open is ignored.
async function importFileBytes(name, bytes) {
  if (importing) return;
  importing = true;
  try {
    const parsed = await parsedFile(name, bytes);
    if (parsed) await installAsked(parsed);
  } catch (err) {
    refuseImport(err);
  } finally {
    importing = false;
  }
}

export function handleFile(file) {
  if (!file) return;
  const tooLarge = sizeRefusal(file.name, file.size);
  if (tooLarge) {
    refuseImport(new Error(tooLarge));
    return;
  }
  file.arrayBuffer().then((buffer) => importFileBytes(file.name, new Uint8Array(buffer)),
    () => refuseImport(new Error(UNREADABLE)));
}

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export function openFilePicker() {
  fileIn?.click();
}

export function loadDemoRoster() {
  importFileBytes('demo.tavloroster', new TextEncoder().encode(JSON.stringify(DEMO_ROSTER)));
}

export function downloadRosterTemplate() {
  downloadText(TEMPLATE_FILE_NAME, 'text/csv;charset=utf-8', TEMPLATE_CSV);
}

export function exportRoster() {
  const file = buildRosterFile(state, new Date());
  downloadText(safeFileName(file.name, '.tavloroster', 'Tavlo 导出名单'), 'application/json;charset=utf-8', rosterFileText(file));
  exportedToast('已导出 .tavloroster (v3.0)');
}

function showDropMask() {
  if (session.miniActive || document.documentElement.classList.contains('mini-mode')) return;
  dropMask.classList.add('show');
}

function hideDropMask() {
  dragDepth = 0;
  dropMask.classList.remove('show');
}

function onDragEnter(event) {
  event.preventDefault();
  dragDepth += 1;
  showDropMask();
}

function onDragLeave() {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) hideDropMask();
}

function onDrop(event) {
  event.preventDefault();
  hideDropMask();
  const files = event.dataTransfer?.files;
  if (files && files.length > 0) handleFile(files[0]);
}

// The shell reads a file dropped from another program itself (WebKit gives the page a drop
// without files) and sends its bytes; they are imported exactly as a dropped file's.
function onShellFileDrop({ payload } = {}) {
  hideDropMask();
  if (payload && typeof payload.error === 'string') {
    window.alert('导入失败：' + payload.error);
    return;
  }
  const name = String(payload?.name ?? '');
  if (payload && typeof payload.bytes === 'string') importFileBytes(name, base64Bytes(payload.bytes));
  else if (payload && typeof payload.text === 'string') importFileBytes(name, new TextEncoder().encode(payload.text));
}

export function initRosterImport() {
  fileIn = document.createElement('input');
  fileIn.type = 'file';
  fileIn.id = 'fileIn';
  fileIn.accept = ROSTER_ACCEPT;
  fileIn.hidden = true;
  fileIn.addEventListener('change', () => {
    const file = fileIn.files && fileIn.files[0];
    // Emptied at once, so choosing the same file again fires another change.
    fileIn.value = '';
    handleFile(file);
  });
  document.body.appendChild(fileIn);

  dropMask = document.createElement('div');
  dropMask.id = 'dropMask';
  dropMask.className = 'drop-mask';
  const card = document.createElement('div');
  card.className = 'drop-card';
  card.textContent = '松手导入班级名单（.tavloroster、Excel、CSV）';
  dropMask.appendChild(card);
  document.body.appendChild(dropMask);

  window.addEventListener('dragenter', onDragEnter);
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('dragleave', onDragLeave);
  window.addEventListener('drop', onDrop);
  listen('file-drop', onShellFileDrop);
}
