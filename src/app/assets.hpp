// The five served web files, embedded brotli-compressed at build time, and their lookup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo::assets {

struct EmbeddedFile {
  const char* path;  // "/index.html"
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

// Defined by the generated table (tools/embed_assets.cpp), in serving order.
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

struct Response {
  int status = 404;
  std::string content_type;
  std::string body;
};

/** The file at an exact table path, decompressed now; 404 for every other path. */
Response lookup(std::string_view path);

/** The content type served for a table path. */
std::string content_type_for(std::string_view path);

}  // namespace tavlo::assets
