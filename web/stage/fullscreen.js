// Fullscreen wherever the stage runs. In the shell, F11 and a double-click are the window's own
// (the shell toggles it on its monitor and reports the state as "stage-fullscreen"); in a
// browser they use the Fullscreen API. While fullscreen the class sees only the result: the
// hint and the close button go, and the pointer hides after two still seconds.
const POINTER_IDLE_MS = 2000;

export function initFullscreen(body, shell) {
  let shellFullscreen = false;
  let idleTimer = 0;
  const displayMode = window.matchMedia ? window.matchMedia('(display-mode: fullscreen)') : null;

  const isFullscreen = () => shellFullscreen || !!document.fullscreenElement || !!(displayMode && displayMode.matches);

  const pointerStill = () => {
    body.classList.remove('pointer-moving');
    body.classList.add('pointer-idle');
  };
  const pointerMoved = () => {
    body.classList.remove('pointer-idle');
    body.classList.add('pointer-moving');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(pointerStill, POINTER_IDLE_MS);
  };
  const update = () => {
    const on = isFullscreen();
    if (on === body.classList.contains('fullscreen')) return;
    body.classList.toggle('fullscreen', on);
    clearTimeout(idleTimer);
    body.classList.remove('pointer-moving', 'pointer-idle');
    if (on) idleTimer = setTimeout(pointerStill, POINTER_IDLE_MS);
  };

  const toggle = () => {
    try {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
    } catch (e) { /* refused: the window stays as it is */ }
  };

  const inShell = !!(shell && typeof shell.listen === 'function');
  if (inShell) {
    try {
      Promise.resolve(shell.listen('stage-fullscreen', (e) => {
        shellFullscreen = !!(e && e.payload && e.payload.fullscreen === true);
        update();
      })).catch(() => {});
    } catch (e) { /* no events: the window still toggles, the hint just stays */ }
  } else {
    document.addEventListener('keydown', (e) => {
      if (e.key !== 'F11') return;
      e.preventDefault();
      if (!e.repeat) toggle();  // held down, once
    });
    document.addEventListener('dblclick', (e) => {
      if (e.target instanceof Element && e.target.closest('button')) return;
      toggle();
    });
  }
  document.addEventListener('fullscreenchange', update);
  if (displayMode && displayMode.addEventListener) displayMode.addEventListener('change', update);
  document.addEventListener('mousemove', () => { if (body.classList.contains('fullscreen')) pointerMoved(); });
  update();
}
