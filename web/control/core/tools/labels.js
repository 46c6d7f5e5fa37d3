// The teacher's own labels for the coin faces and the yes/no options.

/** A stored label, or its default when empty. */
export const labelOr = (text, fallback) => (typeof text === 'string' && text !== '' ? text : fallback);

/** A typed label: trimmed; an empty entry restores the default. */
export const typedLabel = (text, fallback) => String(text ?? '').trim() || fallback;

/** One of two options, each with probability one half. */
export const eitherOf = (first, second, u) => (u() < 0.5 ? first : second);
