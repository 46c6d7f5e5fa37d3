// Shuffled presentation order: the log names who goes first; the copy is a numbered list.
export const orderLogText = (order) => `第 1 位：${order[0]?.name ?? ''}`;

// Seat numbers never go into the copy, whatever the page shows.
export const orderCopyText = (order) => order.map((s, i) => `${i + 1}. ${s.name}`).join('\n');
