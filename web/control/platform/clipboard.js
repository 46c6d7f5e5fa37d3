// Plain-text clipboard writes. Rejects when the text could not be written; callers decide
// whether that matters.
export async function copyText(text) {
  if (navigator.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(String(text));
      return;
    } catch {
      // A denied permission or an unfocused page: try the older way below.
    }
  }
  const area = document.createElement('textarea');
  area.value = String(text);
  area.setAttribute('readonly', '');
  area.style.cssText = 'position:fixed;top:0;left:0;opacity:0;pointer-events:none';
  document.body.appendChild(area);
  area.select();
  let copied = false;
  try {
    copied = document.execCommand('copy');
  } finally {
    area.remove();
  }
  if (!copied) throw new Error('clipboard write refused');
}
