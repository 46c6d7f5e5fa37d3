// The three ways a payload reaches the stage, opened in the order that shows the stored
// payload first and the control page's live answer after it.
const PAYLOAD_KEY = 'tavlo_stage_payload';
const CHANNEL_NAME = 'tavlo-stage-v1';

export function listenForPayloads(render, shell) {
  const renderText = (text) => {
    let p;
    try { p = JSON.parse(text); } catch (e) { return; }
    render(p);
  };
  if (typeof BroadcastChannel !== 'undefined') {
    try {
      const channel = new BroadcastChannel(CHANNEL_NAME);
      channel.onmessage = (e) => render(e.data);
      channel.postMessage({ type: 'stage-ready' });
    } catch (e) { /* no channel: storage and the shell still deliver */ }
  }
  window.addEventListener('storage', (e) => {
    if (e.key === PAYLOAD_KEY && e.newValue) renderText(e.newValue);
  });
  try {
    const stored = window.localStorage.getItem(PAYLOAD_KEY);
    if (stored) renderText(stored);
  } catch (e) { /* storage unavailable */ }
  if (shell && typeof shell.listen === 'function') {
    try {
      Promise.resolve(shell.listen('stage-update', (e) => render(e && e.payload))).catch(() => {});
    } catch (e) { /* no events: the other channels still deliver */ }
  }
}
