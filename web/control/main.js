// Start-up, in order: state, stage channel, wiring, appearance, shortcuts, service worker, first render.
import { loadState } from './ui/store.js';
import { installActionDispatch } from './ui/actions.js';

loadState();
installActionDispatch(document);
