#pragma once

// The battle view's interface art, fonts, dialog templates and toolbar texts
// of the current game, loaded once when the game becomes current.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/dialog_template.h"
#include "formats/eif.h"
#include "formats/exe_resources.h"
#include "formats/game_kind.h"
#include "formats/palette.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "ui/bitmap_font.h"

namespace tolvaran {

// One button of a game's toolbar strip.
struct ToolbarButton {
  std::string_view eif_file;    // BUTTONS1.EIF, BUTTONS2.EIF or BUTTONS3.EIF
  std::string_view image_name;  // the image group inside that file
  std::uint32_t code = 0;       // the command the button gives
  std::uint32_t x_centre = 0;   // overlay pixels
};

// Where a toolbar row's texts lie in the memory image of the game's
// executable (virtual addresses).
struct ToolbarTextAddresses {
  std::uint32_t name = 0;  // holds the row's image name: the version test
  std::uint32_t tooltip = 0;
  std::uint8_t code = 0;
  std::uint32_t hint = 0;
};

// A game's built-in toolbar: its buttons, their texts' addresses and the
// overview and grid buttons' alternative texts (overview tooltip, overview
// hint, grid tooltip, grid hint).
struct ToolbarTable {
  std::span<const ToolbarButton> buttons;
  std::span<const ToolbarTextAddresses> texts;
  std::array<std::uint32_t, 4> alternative_addresses{};
};

// The toolbar of a game; the first game's for every kind but the second
// and third.
const ToolbarTable& toolbar_table(GameKind game);

// The texts of one toolbar row; what cannot be read is empty.
struct ButtonText {
  std::string tooltip;
  std::uint8_t code = 0;
  std::string hint;

  bool operator==(const ButtonText&) const = default;
};

// The tooltip on show: its text (none: no tooltip) and the pointer position
// it was raised at, in overlay pixels.
struct TooltipCell {
  std::optional<std::string> text;
  std::int32_t x = 0, y = 0;

  bool operator==(const TooltipCell&) const = default;
};

// The tooltip cell of the HUD, written while the rest of the HUD is shared:
// reached only through a borrow, and a second borrow while one is held ends
// the program (a programming error, never a user's).
class TooltipSlot {
 public:
  class Borrow {
   public:
    explicit Borrow(const TooltipSlot& slot);
    ~Borrow();
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    TooltipCell& operator*() const { return slot_.cell_; }
    TooltipCell* operator->() const { return &slot_.cell_; }

   private:
    const TooltipSlot& slot_;
  };

  TooltipSlot() = default;
  TooltipSlot(const TooltipSlot& other) : cell_(other.cell_) {}
  TooltipSlot& operator=(const TooltipSlot& other) {
    cell_ = other.cell_;
    return *this;
  }

  Borrow borrow() const { return Borrow(*this); }
  bool borrowed() const { return borrowed_; }

 private:
  mutable TooltipCell cell_;
  mutable bool borrowed_ = false;
};

// The interface art and texts of the current game. Every source is
// optional: what is missing is an empty list, an absent value, an empty text
// or an identity table.
struct HudContext {
  std::vector<ButtonText> button_texts;  // one per toolbar row, or none
  std::string alternative_overview_tooltip, alternative_overview_hint;
  std::string alternative_grid_tooltip, alternative_grid_hint;
  BitmapFont text_font;  // MSSANS.EIF "Alphanumeric"
  BitmapFont game_font;  // bitmap_font_load
  std::vector<Canvas> slider_art;
  std::vector<std::vector<Canvas>> button_images;  // per toolbar row
  std::vector<Canvas> status_bar_art;
  std::vector<std::pair<std::string, std::vector<Canvas>>> overview_art;
  std::vector<Canvas> push_button_art;
  std::vector<Canvas> big_push_button_art;
  std::vector<Canvas> letter_images;  // image n draws 'A' + n
  std::vector<std::pair<std::string, Canvas>> end_of_game_pictures;
  std::optional<Canvas> blocks_tile;
  std::optional<Canvas> unit_overview_art;
  std::optional<Canvas> combat_results_art;
  std::optional<Canvas> overall_combat_results_art;
  std::optional<Canvas> end_of_game_art;
  std::optional<Canvas> army_details_art;
  std::optional<ExeResources> resources;
  // The named dialog templates of `resources`, parsed once by hud_load (none
  // where the first resource of a name does not read). A record built by
  // hand may leave it empty: the look-ups then read `resources`.
  std::map<std::string, std::optional<DialogTemplate>, std::less<>> dialog_templates;
  std::optional<DialogTemplate> view_unit_template;
  std::optional<DialogTemplate> combat_results_template;
  std::optional<DialogTemplate> overall_combat_results_template;
  std::optional<DialogTemplate> game_overview_template;
  std::optional<DialogTemplate> army_details_template;
  std::optional<DialogTemplate> end_of_game_template;
  ToolbarTable toolbar;
  TooltipSlot tooltip;
  std::array<std::array<std::uint8_t, 256>, 5> remap_tables{};
  bool pointer_held = false;
  std::int32_t pointer_x = 0, pointer_y = 0;  // at the last press or release, overlay pixels
  std::uint8_t tooltip_colour = 255;
};

// Loads the whole record for a data folder, with the game's executable as
// read once for it (read_game_executable). Never fails.
HudContext hud_load(const std::filesystem::path& data_dir, const GameExecutable& exe);
// The same, reading the executable now.
HudContext hud_load(const std::filesystem::path& data_dir);

// The images of a toolbar button's group: in cel order, or, when cels named
// "UpEnabled" and "DownEnabled" exist, those two followed by "UpDisabled"
// and "DownDisabled" where present. Empty when the group is missing or does
// not decode.
std::vector<Canvas> hud_button_images(const EifLibrary& library, std::string_view group);

// The texts of the toolbar rows read from the executable's bytes, when its
// image names stand at the table's name addresses (the release the table was
// made for); none otherwise. Also gives the four alternative texts.
struct ToolbarTexts {
  std::vector<ButtonText> rows;
  std::array<std::string, 4> alternatives;
};
std::optional<ToolbarTexts> hud_toolbar_texts(Bytes exe, const ToolbarTable& table);

// The palette entry (1..255) nearest to the light yellow (255, 255, 225);
// the lowest index wins a tie.
std::uint8_t tooltip_colour_index(const Palette& palette);

// The five remap tables of a palette that has exactly five, else five
// identity tables.
std::array<std::array<std::uint8_t, 256>, 5> hud_remap_tables(const Palette* palette);

}  // namespace tolvaran
