// Asked before an import would remove classes that are in the catalogue and not in the file:
// replace the catalogue, keep the current classes and merge the imported ones in, or cancel.
import { html } from './html.js';
import { openModal } from './modal.js';
import { defineActions } from './actions.js';

const SHOWN_CLASSES = 8;

let closeOpen = null;
defineActions('click', { 'import-choice': (_event, button) => closeOpen?.(button.dataset.choice) });

export function askReplaceOrMerge(removed, incomingCount) {
  const shown = removed.slice(0, SHOWN_CLASSES);
  const more = removed.length - shown.length;
  const { mask, close, answer } = openModal('importChoice', html`
    <div id="importChoiceTitle" class="modal-title">导入会移除 ${removed.length} 个班级</div>
    <div class="modal-hint">要导入的名单有 ${incomingCount} 个班级，不包含下面这些现有班级：</div>
    <ul class="import-removed">
      ${shown.map((cls) => html`<li><span class="import-removed-title">${cls.title}</span><span class="import-removed-count">${cls.students.length} 人</span></li>`)}
      ${more > 0 ? html`<li class="import-removed-more">还有 ${more} 个班级</li>` : ''}
    </ul>
    <div class="modal-hint">「合并」保留现有班级，添加导入的班级，已有的同一班级换成导入的学生（点名进度按学号保留）；「替换」只留下导入的班级。</div>
    <div class="modal-foot">
      <button type="button" id="importCancel" class="modal-btn" data-action="import-choice" data-choice="cancel">取消</button>
      <span class="modal-foot-gap"></span>
      <button type="button" id="importReplace" class="modal-btn modal-danger" data-action="import-choice" data-choice="replace">替换全部</button>
      <button type="button" id="importMerge" class="modal-btn modal-save" data-action="import-choice" data-choice="merge">合并</button>
    </div>`, { cancelValue: 'cancel' });
  closeOpen = close;
  mask.querySelector('#importMerge').focus();
  return answer.finally(() => { closeOpen = null; });
}
