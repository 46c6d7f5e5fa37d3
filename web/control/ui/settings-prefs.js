// The preference sections of the settings page: appearance, the external stage, roll-call,
// the classroom's devices (touch whiteboard, presenter remote), sound and effects, reading aloud.
import { state, update } from './store.js';
import { batchSize, steppedBatchSize } from '../core/draw.js';
import { html } from './html.js';
import { defineActions } from './actions.js';
import { renderAll } from './redraw.js';
import { ACCENTS, accentEntry, applyAppearance, applyAccentColor } from './theme.js';
import { syncTB } from './top-bar.js';
import { playTick, playChime, warmAudio } from '../platform/audio.js';
import { speak, getZhVoices, warmSpeech } from '../platform/speech.js';
import { section, row, switchCtl, segCtl, setButton } from './settings-rows.js';
import { sliderCtl, resendStage } from './settings-sliders.js';
import { applyTouchMode } from './touch-mode.js';

const SPEECH_TEST_NAME = 'ruv';

function accentDots() {
  const current = accentEntry().key;
  return html`<div class="accent-dots" role="group">${Object.entries(ACCENTS).map(([key, entry]) => html`
    <button type="button" class="accent-dot${key === current ? ' on' : ''}" style="background:${entry.hex}"
      title="${entry.name}" aria-label="${entry.name}" aria-pressed="${key === current ? 'true' : 'false'}"
      data-action="settings-accent" data-accent="${key}"></button>`)}</div>`;
}

const appearanceSection = () => section('外观', [
  row('主题', '界面深浅色模式',
    segCtl('appearance', [['跟随系统', 'system'], ['浅色', 'light'], ['深色', 'dark']], 'system')),
  row('舞台主题色', '作用于主按键、选中态与外接大屏高亮', accentDots()),
  row('本窗口结果字号', '只放大本窗口里的点名结果，不挤压操作区', sliderCtl('stageScale', '本窗口结果字号')),
]);

const externalSection = () => section('拓展屏投送', [
  row('外接大屏结果字号', '单独控制外接舞台的结果字号，教室后排更醒目', sliderCtl('externalStageScale', '外接大屏结果字号')),
]);

function pickCountStepper() {
  const n = batchSize(state.pickCount);
  return html`<div class="stepper">
    <button type="button" class="step-btn" aria-label="少一人" data-action="settings-pick-count" data-delta="-1">−</button>
    <span>${n} 人</span>
    <button type="button" class="step-btn" aria-label="多一人" data-action="settings-pick-count" data-delta="1">+</button>
  </div>`;
}

const rollCallSection = () => section('班级点名', [
  row('不重复（点过的本轮不再点）', '抽满全班前不出现重复名单', switchCtl('noRepeat', '不重复')),
  row('公平点名', '被点次数较少的同学优先被抽到', switchCtl('fairMode', '公平点名')),
  row('主显内容', '点名舞台始终同时展示姓名与学号',
    segCtl('primaryMode', [['学号', 'number'], ['姓名', 'name']], 'number')),
  row('补零显示（7 号显示为 07）', '两位数等宽对齐', switchCtl('padZero', '补零显示')),
  row('每次点几名', '支持单人抽答或 2–10 人群抽', pickCountStepper()),
  row('抽取节奏', '磁带卷盘滚动时长倍率（标准 1.1 秒）', sliderCtl('pickSpeed', '抽取节奏')),
]);

const devicesSection = () => section('教室设备', [
  row('触屏模式', '交互白板上放大按键、长按代替右键；自动：触屏为主时开启',
    segCtl('touchMode', [['自动', 'auto'], ['开', 'on'], ['关', 'off']], 'auto')),
  row('翻页笔与键盘按键', 'PageDown、空格、回车、→ 点名；PageUp、← 撤销；B 或 . 大屏黑屏',
    switchCtl('remoteKeys', '翻页笔与键盘按键')),
]);

const soundSection = () => section('音效与落定特效', [
  row('抽取音效', '纯本地代码实时合成，不加载音频文件', switchCtl('soundOn', '抽取音效')),
  row('音量', '', [sliderCtl('soundVolume', '音量'), setButton('试听', 'settings-sound-test', { disabled: !state.soundOn })]),
  row('落定彩带特效', '老旧教室电脑可选精简或关闭',
    segCtl('effectLevel', [['完整', 'full'], ['精简', 'light'], ['关闭', 'off']], 'full')),
]);

function voiceSelect() {
  const voices = getZhVoices();
  return html`<select class="set-select field-select" aria-label="中文语音角色" data-action="settings-voice">
    <option value="">系统默认中文</option>
    ${voices.map((v) => html`<option value="${v.voiceURI}" ${v.voiceURI === state.speechVoice ? 'selected' : ''}>${v.name} (${v.lang})</option>`)}
  </select>`;
}

const speechSection = () => section('朗读', [
  row('点名后读出姓名', '调用系统本地离线语音播报', switchCtl('speechOn', '点名后读出姓名')),
  row('中文语音角色', '自动列出系统已安装的中文语音', voiceSelect()),
  row('朗读语速', '', [sliderCtl('speechRate', '朗读语速'), setButton('试听', 'settings-speech-test')]),
]);

export const preferenceSections = () =>
  [appearanceSection(), externalSection(), rollCallSection(), devicesSection(), soundSection(), speechSection()];

// Switches whose state the top bar's toggles also show.
const TOP_BAR_FIELDS = new Set(['soundOn', 'speechOn']);
const SWITCH_FIELDS = new Set(['noRepeat', 'fairMode', 'padZero', 'remoteKeys', 'soundOn', 'speechOn']);
const SEG_VALUES = {
  appearance: ['system', 'light', 'dark'],
  primaryMode: ['number', 'name'],
  effectLevel: ['full', 'light', 'off'],
  touchMode: ['auto', 'on', 'off'],
};

function toggle(_event, el) {
  const field = el.dataset.field;
  if (!SWITCH_FIELDS.has(field)) return;
  update((s) => { s[field] = !s[field]; });
  if (TOP_BAR_FIELDS.has(field)) syncTB();
  if (field === 'soundOn') warmAudio(state);
  if (field === 'speechOn') warmSpeech(state);
}

function chooseSegment(_event, el) {
  const { field, value } = el.dataset;
  if (!Object.hasOwn(SEG_VALUES, field) || !SEG_VALUES[field].includes(value)) return;
  update((s) => { s[field] = value; }, () => {
    if (field === 'appearance') applyAppearance();
    if (field === 'touchMode') applyTouchMode();
    renderAll();
  });
}

function chooseAccent(_event, el) {
  const key = el.dataset.accent;
  if (!Object.hasOwn(ACCENTS, key)) return;
  update((s) => { s.accentColor = key; }, () => {
    applyAccentColor();
    renderAll();
  });
  resendStage();
}

function stepPickCount(_event, el) {
  update((s) => { s.pickCount = steppedBatchSize(s.pickCount, Number(el.dataset.delta)); });
}

function testSound() {
  playTick(state, 0.2);
  setTimeout(() => playTick(state, 0.6), 90);
  setTimeout(() => playChime(state), 190);
}

function chooseVoice(_event, el) {
  update((s) => { s.speechVoice = el.value; }, null);
}

defineActions('click', {
  'settings-toggle': toggle,
  'settings-seg': chooseSegment,
  'settings-accent': chooseAccent,
  'settings-pick-count': stepPickCount,
  'settings-sound-test': testSound,
  'settings-speech-test': () => speak(state, [SPEECH_TEST_NAME], true),
});
defineActions('change', { 'settings-voice': chooseVoice });
