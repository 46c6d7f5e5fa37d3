// Line icons of the roll-call keys and the mini bar, trusted markup.
import { raw } from './html.js';

const svg = (body, extra = '') => raw(
  `<svg class="ico" viewBox="0 0 24 24" width="13" height="13" aria-hidden="true" ${extra}>${body}</svg>`);

const stroked = 'fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"';

export const ICON_UNDO = svg('<path d="M11 6l-6 6 6 6M19 6l-6 6 6 6"/>', stroked);
export const ICON_REDRAW = svg('<path d="M20 12a8 8 0 1 1-2.34-5.66"/><path d="M20 4v5h-5"/>', stroked);
export const ICON_CLEAR = svg('<rect x="6" y="6" width="12" height="12" rx="1.5" fill="currentColor"/>');
export const ICON_EXPAND = svg('<path d="M14 4h6v6M20 4l-7 7M10 20H4v-6M4 20l7-7"/>', stroked);
