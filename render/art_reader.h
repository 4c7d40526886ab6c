#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "formats/eif.h"
#include "formats/format_error.h"

namespace tolvaran {

// Answers the bytes of a file given its name, or none. The battlefield build
// receives two: a file reader (names of the data folder's files, letter case
// ignored) and an art reader (EIF titles, matched exactly). The renderer never
// touches the file system itself.
using ArtReader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view name)>;

// Why a battlefield could not be built.
struct ArtError {
  enum class Kind : std::uint8_t {
    NotFound,              // the file reader answered none
    Eif,                   // the file is no valid EIF library
    MissingTerrainStrips,  // the terrain painter's art cannot be assembled
    Image,                 // the map's picture cannot be made (too large to hold)
  };

  Kind kind = Kind::NotFound;
  std::string file;               // the file name asked for (the LAND file for MissingTerrainStrips)
  FormatError format_error = {};  // Eif only
  std::string message;            // Image only

  static ArtError not_found(std::string file) { return {Kind::NotFound, std::move(file), {}, {}}; }
  static ArtError eif(std::string file, FormatError error) {
    return {Kind::Eif, std::move(file), std::move(error), {}};
  }
  static ArtError missing_terrain_strips(std::string file) {
    return {Kind::MissingTerrainStrips, std::move(file), {}, {}};
  }
  static ArtError image(std::string file, std::string message) {
    return {Kind::Image, std::move(file), {}, std::move(message)};
  }

  bool operator==(const ArtError&) const = default;
};

template <class T>
using ArtResult = tl::expected<T, ArtError>;

// "LAND.EIF not found", "LAND.EIF: invalid data at offset 0x84: ...",
// "LAND2.EIF: missing terrain strips", "LAND.EIF: <why the image failed>".
std::string art_error_display(const ArtError& error);

// Reads and parses an EIF library through the reader: NotFound when the reader
// answers none, Eif when the bytes do not parse.
ArtResult<EifLibrary> load_art_eif(const ArtReader& reader, std::string_view file_name);

}  // namespace tolvaran
