// The tool catalogue and the line-drawing icons of the sidebar, the welcome cards and the top bar.
import { raw } from './html.js';

export const TOOLS = Object.freeze([
  { id: 'group', name: '随机分组' },
  { id: 'grouppick', name: '小组抽签' },
  { id: 'seq', name: '随机顺序' },
  { id: 'timer', name: '课堂倒计时' },
  { id: 'number', name: '随机数字' },
  { id: 'dice', name: '骰子' },
  { id: 'coin', name: '硬币' },
  { id: 'card', name: '抽卡' },
  { id: 'color', name: '随机颜色' },
  { id: 'letter', name: '随机字母' },
  { id: 'rps', name: '剪刀石头布' },
  { id: 'yesno', name: '是或否' },
].map(Object.freeze));

const svg = (body, width = 1.8) =>
  `<svg class="ico" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="${width}" ` +
  `stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">${body}</svg>`;

const quad = '<rect x="4" y="4" width="7" height="7" rx="1.8"/><rect x="13" y="4" width="7" height="7" rx="1.8"/>' +
  '<rect x="4" y="13" width="7" height="7" rx="1.8"/>';
const rounded = '<rect x="3.5" y="3.5" width="17" height="17" rx="3.5"/>';
const dot = (x, y, r = 1) => `<circle cx="${x}" cy="${y}" r="${r}"/>`;

// Keyed by the routes that have a sidebar icon and by every tool id.
export const ICONS = Object.freeze({
  welcome: svg(quad + '<rect x="13" y="13" width="7" height="7" rx="1.8"/>'),
  history: svg('<path d="M4 12a8 8 0 1 0 2.34-5.66"/><path d="M4 4.8V9h4.2"/><path d="M12 7.5V12l3 2"/>'),
  settings: svg('<path d="M10.07 5.27 10.56 2.91h2.88l.49 2.36A7 7 0 0 1 15.39 5.88l2.02-1.32 2.03 2.03-1.32 2.02a7 7 0 0 1 .61 1.46l2.36.49v2.88l-2.36.49a7 7 0 0 1-.61 1.46l1.32 2.02-2.03 2.03-2.02-1.32a7 7 0 0 1-1.46.61l-.49 2.36h-2.88l-.49-2.36a7 7 0 0 1-1.46-.61l-2.02 1.32-2.03-2.03 1.32-2.02a7 7 0 0 1-.61-1.46l-2.36-.49v-2.88l2.36-.49a7 7 0 0 1 .61-1.46L4.56 6.59l2.03-2.03 2.02 1.32a7 7 0 0 1 1.46-.61Z"/><circle cx="12" cy="12" r="3"/>'),
  group: svg('<circle cx="9" cy="8.5" r="3.2"/><path d="M3.5 19.5c.5-3.3 2.7-5.3 5.5-5.3s5 2 5.5 5.3"/>' +
    '<circle cx="16.6" cy="9.2" r="2.6"/><path d="M16 14.3c2.5-.2 4.3 1.5 4.8 4.6"/>'),
  grouppick: svg(quad + '<path d="M16.5 13.5v6M13.5 16.5h6"/>'),
  seq: svg('<path d="M9 6.5h11M9 12h11M9 17.5h11"/>' + dot(4.8, 6.5) + dot(4.8, 12) + dot(4.8, 17.5)),
  timer: svg('<circle cx="12" cy="13.5" r="7.5"/><path d="M12 13.5V9.8M9.5 2.8h5M12 2.8V6"/>'),
  number: svg('<path d="M10 4 8 20M16 4l-2 16M4.5 9h15.5M4 15h15.5"/>'),
  dice: svg(rounded + dot(8.3, 8.3, 1.1) + dot(15.7, 8.3, 1.1) + dot(12, 12, 1.1) + dot(8.3, 15.7, 1.1) + dot(15.7, 15.7, 1.1)),
  coin: svg('<circle cx="12" cy="12" r="8.5"/><circle cx="12" cy="12" r="5"/>'),
  card: svg('<rect x="5" y="3" width="14" height="18" rx="2.5"/><path d="M12 8.3 15 12l-3 3.7L9 12Z" fill="currentColor"/>'),
  color: svg('<circle cx="12" cy="12" r="8.5"/>' + dot(8.4, 10.2, 1.2) + dot(12, 7.6, 1.2) + dot(15.6, 10.2, 1.2)),
  letter: svg(rounded + '<path d="M8.5 16.5 12 7.5l3.5 9M9.8 13.4h4.4"/>'),
  rps: svg('<path d="M7 12.5V7.5a1.5 1.5 0 0 1 3 0V11M10 11V5a1.5 1.5 0 0 1 3 0v6M13 11V5.8a1.5 1.5 0 0 1 3 0V11.5' +
    'M16 11.5V8.5a1.5 1.5 0 0 1 3 0V15a6 6 0 0 1-6 6h-1.2a6 6 0 0 1-4.8-2.4l-2.6-3.6a1.5 1.5 0 0 1 2.4-1.8L7 14.5v-2"/>'),
  yesno: svg('<circle cx="12" cy="12" r="8.5"/><path d="m8.2 12.3 2.6 2.6 5-5.4"/>'),
});

// The frame's own pictograms (top bar, search box, category headers, theme button).
const GLYPHS = Object.freeze({
  download: svg('<path d="M12 4v11M7.5 10.5 12 15l4.5-4.5M5 19.5h14"/>'),
  window: svg('<rect x="3.5" y="5" width="17" height="14" rx="2.5"/><rect x="12" y="12" width="5.5" height="4" rx="1"/>'),
  monitor: svg('<rect x="3" y="4.5" width="18" height="12" rx="2"/><path d="M9 20h6M12 16.5V20"/>'),
  menu: svg('<path d="M4 7h16M4 12h16M4 17h16"/>'),
  search: svg('<circle cx="10.5" cy="10.5" r="6"/><path d="m15 15 5 5"/>', 2),
  chevron: svg('<path d="m9 6 6 6-6 6"/>', 2),
  sun: svg('<circle cx="12" cy="12" r="4"/><path d="M18.6 12h2.2M16.67 16.67l1.55 1.55M12 18.6v2.2M7.33 16.67l-1.55 1.55' +
    'M5.4 12H3.2M7.33 7.33 5.78 5.78M12 5.4V3.2M16.67 7.33l1.55-1.55"/>', 1.9),
  moon: svg('<path d="M20 14.2A8 8 0 1 1 9.8 4a6.4 6.4 0 0 0 10.2 10.2Z"/>', 1.9),
});

/** Trusted markup of an icon or glyph; nothing for an unknown key. */
export function icon(key) {
  const own = (table) => (Object.hasOwn(table, key) ? table[key] : '');
  return raw(own(ICONS) || own(GLYPHS));
}
