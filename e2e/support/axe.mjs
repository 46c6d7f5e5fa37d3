// axe-core in the page under test. Its source goes in as an init script, the way the harness
// installs its own hooks: the pages' content policy allows no other script, and is left as shipped.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
// axe waits on timers between its checks; it keeps the page's real ones, taken at document start,
// so that a test's paused page clock does not stop it.
const AXE_SOURCE = `(function (setTimeout, clearTimeout, requestAnimationFrame) {
${readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8')}
}).call(window, setTimeout.bind(window), clearTimeout.bind(window), requestAnimationFrame.bind(window));`;

/** Makes axe available in every page `context` loads from now on (reload the page already open). */
export async function installAxe(context) {
  await context.addInitScript(AXE_SOURCE);
}

// Rules of WCAG 2.x A and AA plus axe's best practices; only what a teacher's page is judged by.
const RUN_OPTIONS = { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] }, resultTypes: ['violations'] };

/**
 * The serious and critical violations on the page as it stands, one line per rule and element:
 * "rule: selector — summary". Empty when the page is clean.
 */
export async function seriousViolations(page) {
  return page.evaluate(async (options) => {
    // Judged as the page stands once its transitions have run: a fade caught halfway is no fault.
    for (const animation of document.getAnimations()) {
      if (animation.effect?.getComputedTiming().endTime !== Infinity) animation.finish();
    }
    const { violations } = await window.axe.run(document, options);
    return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')} — ${(n.failureSummary ?? '').replace(/\s+/g, ' ').slice(0, 160)}`));
  }, RUN_OPTIONS);
}
