// The sidebar as a drawer in narrow windows; in wide windows opening it changes nothing visible.
import { $ } from './dom.js';

export function openDrawer() {
  $('sidebar')?.classList.add('open');
  $('drawerMask')?.classList.add('show');
}

export function closeDrawer() {
  $('sidebar')?.classList.remove('open');
  $('drawerMask')?.classList.remove('show');
}

const isDrawerOpen = () => $('sidebar')?.classList.contains('open') === true;

export function initDrawer() {
  $('menuBtn')?.addEventListener('click', () => (isDrawerOpen() ? closeDrawer() : openDrawer()));
  $('drawerMask')?.addEventListener('click', closeDrawer);
}
