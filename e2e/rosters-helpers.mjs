// Small pieces shared by the roster, editor, history and welcome browser tests.
import { join } from 'node:path';
import { repoRoot } from './support/harness.mjs';

export const fixture = (name) => join(repoRoot, 'e2e', 'fixtures', name);

export const seated = (names) => names.map((name, i) => ({ no: i + 1, name }));

export function classOf(id, title, names, group) {
  const cls = { id, title, students: seated(names) };
  if (group) cls.group = group;
  return cls;
}

/** A state with two classes, a round in progress and pick counts, on the first class's page. */
export function twoClassState(extra = {}) {
  return {
    rosterName: '本校名单',
    classes: [
      classOf('A1', '一班', ['张三', '李四', '王五']),
      classOf('B2', '二班', ['赵六', '孙七'], '初二年级'),
    ],
    activeClassId: 'A1',
    selected: 'cls:A1',
    drawnByClass: { A1: [2], B2: [1, 2] },
    pickCountsByClass: { A1: { 2: 3 }, B2: { 1: 1, 2: 1 } },
    userClearedRoster: false,
    ...extra,
  };
}

/** Records every dialog's type and message, answering each with `answer()` (true accepts). */
export function answerDialogs(page, answer = () => true) {
  const seen = [];
  page.on('dialog', async (dialog) => {
    seen.push({ type: dialog.type(), message: dialog.message() });
    if (answer(dialog)) await dialog.accept(); else await dialog.dismiss();
  });
  return seen;
}

export async function waitForToast(page, text) {
  await page.waitForFunction((t) => document.getElementById('toast')?.textContent === t, text);
}

/** A destructive key's message, shown with its 撤销 key. */
export async function waitForUndoToast(page, text) {
  await page.waitForFunction((t) => document.getElementById('undoToastText')?.textContent === t
    && document.getElementById('undoToast').classList.contains('show'), text);
}

export const storedText = (page) => page.evaluate(() => localStorage.getItem('tavlo_web_v41_state'));

/** Dispatches a synthetic drag on the window: files as { name, text }, or a plain text drag. */
export async function dragOnWindow(page, types, { files = [], text = null } = {}) {
  await page.evaluate(({ types, files, text }) => {
    const data = new DataTransfer();
    for (const f of files) data.items.add(new File([f.text], f.name, { type: 'application/json' }));
    if (text !== null) data.setData('text/plain', text);
    for (const type of types) {
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  }, { types, files, text });
}

export const dropMaskShown = (page) =>
  page.evaluate(() => getComputedStyle(document.getElementById('dropMask')).display !== 'none');

/** Waits for a condition on the test's side (dialogs seen, for example), as long as a Playwright action would. */
export async function waitFor(condition, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  while (!condition() && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 25));
  if (!condition()) throw new Error('condition not reached');
}

/** Right-clicks a class in the sidebar and picks an item of its menu ("edit" or "delete"). */
export async function classMenu(page, classId, item) {
  await page.locator(`.side-item[data-class-id="${classId}"]`).click({ button: 'right' });
  await page.locator(`#ctxMenu [data-action="ctx-${item}"]`).click();
}

export const editorShown = (page) => page.locator('#rosterModal').isVisible();

/** Answers the question an import asks before it removes classes: 'importReplace', 'importMerge' or 'importCancel'. */
export async function answerImportChoice(page, buttonId) {
  await page.locator(`#importChoice #${buttonId}`).click();
}
