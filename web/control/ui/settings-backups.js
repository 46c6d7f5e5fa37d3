// The settings page's 备份与恢复 section: the backups newest first, each restorable after a
// confirmation that names it, a backup on request, and the shell's backups folder.
import { BACKUP_REASON_LABELS } from '../core/backup-record.js';
import {
  backupNow, canOpenBackupsFolder, listBackups, onBackupWritten, openBackupsFolder, readBackup,
} from '../platform/backups.js';
import { state, recordText } from './store.js';
import { adoptRecord } from './backup-start.js';
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { defineActions } from './actions.js';
import { toast } from './toast.js';
import { drawAfterPress } from './redraw.js';
import { section, row, setButton } from './settings-rows.js';

// The list as last read; a drawing a few seconds later reads it again (saves add backups).
const FRESH_MS = 3000;
const listing = { items: null, error: null, loading: false, readAt: 0 };

function refresh() {
  listing.loading = true;
  listBackups()
    .then((answer) => { listing.items = answer?.backups ?? []; listing.error = null; })
    .catch((err) => { listing.items = []; listing.error = err?.message ?? String(err); })
    .finally(() => {
      listing.loading = false;
      listing.readAt = Date.now();
      // Only this section is drawn again, and never during a press: the rest of the page stays
      // under the teacher's pointer. The list ends its read just after a backup, so just when
      // the teacher clicks again (立即备份 after a deletion, a second 恢复).
      drawAfterPress(drawSection);
    });
}

function drawSection() {
  const host = $('backupSection');
  if (host) setHtml(host, sectionBody());
}

/** Forgets the list so the next drawing reads it again. */
function stale() {
  listing.readAt = 0;
  if ($('backupSection') && !listing.loading) refresh();
}

onBackupWritten(stale);

const reasonLabel = (reason) => BACKUP_REASON_LABELS[reason] ?? reason;

function backupRow(item) {
  const title = html`<span class="set-tag">${reasonLabel(item.reason)}</span>${item.time}`;
  if (!item.readable) {
    return row(title, `无法读取，不能恢复：${item.error || '备份文件已损坏'}`,
      setButton('恢复', 'backup-restore', { disabled: true }));
  }
  return row(title, `${item.classes} 个班级 · ${item.students} 人 · ${item.history} 条历史`,
    setButton('恢复', 'backup-restore', { data: { name: item.name, time: item.time, reason: item.reason } }));
}

function headRow() {
  const kept = canOpenBackupsFolder()
    ? '每天首次保存、修改期间每 10 分钟、删除或清空之前和关闭时自动备份，保留最近 30 份及最近 30 天每天的最后一份'
    : '每天首次保存、修改期间每 10 分钟和删除或清空之前自动备份，在此浏览器中保留最近 10 份';
  return row('自动备份', kept, [
    setButton('立即备份', 'backup-now'),
    canOpenBackupsFolder() ? setButton('打开备份文件夹', 'backup-open-folder') : '',
  ], 'set-row-wrap');
}

export function backupSection() {
  if (!listing.loading && (listing.items === null || Date.now() - listing.readAt > FRESH_MS)) refresh();
  return html`<div id="backupSection">${sectionBody()}</div>`;
}

function sectionBody() {
  let rows;
  if (listing.items === null) rows = row('正在读取备份…', '', []);
  else if (listing.error) rows = row('备份无法读取', listing.error, []);
  else if (listing.items.length === 0) rows = row('还没有备份', '下一次保存时会自动备份', []);
  else rows = listing.items.map(backupRow);
  return section('备份与恢复', [headRow(), rows]);
}

async function restore(_event, el) {
  const { name, time } = el.dataset;
  const label = `${time}（${reasonLabel(el.dataset.reason)}）`;
  if (!window.confirm(`确定恢复 ${label} 的备份吗？\n当前的名单、历史与统计会先备份，之后仍可恢复回来。`)) return;
  let text;
  try {
    text = await readBackup(name);
  } catch (err) {
    window.alert(`恢复失败：${err?.message ?? err}`);
    return;
  }
  // The promise made above: without a backup of the current record the restore would lose it.
  try {
    await backupNow('restore', recordText(state));
  } catch (err) {
    window.alert(`恢复失败：当前的名单、历史与统计无法先备份（${err?.message ?? err}），为了不丢失它们，没有恢复。`);
    return;
  }
  adoptRecord(text);
  toast(`已恢复 ${time} 的备份`);
}

async function backupNowClicked() {
  try {
    await backupNow('manual', recordText(state));
    toast('已备份');
  } catch (err) {
    window.alert(`备份失败：${err?.message ?? err}`);
  }
}

defineActions('click', {
  'backup-restore': restore,
  'backup-now': backupNowClicked,
  'backup-open-folder': () => openBackupsFolder().catch((err) => window.alert(err?.message ?? String(err))),
});
