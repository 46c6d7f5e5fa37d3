// The settings page: every preference and the roster and data management, drawn whole from
// the state after each change. The page itself keeps nothing between drawings. Its sections
// change the state through update(), whose full redraw draws this page again.
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { setTopBar } from './top-bar.js';
import { preferenceSections } from './settings-prefs.js';
import { dataSections } from './settings-data.js';

// The page area's offset as its scroll events last reported it. Reading scrollTop lays out
// whatever changed since the last frame; at the top there is nothing to keep, so the cheap
// value decides whether the real one is needed.
let watched = null;
let seenTop = 0;

function lastSeenTop(area) {
  if (watched !== area) {
    watched = area;
    seenTop = area.scrollTop;
    area.addEventListener('scroll', () => { seenTop = area.scrollTop; }, { passive: true });
  }
  return seenTop;
}

export function renderSettings() {
  setTopBar('设置', '所有偏好自动保存在本机');
  // A redraw after a change must not throw the teacher back to the top of the page.
  const area = $('pageArea');
  const scrollTop = area && lastSeenTop(area) !== 0 ? area.scrollTop : 0;
  setHtml($('pageRoot'), html`<div class="settings-page">${preferenceSections()}${dataSections()}</div>`);
  // Writing the offset lays the page out at once; at the top a new page stays at the top anyway.
  if (area && scrollTop !== 0) area.scrollTop = scrollTop;
}
