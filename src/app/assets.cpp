/*
 * Answers a request path with a file unpacked from the embedded table. lookup scans the table in
 * order, inflates the one match into a fresh string and labels it through content_type_for;
 * nothing is kept between calls, so each request decompresses again.
 */
#include "app/assets.hpp"

#include <brotli/decode.h>

namespace tavlo::assets {
namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

Response not_found() { return {404, "text/plain; charset=utf-8", "Not Found"}; }

}  // namespace

std::string content_type_for(std::string_view path) {
  if (ends_with(path, ".html")) return "text/html; charset=utf-8";
  if (ends_with(path, ".js")) return "text/javascript; charset=utf-8";
  if (ends_with(path, ".json")) return "application/json";
  if (ends_with(path, ".png")) return "image/png";
  return "application/octet-stream";
}

Response lookup(std::string_view path) {
  // Exact match against the table only: no normalisation, so "/../x", "//index.html"
  // or "/index.html/" can never reach anything but a 404.
  for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
    const EmbeddedFile& file = kEmbeddedFiles[i];
    if (path != file.path) continue;
    std::string body(file.size, '\0');
    // size goes in as the room in body and comes back as the bytes decoded. A stream too long for
    // the room fails in the decoder, and a shorter one fails the comparison.
    size_t size = body.size();
    auto* out = reinterpret_cast<uint8_t*>(body.data());
    if (BrotliDecoderDecompress(file.compressed_size, file.compressed, &size, out) != BROTLI_DECODER_RESULT_SUCCESS ||
        size != file.size)
      return {500, "text/plain; charset=utf-8", "Corrupt embedded file"};
    return {200, content_type_for(path), std::move(body)};
  }
  return not_found();
}

}  // namespace tavlo::assets
