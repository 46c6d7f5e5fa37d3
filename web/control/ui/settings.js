// The settings page: every preference and the roster and data management, drawn whole from
// the state after each change. The page itself keeps nothing between drawings.
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { setTopBar } from './frame.js';
import { preferenceSections } from './settings-prefs.js';
import { dataSections } from './settings-data.js';

export function renderSettings() {
  setTopBar('设置', '所有偏好自动保存在本机');
  // A redraw after a change must not throw the teacher back to the top of the page.
  const area = $('pageArea');
  const scrollTop = area ? area.scrollTop : 0;
  setHtml($('pageRoot'), html`<div class="settings-page">${preferenceSections()}${dataSections()}</div>`);
  if (area) area.scrollTop = scrollTop;
}
