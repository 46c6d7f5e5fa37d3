// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function speak() {}
export function getZhVoices() { return []; }
