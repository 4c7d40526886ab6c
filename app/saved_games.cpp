#include "app/saved_games.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "formats/file_read.h"
#include "formats/file_replace.h"
#include "formats/text.h"
#include "campaign/campaign_text.h"
#include "app/after_command.h"
#include "app/battle_start.h"
#include "app/net_game.h"
#include "app/screen.h"
#include "app/settings.h"
#include "app/start_screen_flow.h"
#include "app/zoom_levels.h"

namespace tolvaran {

namespace {

void print_error(const std::string& line) { std::fputs((line + "\n").c_str(), stderr); }

// The battle's status line may have changed: the window title shows it too.
void redraw(AppState& app) {
  update_window_title(app);
  compose_screen(app);
  app_request_redraw(app);
}

std::string strip_sav(std::string name) {
  while (name.ends_with(".sav")) name.resize(name.size() - 4);
  return name;
}

const std::string* dialog_text(const OpenDialog& dialog, std::uint16_t id) {
  const auto it = dialog.texts.find(id);
  return it == dialog.texts.end() ? nullptr : &it->second;
}

// The save file's text, or the message of why it is none.
tl::expected<SaveGame, std::string> read_save(const std::filesystem::path& path) {
  const auto text = read_text_file(path, kSaveLimit);
  if (!text) return tl::unexpected(file_read_error_text(text.error(), path.filename().string()));
  if (!is_valid_utf8(*text)) return tl::unexpected(std::string("not UTF-8 text"));
  return save_file_read(*text);
}

// The game a saved battle is played in; none for the current data folder.
// A save that names its game, the one whose data folder the battle ran in,
// is played there, whatever another folder holds under the scenario's name.
// A save written before saves named their game is routed as it always was:
// an editor's scenario needs the third game, whose data has every game's
// art and the plans the editor's plans import, and a campaign's battle is
// its campaign's game; otherwise the current game, unless the third game is
// current only for a battle of the editor's: then the game the player
// chose, which leaving returns to.
std::optional<GameKind> saved_battle_game(const AppState& app, const BattleStart& start,
                                          const std::optional<CampaignState>& campaign,
                                          std::optional<GameKind> saved_game) {
  if (saved_game) return saved_game;
  BattleRequest request;
  request.file = start.file;
  request.trusted_path = start.trusted_path;
  request.exact_path = start.exact_path;
  if (battle_scenario_game(battle_folders(app), request) == GameKind::Editor) return GameKind::Ilvret;
  if (campaign && campaign->game <= static_cast<std::uint8_t>(GameKind::Ilvret)) {
    return static_cast<GameKind>(campaign->game);
  }
  if (app.play && app.play->game.battle.raw_game_kind == GameKind::Editor) return chosen_game(app);
  return std::nullopt;
}

void save_game(AppState& app, const std::string& name, std::string_view description) {
  auto record = build_save_record(app, std::string(description));
  if (record) {
    const auto path = save_file_write(saves_dir(app.env), name, *record);
    if (!path) {
      report_status_line(app, fmt::format("save: {}", path.error()));
    } else {
      std::fputs(fmt::format("saved {}\n", path->string()).c_str(), stdout);
      std::fflush(stdout);
      app.current_save = SaveSlot{name, std::string(description)};
      if (app.play) app.play->status = fmt::format("saved {}", path->filename().string());
    }
  }
  app.open_dialog.reset();
}

void load_game(AppState& app, const std::string& name) {
  const auto file = save_file_name(name);
  app.open_dialog.reset();
  if (!file) {
    report_status_line(app, fmt::format("load: {}", file.error()));
    return;
  }
  const std::filesystem::path path = saves_dir(app.env) / *file;
  auto save = read_save(path);
  if (!save) {
    report_status_line(app, fmt::format("load {}: {}", path.string(), save.error()));
    return;
  }
  const Battlefield* level = current_battlefield(app);
  const bool turned = level != nullptr && level->view.turned != 0;

  // The battle starts with the save's own rules. What start_battle uses up
  // comes back when it fails, so that a failed load changes nothing.
  auto previous_options = std::exchange(app.pending_save_options, save->options);
  auto previous_peer = app.pending_peer_options;
  auto previous_deployment = std::exchange(app.pending_deployment, save->deploy);
  auto previous_rules = std::exchange(app.pending_save_rules, BattleFlags{save->triarii, save->extra_victory});
  // The save's campaign text is read first: the third game's campaign
  // weakens the hero's troops in the battle it starts.
  std::optional<CampaignState> campaign = save->campaign ? campaign_save_read(*save->campaign) : std::nullopt;
  const std::uint16_t penalty = campaign && campaign->game == 2 ? campaign->penalty : 0;
  const auto previous_penalty = std::exchange(app.pending_campaign_penalty, penalty);
  const std::uint32_t levels = std::uint32_t{save->rout_levels[0]} | (std::uint32_t{save->rout_levels[1]} << 16);
  // A scenario saved with a folder was started from a path (the command
  // line, the editor's test battle) and is read there again, from that folder
  // alone: when it is gone the load is refused rather than another battle of
  // the same name started. Only a regular file is read, so a save from
  // elsewhere cannot make the program read a device, a pipe or a folder.
  BattleStart start{save->scenario, save->computer, levels, false, false, std::nullopt, save->fingerprint};
  start.trusted_path = start.exact_path = std::filesystem::path(save->scenario).has_parent_path();
  start.game = saved_battle_game(app, start, campaign, save->game);
  const auto started = start_battle(app, start);
  if (!started) {
    app.pending_save_options = std::move(previous_options);
    app.pending_peer_options = std::move(previous_peer);
    app.pending_deployment = previous_deployment;
    app.pending_save_rules = previous_rules;
    app.pending_campaign_penalty = previous_penalty;
    report_status_line(app, fmt::format("load {}: {}", path.string(), started.error()));
    return;
  }
  // Only now that the new battle runs: its campaign replaces the old one.
  // The loaded battle is that campaign's own; the map is not shown during it.
  app.campaign_battle = campaign.has_value();
  app.campaign = std::move(campaign);
  app.campaign_view.reset();
  // The loaded battle is this machine's alone: a network game ends here,
  // before anything of the new battle could be sent, and the peer sees the
  // link close. A listener waiting for a peer closes too.
  const std::optional<std::string> network_end = net_end_game(app, "a saved game was loaded");
  if (app.play) {
    play_replay_commands(*app.play, save->commands);
    app.last_autosaved_turn = app.play->game.activation.turn;
    app.end_of_battle_announced = app.play->battle_over;
  }
  if (network_end) report_status_line(app, *network_end);
  app.current_save = SaveSlot{name, save->description};
  if (turned) flip_battlefield(app);
  after_game_change(app);
}

}  // namespace

std::optional<SaveGame> build_save_record(const AppState& app, std::string description) {
  if (!app.play) return std::nullopt;
  const PlayState& play = *app.play;
  SaveGame save;
  save.description = std::move(description);
  save.scenario = app.battle_source;
  save.game = app.battle_game;
  save.fingerprint = app.battle_fingerprint;
  save.commands = play.commands;
  // Only the campaign's own battle carries its text.
  if (app.campaign && app.campaign_battle) save.campaign = campaign_save_write(*app.campaign);
  save.rout_levels[0] = play.game.sides[0].rout_level;
  save.rout_levels[1] = play.game.sides[1].rout_level;
  save.computer = app.computer_sides;
  save.deploy = play.deployment_played;
  save.options = play.game.battle.rule_options;
  save.triarii = play.game.triarii_rule;
  save.extra_victory = play.game.extra_victory_rules;
  return save;
}

std::string default_save_description(const AppState& app) {
  if (!app.play) return {};
  const PlayState& play = *app.play;
  std::string leader;
  if (play.active_leader && *play.active_leader < play.game.battle.units.size()) {
    leader = play.game.battle.units[*play.active_leader].name;
  }
  return fmt::format("{}; Turn #{}; {}", app.title, play.game.activation.turn + 1, leader);
}

void write_autosave(AppState& app) {
  auto record = build_save_record(app, fmt::format("Autosaved Game: {}", default_save_description(app)));
  if (!record) return;
  const auto path = save_file_write(saves_dir(app.env), kAutosaveName, *record);
  if (!path) print_error(fmt::format("autosave: {}", path.error()));
}

void save_or_load_game(AppState& app, bool save_mode, std::string_view name, std::string_view description) {
  const std::string trimmed(trim_ascii_space(name));
  if (trimmed.empty()) return;
  if (save_mode) {
    if (const auto file = save_file_name(trimmed); !file) {
      report_status_line(app, fmt::format("save: {}", file.error()));
      app.open_dialog.reset();
    } else {
      save_game(app, trimmed, description);
    }
  } else {
    load_game(app, trimmed);
  }
  redraw(app);
}

void open_load_save_dialog(AppState& app, bool save_mode) {
  if (save_mode && !app.play) return;
  OpenDialog dialog;
  dialog.resource = "LOADSAVEDLG";
  dialog.texts[kLoadSaveCaption] = save_mode ? "Save Game" : "Load Game";
  dialog.texts[kLoadSaveDescription] = save_mode ? default_save_description(app) : "";
  dialog.texts[kLoadSaveName] = save_mode ? "Save1" : "";
  dialog_purpose::LoadSave list{save_mode, save_list_dir(saves_dir(app.env))};
  for (const SaveListEntry& entry : list.entries) {
    dialog.list_items.push_back(fmt::format("{}  {}", entry.file_name, entry.description));
  }
  dialog.focused_edit = save_mode ? kLoadSaveDescription : kLoadSaveName;
  dialog.purpose = std::move(list);
  app.open_dialog = std::move(dialog);
  redraw(app);
}

void menu_save_game(AppState& app) {
  if (app.current_save && app.play) {
    const SaveSlot slot = *app.current_save;
    save_or_load_game(app, true, slot.name, slot.description);
  } else {
    open_load_save_dialog(app, true);
  }
}

void load_save_dialog_confirm(AppState& app) {
  if (!app.open_dialog) return;
  const OpenDialog& dialog = *app.open_dialog;
  const auto* load_save = std::get_if<dialog_purpose::LoadSave>(&dialog.purpose);
  if (!load_save) return;
  const std::string* name = dialog_text(dialog, kLoadSaveName);
  const std::string* description = dialog_text(dialog, kLoadSaveDescription);
  // Copies of the two fields alone: saving or loading closes the dialog
  // that holds them.
  save_or_load_game(app, load_save->save, name ? std::string(*name) : std::string(),
                    description ? std::string(*description) : std::string());
}

void load_save_dialog_event(AppState& app, const DialogPointer& pointer) {
  if (!app.open_dialog) return;
  OpenDialog& dialog = *app.open_dialog;
  const auto* load_save = std::get_if<dialog_purpose::LoadSave>(&dialog.purpose);
  if (!load_save) return;
  const bool save_mode = load_save->save;
  if (!pointer.inside) {
    app.open_dialog.reset();
    redraw(app);
    return;
  }
  switch (pointer.control.value_or(0xFFFF)) {
    case kLoadSaveOk: load_save_dialog_confirm(app); break;
    case kLoadSaveCancel: app.open_dialog.reset(); break;
    case kLoadSaveDescription:
    case kLoadSaveName: dialog.focused_edit = *pointer.control; break;
    case kLoadSaveList: {
      const std::vector<SaveListEntry>& entries = load_save->entries;
      if (!pointer.list_row || *pointer.list_row >= entries.size()) break;
      const std::size_t row = *pointer.list_row;
      const bool again = dialog.list_selection == row;
      dialog.list_selection = row;
      dialog.texts[kLoadSaveDescription] = entries[row].description;
      dialog.texts[kLoadSaveName] = strip_sav(entries[row].file_name);
      if (!save_mode && again) {
        const std::string file = entries[row].file_name;
        save_or_load_game(app, false, file, "");
        return;  // it has redrawn
      }
      break;
    }
    case kLoadSaveDelete: {
      if (!dialog.list_selection || *dialog.list_selection >= load_save->entries.size()) break;
      const std::string& file = load_save->entries[*dialog.list_selection].file_name;
      // Listed names are plain save file names; a failure is silent and the
      // reopened list shows the file again.
      if (is_save_file_name(file)) {
        std::error_code ignored;
        std::filesystem::remove(saves_dir(app.env) / file, ignored);
      }
      app.open_dialog.reset();
      open_load_save_dialog(app, save_mode);
      break;
    }
    default: break;
  }
  redraw(app);
}

}  // namespace tolvaran
