// The sidebar as a drawer in narrow windows; in wide windows opening it changes nothing visible.
import { $ } from './dom.js';
import { defineActions } from './actions.js';

export function openDrawer() {
  $('sidebar')?.classList.add('open');
  $('drawerMask')?.classList.add('show');
}

export function closeDrawer() {
  $('sidebar')?.classList.remove('open');
  $('drawerMask')?.classList.remove('show');
}

const isDrawerOpen = () => $('sidebar')?.classList.contains('open') === true;

// Keep in step with the narrow-layout width of frame.css.
const NARROW_QUERY = '(max-width: 900px)';

export function initDrawer() {
  // A window widened with the drawer open (leaving mini mode, say) must not come back narrow with it open.
  if (typeof matchMedia === 'function') {
    matchMedia(NARROW_QUERY).addEventListener?.('change', (event) => { if (!event.matches) closeDrawer(); });
  }
}

defineActions('click', {
  'drawer-toggle': () => (isDrawerOpen() ? closeDrawer() : openDrawer()),
  'drawer-close': closeDrawer,
});
