// Start-up, in order: state, stage channel, wiring, appearance, shortcuts, service worker, first
// render; once that is painted, the look for a backup newer than the stored record; then the
// sound outputs warmed.
import { loadState, state, prepareRecordText } from './ui/store.js';
import { startFromNewerBackup } from './ui/backup-start.js';
import { initSaveStatus } from './ui/save-status.js';
import { installActionDispatch } from './ui/actions.js';
import { initStageChannel } from './ui/stage-link.js';
import { initFrame, renderAll } from './ui/frame.js';
import { syncTB } from './ui/top-bar.js';
import { initShortcuts } from './ui/shortcuts.js';
import { initRemoteKeys } from './ui/remote-keys.js';
import { initTouchMode } from './ui/touch-mode.js';
import { initRosterEditor } from './ui/roster-editor.js';
import { initMiniBar } from './ui/mini-bar.js';
import { initRosterImport } from './ui/roster-import.js';
import { initExportToasts } from './ui/export-toast.js';
import { initTheme, applyStageScale, applyAppearance } from './ui/theme.js';
import { initServiceWorker } from './platform/service-worker.js';
import { warmAudio } from './platform/audio.js';
import { warmSpeech } from './platform/speech.js';
import { warmDrawResult } from './ui/classroom.js';
import { afterNextFrame } from './platform/after-frame.js';

const BACKUP_LOOK_LATEST_MS = 200;  // a page hidden at start paints no frame and looks all the same

loadState();
initSaveStatus();
initStageChannel();
installActionDispatch(document);
initFrame();        // drawer, context menu, sidebar search, top-bar buttons
initRosterEditor();
initMiniBar();
initRosterImport();
initExportToasts();
syncTB();
applyStageScale();
applyAppearance();
initTheme();        // follows the system colour scheme from here on
initTouchMode();
initShortcuts();
initRemoteKeys();
initServiceWorker();
renderAll();
// The first picture needs none of it, and it is not cheap with a large record: the shell reads
// the newest backup whole and the page compares it with the stored one.
afterNextFrame(startFromNewerBackup, BACKUP_LOOK_LATEST_MS);
// Once the page is up, so that the first draw's first tick and first name read aloud do not wait
// for their sound outputs and its result waits for no record text.
setTimeout(() => {
  warmAudio(state);
  warmSpeech(state);
  prepareRecordText();
  warmDrawResult();
}, 1000);
