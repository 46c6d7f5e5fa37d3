// Offers generated text as a file download. In a browser the file goes wherever the browser
// saves downloads; under the shell its download handler stores it in the Downloads folder.

// Long enough for the engine to have taken the blob; revoking at once can cancel the download.
const REVOKE_AFTER_MS = 60_000;

export function downloadText(fileName, mimeType, text) {
  const url = URL.createObjectURL(new Blob([text], { type: mimeType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
}
