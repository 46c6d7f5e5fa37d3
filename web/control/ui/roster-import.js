// Rosters in and out: the file picker, drag and drop onto the window, the shell's file drops,
// the demonstration roster and the export. Every way in goes through the same parser, so a
// roster is installed whole or not at all, by one update() that redraws the whole page.
import { parseTavloRoster, buildRosterFile, rosterFileText } from '../core/roster.js';
import { decodeRosterBytes } from '../core/text-decoding.js';
import { MAX_IMPORT_BYTES, TOO_LARGE } from '../core/roster-sources.js';
import { safeFileName } from '../core/file-names.js';
import { DEMO_ROSTER } from '../core/state.js';
import { state, update } from './store.js';
import { session } from './session.js';
import { classRoute } from './routes.js';
import { toast } from './toast.js';
import { downloadText } from '../platform/download.js';
import { listen } from '../platform/shell.js';

const ROSTER_ACCEPT = '.tavloroster,.json,application/json';

let fileIn = null;
let dropMask = null;
let dragDepth = 0;

export function applyRoster(parsed) {
  update((s) => {
    s.rosterName = parsed.name;
    s.classes = parsed.classes;
    s.userClearedRoster = false;
    s.activeClassId = parsed.classes[0].id;
    s.selected = classRoute(parsed.classes[0].id);
    session.lastPickBatch = [];
  });
  toast(`已导入「${parsed.name}」（${parsed.classes.length} 个班）`);
}

function refuseImport(err) {
  window.alert('导入失败：' + (err && err.message ? err.message : String(err)));
}

function importRosterText(text) {
  try {
    applyRoster(parseTavloRoster(text));
  } catch (err) {
    refuseImport(err);
  }
}

// Every way in ends here with the file's bytes, so all decode and refuse alike.
function importBytes(name, bytes) {
  try {
    if (bytes.length > MAX_IMPORT_BYTES) throw new Error(TOO_LARGE);
    applyRoster(parseTavloRoster(decodeRosterBytes(bytes)));
  } catch (err) {
    refuseImport(err);
  }
}

export function handleFile(file) {
  if (!file) return;
  if (file.size > MAX_IMPORT_BYTES) {
    refuseImport(new Error(TOO_LARGE));
    return;
  }
  // A file that cannot be read (removed meanwhile, no permission) changes nothing and says nothing.
  file.arrayBuffer().then((buffer) => importBytes(file.name, new Uint8Array(buffer)), () => {});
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
  importRosterText(JSON.stringify(DEMO_ROSTER));
}

export function exportRoster() {
  const file = buildRosterFile(state, new Date());
  downloadText(safeFileName(file.name, '.tavloroster', 'Tavlo 导出名单'), 'application/json;charset=utf-8', rosterFileText(file));
  toast('已导出 .tavloroster (v3.0)');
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
  if (payload && typeof payload.bytes === 'string') importBytes(String(payload.name ?? ''), base64Bytes(payload.bytes));
  else if (payload && typeof payload.text === 'string') importRosterText(payload.text);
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
  card.textContent = '松手导入 .tavloroster 班级花名册';
  dropMask.appendChild(card);
  document.body.appendChild(dropMask);

  window.addEventListener('dragenter', onDragEnter);
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('dragleave', onDragLeave);
  window.addEventListener('drop', onDrop);
  listen('file-drop', onShellFileDrop);
}
