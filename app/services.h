#pragma once

// The application's calls into subsystems that are not part of the program
// yet: the start screens and content manager, the campaign, the scenario
// editor, sound and video; and battle set-up, the HUD and the game menu,
// which tests replace with their own. Each is one virtual function of
// AppServices; the base class answers "absent" in the way each caller
// already copes with (no start screens, no campaign result, silent sound,
// no intro). When a subsystem lands, it overrides its
// functions (and fills in its record below); tests override them to drive
// the branches that depend on them.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "formats/game_kind.h"
#include "formats/menu_resource.h"
#include "formats/palette.h"
#include "render/canvas.h"
#include "render/game_folder.h"
#include "play/battle_setup.h"
#include "campaign/campaign_state.h"
#include "ui/hud_assets.h"
#include "ui/menu.h"
#include "ui/text_window.h"
#include "app/presenter.h"
#include "app/shell_state.h"
#include "app/start_screens.h"
#include "ui/open_dialog.h"

namespace tolvaran {

struct AppState;

// Records owned by subsystems still to come. The program never holds one
// until their subsystem provides it; AppState keeps them optional.
struct ScenarioEditor;     // the scenario editor (editor/scenario_editor.h)
class AppServices;

// A playing video (decoded by the media services): shown while it plays;
// dropping it stops the decoder.
class VideoStream {
 public:
  virtual ~VideoStream() = default;
  // Converts the frames that are due (15 a second); true when a new image
  // was made.
  virtual bool pump(std::chrono::steady_clock::time_point now) = 0;
  virtual const Canvas* image() const = 0;          // none before the first frame
  virtual const Palette* own_palette() const = 0;  // the video's own colours, if it has them
  virtual std::uint8_t black_index() const = 0;    // the game palette's index for black
  virtual bool finished() const = 0;
  // The sound track as a WAV file, taken out once.
  virtual std::optional<std::vector<std::uint8_t>> take_sound() = 0;
};
struct VideoPlayer {
  std::unique_ptr<VideoStream> stream;
};

// A running presentation (one of the games' programs played as a slide show).
class SlideStream {
 public:
  virtual ~SlideStream() = default;
  // Advances the show; true when the screen must be composed again. Its
  // sounds go to the services' presentation channels.
  virtual bool tick(AppServices& sound, std::chrono::steady_clock::time_point now) = 0;
  // The current slide for a screen of this size, as of the last tick.
  virtual Canvas compose(std::uint64_t width, std::uint64_t height) const = 0;
  virtual const std::array<std::uint8_t, 768>& colours() const = 0;
  virtual bool finished() const = 0;
};
struct SlideShow {
  std::unique_ptr<SlideStream> show;
};
// A text on show in the help reader: a topic of the help file, the contents,
// the credits or an information text, in the modal text window. A paragraph
// with a topic number opens that topic when clicked.
using HelpReader = ModalWindow;

struct AppState;

// A key press for the scenario editor: a named key it knows, or a typed
// text.
enum class EditorKeyName : std::uint8_t { None, Backspace, Enter, Left, Right, Up, Down };
struct EditorKeyEvent {
  EditorKeyName name = EditorKeyName::None;
  std::string text;
};

class AppServices {
 public:
  virtual ~AppServices() = default;

  // Game library: the given games whose imported data folder exists, and
  // that folder. Absent: nothing is imported.
  virtual std::vector<GameKind> imported_games(std::span<const GameKind> games);
  virtual std::optional<std::filesystem::path> imported_data_dir(GameKind game);
  // The content manager's built-in palette. Absent: an all-black palette named
  // "tolvaran".
  virtual Palette content_manager_palette();
  // The imported game's start screens and their first picture. Absent: none.
  // These and the HUD and menu bar below take the game's executable as read
  // once for the data folder (current_game_executable, app/game_files.h).
  virtual std::optional<StartScreens> build_start_screens(const std::filesystem::path& data_dir,
                                                          const GameExecutable& exe);
  virtual Canvas build_start_state(const StartScreens& screens);
  // Battle set-up from a MAP or SCN file: load_battle.
  virtual tl::expected<BattleSetup, std::string> load_battle(const BattleFolders& folders,
                                                              const BattleRequest& request);
  // The HUD of the data folder: the interface's hud_load (tests answer
  // none to run without a HUD).
  virtual std::optional<HudContext> hud_load(const std::filesystem::path& data_dir,
                                             const GameExecutable& exe);
  // The "CHILDMENU" menu bar of the game executable (tests answer an empty
  // one).
  virtual Menu menu_load(const std::filesystem::path& data_dir, const GameExecutable& exe);
  // Inserts a menu item (id, text) directly after the item `after` of the
  // menu bar's drop-downs, unless the id is already there.
  virtual void menu_insert_item(std::vector<MenuItem>& menu_bar, std::uint16_t after, std::uint16_t id,
                                const std::string& text);
  // Sound: volumes (0..1), the music state and a battle's sound events (tag
  // in the high byte). Absent: silent.
  virtual void sound_set_volumes(float effects, float ambient, float music);
  virtual void sound_set_music_state(std::uint8_t state);
  virtual void sound_play_event(std::uint16_t event);
  // The river ambience of a battle on or off.
  virtual void sound_set_ambient(bool on);
  // The mixer's upkeep, once per pass of the scheduler. Absent: nothing.
  virtual void sound_update();
  // Videos, presentations and the games' own programs. Absent: none starts
  // (the intro is skipped, a program gives the "not available" message).
  virtual std::optional<VideoPlayer> start_video(const std::filesystem::path& video, const Palette& palette,
                                                 bool own_palette, std::chrono::steady_clock::time_point now);
  // The program as a presentation, when it is one.
  virtual std::optional<SlideShow> open_presentation(const std::filesystem::path& program,
                                                     const std::filesystem::path& data_dir,
                                                     std::chrono::steady_clock::time_point now);
  // The program started as a process in the folder; false when it cannot be.
  virtual bool start_program(const std::filesystem::path& program, const std::filesystem::path& working_dir);
  // The sounds of videos and presentations: the voice channel (a WAV or Ogg
  // file), and the presentation channels by number. Absent: silent.
  virtual void sound_play_voice(std::vector<std::uint8_t> sound);
  virtual void sound_stop_voice();
  virtual void sound_channel_play_pcm(std::uint16_t channel, std::uint32_t rate,
                                      std::span<const std::int16_t> samples);
  virtual void sound_channel_play_file(std::uint16_t channel, const std::filesystem::path& file);
  virtual void sound_channel_fade_out(std::uint16_t channel, float seconds);
  virtual void sound_remove_channels();
  // The sound and music manager of the game in this data folder, made anew:
  // at start-up and on every change of game. Absent: nothing.
  virtual void sound_new(const std::filesystem::path& data_dir);
  // A click (left or right) at the cursor offered first to the editor, the
  // shell screens and the start screens; true when one of them took it.
  // Absent: none takes it, and the battle view gets it.
  virtual bool dispatch_click(bool right);

  // The program's own screens (content manager, settings, rules, battle
  // list): drawn and shown at the window's size, a click at the cursor, and
  // the battle list's wheel. Absent: nothing is drawn or done.
  virtual void show_shell_screen(AppState& app);
  virtual void shell_click(AppState& app);
  virtual void shell_wheel(AppState& app, double dy, bool lines);
  // A running import's progress turned into the status line, once per
  // scheduler pass while it runs. Absent: nothing.
  virtual void import_poll(AppState& app);
  // Switches to an imported game and shows its start screens; false when
  // nothing was switched. Absent: false.
  virtual bool switch_game(AppState& app, GameKind game);
  // A new campaign of the current game. Absent: nothing.
  virtual void campaign_new(AppState& app, GameKind game);
  // The campaign on screen. Its picture over the start screens for a frame
  // of this size: the result on show, else the map. A left press or release
  // on the map (true when the map took it); a pointer move while a map drag
  // runs; a click on the start screens (true when the result or the map's
  // buttons took it). A battle's end confirmed, once the start screens show
  // again: outcome 1 the hero's side won, 0 it lost, 2 no side won. The
  // map's timed centring in a scheduler pass, giving when it is next due.
  // Absent: nothing is drawn or taken.
  virtual std::optional<Canvas> compose_campaign_screen(const AppState& app, std::uint64_t width,
                                                        std::uint64_t height);
  virtual bool campaign_map_mouse_button(AppState& app, bool pressed);
  virtual void campaign_map_mouse_move(AppState& app);
  virtual bool campaign_click(AppState& app);
  virtual void campaign_battle_end(AppState& app, std::uint8_t outcome);
  virtual std::optional<std::chrono::steady_clock::time_point> campaign_tick(
      AppState& app, std::chrono::steady_clock::time_point now);
  // Loads a battle file of the data folder into the start screens; false
  // when it cannot. Absent: false.
  virtual bool load_scenario_from_folder(AppState& app, const std::filesystem::path& data_dir,
                                         const std::string& file);
  // The victory flag of the campaign battle whose result the application
  // holds. Absent: none, and the end-of-battle music does not play.
  virtual std::optional<bool> campaign_battle_result(AppState& app);
  // The start screens fitted to the window and made the picture shown, a
  // left click on them (true when they took it) and a click in one of their
  // variant dialogs. Absent: nothing is shown or taken.
  virtual void show_start_screen(AppState& app);
  virtual bool start_screen_click(AppState& app);
  virtual void variant_dialog_click(AppState& app, const DialogPointer& pointer);

  // The scenario editor: the start screen's entry, then while it is open
  // (app.editor) its screen at the window's size, the left press, the
  // release that ends a drag, pointer moves with the button held (window
  // points), the wheel, keys and the scheduler's deferred render and redraw.
  // Absent: the editor never opens.
  virtual void open_scenario_editor(AppState& app);
  virtual void show_editor_screen(AppState& app);
  virtual void editor_press(AppState& app);
  virtual void editor_release(AppState& app);
  virtual void editor_drag(AppState& app, double from_x, double from_y, double to_x, double to_y);
  virtual void editor_wheel(AppState& app, double dx, double dy, bool lines);
  virtual void editor_key(AppState& app, const EditorKeyEvent& key);
  virtual void editor_step(AppState& app);
};

}  // namespace tolvaran
