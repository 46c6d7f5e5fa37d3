// A dialog built when it opens and removed when it closes, on the same mask as the roster
// editor: the import dialogs reuse ids (importCancel) and so never exist two at a time.
import { html } from './html.js';
import { rememberFocus, keepTabIn } from './focus.js';

// Resolves with what onClose is given: a button's answer, or cancelValue on Escape. The focus
// moves into the dialog (the caller may then pick the key to start on), Tab cycles inside it,
// and closing puts the focus back where it was.
export function openModal(id, markup, { cancelValue, wide = false } = {}) {
  const mask = document.createElement('div');
  mask.id = id;
  mask.className = 'modal-mask show';
  mask.innerHTML = String(html`<div class="${wide ? 'modal-box modal-wide' : 'modal-box'}" role="dialog" aria-modal="true" aria-labelledby="${id}Title">${markup}</div>`);
  const giveBack = rememberFocus();
  document.body.appendChild(mask);
  const box = mask.firstElementChild;
  mask.querySelector('button, input, select, textarea')?.focus();
  let settle;
  const answer = new Promise((resolve) => { settle = resolve; });
  const onKey = (event) => {
    if (event.key === 'Escape') { event.stopPropagation(); close(cancelValue); }
    else keepTabIn(box, event);
  };
  function close(value) {
    document.removeEventListener('keydown', onKey, true);
    mask.remove();
    giveBack();
    settle(value);
  }
  document.addEventListener('keydown', onKey, true);
  return { mask, close, answer };
}
