/*
 * Turns art errors into display text, and loads an EIF library through a reader. A missing file
 * becomes NotFound and a parse failure becomes Eif, carrying the format error.
 */
#include "render/art_reader.h"

#include <fmt/format.h>

namespace tolvaran {

std::string art_error_display(const ArtError& error) {
  switch (error.kind) {
    case ArtError::Kind::NotFound: return fmt::format("{} not found", error.file);
    case ArtError::Kind::Eif: return fmt::format("{}: {}", error.file, error.format_error.text());
    case ArtError::Kind::MissingTerrainStrips: return fmt::format("{}: missing terrain strips", error.file);
    case ArtError::Kind::Image: return fmt::format("{}: {}", error.file, error.message);
  }
  // A kind outside the four listed falls through to the bare file name.
  return error.file;
}

ArtResult<EifLibrary> load_art_eif(const ArtReader& reader, std::string_view file_name) {
  // An empty reader is treated like a missing file, so a default ArtReader yields NotFound.
  std::optional<std::vector<std::uint8_t>> bytes = reader ? reader(file_name) : std::nullopt;
  if (!bytes) return tl::unexpected(ArtError::not_found(std::string(file_name)));
  auto library = eif_read(*bytes);
  if (!library) return tl::unexpected(ArtError::eif(std::string(file_name), std::move(library.error())));
  return std::move(*library);
}

}  // namespace tolvaran
