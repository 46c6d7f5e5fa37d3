// What screen readers are told: one polite live region outside the page root, which survives
// every redraw (a region rebuilt with the page would be new each time and go unread), written
// once per settled draw and never by the tape's preview frames.
import { $ } from './dom.js';

export function announce(text) {
  const region = $('drawAnnounce');
  if (region) region.textContent = text;
}
