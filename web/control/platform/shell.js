// The desktop shell's page interface, when the page runs inside Tavlo's own window.
import { wellFormedDeep } from '../core/text.js';

export function hasShell() {
  return typeof window !== 'undefined' && !!window.tavloShell && typeof window.tavloShell.invoke === 'function';
}

export function hasShellEvents() {
  return typeof window !== 'undefined' && !!window.tavloShell && typeof window.tavloShell.listen === 'function';
}

export function invoke(name, args = {}) {
  if (!hasShell()) return Promise.reject(new Error('no shell'));
  // The shell reads the message as JSON; a lone surrogate in a name would void all of it.
  return window.tavloShell.invoke(name, wellFormedDeep(args));
}

export function listen(event, handler) {
  if (!hasShellEvents()) return Promise.resolve(() => {});
  return window.tavloShell.listen(event, handler);
}
