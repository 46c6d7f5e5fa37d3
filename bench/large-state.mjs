// The large record the benchmarks load: 100 classes × 60 students, rounds under way, pick counts
// and 2000 history entries.
export const SURNAMES = '赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜';
export const GIVEN = '子涵浩然一诺欣怡梓轩雨桐宇航思源嘉怡俊熙若曦博文语嫣天佑';

export function largeState() {
  const classes = [];
  const drawnByClass = {};
  const pickCountsByClass = {};
  for (let c = 0; c < 100; c++) {
    const id = `${23 + (c % 3)}${String(c).padStart(2, '0')}`;
    const students = Array.from({ length: 60 }, (_, i) => ({
      no: i + 1,
      name: SURNAMES[(c + i) % SURNAMES.length] + GIVEN[(i * 7) % GIVEN.length] + GIVEN[(i * 3 + c) % GIVEN.length],
    }));
    classes.push({ id, title: `${['初一', '初二', '初三'][c % 3]} ${c + 1} 班`, students, ...(c % 10 === 0 ? { group: `兴趣组 ${c / 10}` } : {}) });
    drawnByClass[id] = students.slice(0, c % 60).map((s) => s.no);
    pickCountsByClass[id] = Object.fromEntries(students.map((s) => [String(s.no), (s.no * 7 + c) % 5]));
  }
  const history = Array.from({ length: 2000 }, (_, i) => ({
    ts: `2026/3/${1 + (i % 28)} 09:${String(i % 60).padStart(2, '0')}:00`, kind: '点名',
    cls: classes[i % 100].title, text: `${String(1 + (i % 60)).padStart(2, '0')} ${classes[i % 100].students[i % 60].name}`,
  }));
  return { rosterName: '基准名单', classes, drawnByClass, pickCountsByClass, history,
    activeClassId: classes[0].id, selected: `cls:${classes[0].id}`, soundOn: false, speechOn: false };
}

/** Loads the large record, newer than anything the shell has kept, into the real shell's main
 * window, and waits for the page started on it. */
export async function loadLargeRecord(tavlo) {
  await tavlo.script((key, text) => { localStorage.setItem(key, text); setTimeout(() => location.reload(), 0); },
    'tavlo_web_v41_state', JSON.stringify({ ...largeState(), savedAt: Date.now() + 60_000 }));
  await tavlo.waitForPage('the large record on the page', () => document.querySelectorAll('#sideList .side-item').length > 100
    && !!document.getElementById('btnPick'), { timeoutMs: 60_000 });
}
