#pragma once

// Building the imported game's start screens from its data folder: art,
// palette colours, fonts, dialog templates, string-table texts and the
// scenario files of the game's battle table. Every file is optional.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dialog_template.h"
#include "formats/exe_resources.h"
#include "formats/palette.h"
#include "render/game_folder.h"
#include "app/start_screens.h"

namespace tolvaran {

// One battle of a game's start-screen table.
struct StartScenarioRow {
  std::string_view file;
  std::array<std::int32_t, 4> label;  // on the scenario map: x, y, width, height
  std::uint16_t title_id;
  std::array<std::uint16_t, 2> description_ids;
  std::uint8_t description_count;
};

// The table of game 0, 1 or 2 (others as 0).
std::span<const StartScenarioRow> start_scenario_table(std::uint8_t game);

// The colours the screens draw with, from the game's palette.
struct StartColours {
  std::uint8_t highlight = 251, bright = 255, dark = 248;
  std::array<std::uint8_t, 256> dim{};

  bool operator==(const StartColours&) const = default;
};
StartColours start_colours(const Palette& palette);

// The string-table id of a nation's name, none for a nation without one.
std::optional<std::uint16_t> nation_string_id(std::uint8_t game, std::uint8_t nation);
// The nation's name: its string, else "Nation {}".
std::string nation_name(const ExeResources* resources, std::uint8_t game, std::uint8_t nation);

// A dialog template's pixel size, none when a side is not 1 to 2048 pixels.
struct PixelSize {
  std::int32_t width = 0, height = 0;
};
std::optional<PixelSize> template_pixel_size(const DialogTemplate& dialog);

// The start screens of a data folder, in state 0, with the game's
// executable as read once for it (read_game_executable). Never fails.
StartScreens build_start_screens(const std::filesystem::path& data_dir, const GameExecutable& exe);
// The same, reading the executable now.
StartScreens build_start_screens(const std::filesystem::path& data_dir);

}  // namespace tolvaran
