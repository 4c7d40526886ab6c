/*
 * Drives the campaign inside the application. campaign_new builds a state and passes its first
 * step to campaign_apply_step, which starts a battle, opens the map through show_map or ends the
 * campaign through end_campaign; a battle's end (campaign_battle_ended) and the map's buttons
 * (campaign_click) produce further steps the same way. AppState carries it all: campaign holds the
 * rules' state, campaign_view the map, campaign_battle marks the running battle as the campaign's,
 * campaign_result the pending end, and campaign_screen the art loaded on first use.
 * compose_campaign_screen chooses the result or the map for each frame.
 */
#include "campaign/screen/campaign_flow.h"

#include <array>
#include <cstdio>

#include <fmt/format.h>

#include "formats/folder.h"
#include "formats/palette.h"
#include "formats/scenario.h"
#include "render/game_folder.h"
#include "campaign/campaign_report.h"
#include "campaign/campaign_text.h"
#include "campaign/screen/campaign_map_draw.h"
#include "campaign/screen/campaign_map_input.h"
#include "app/battle_start.h"
#include "app/game_files.h"
#include "app/help.h"
#include "app/net_game.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

// The music states the sound services know.
constexpr std::uint8_t kMusicDefeat = 0;
// Victory or defeat follows the result's flag in end_campaign, silent covers the film, and start
// returns when the result is dismissed or the player quits.
constexpr std::uint8_t kMusicVictory = 1;
constexpr std::uint8_t kMusicSilent = 2;
constexpr std::uint8_t kMusicStart = 3;

// Indexed by the battle number a Fight step carries.
constexpr std::array<const char*, 11> kFirstGameBattles{
    "CHAERONE.SCN", "LYGINUS.SCN", "PELIUM.SCN",   "GRANICUS.SCN", "ISSUS.SCN", "GAUGAMEL.SCN",
    "SAMARKAN.SCN", "JAXARTES.SCN", "ARIGAEUM.SCN", "HYDASPES.SCN", "PARAIT.SCN"};
constexpr std::array<const char*, 13> kSecondGameBattles{
    "METAURUS.SCN", "BAGRADAS.SCN", "CANNAE.SCN",   "CYNO.SCN",     "ZAMA.SCN",     "TREBBIA.SCN", "BAECULA.SCN",
    "ILIPA.SCN",    "BENEVENT.SCN", "GPLAINS.SCN", "MAGNESIA.SCN", "TRASIMEN.SCN", "DERTOSA.SCN"};
constexpr std::array<const char*, 10> kThirdGameBattles{"DYRRHACH.SCN", "PHARSAL.SCN", "RUSPINA.SCN", "THAPSUS.SCN",
                                                        "MUNDA.SCN",    "VERCELL.SCN", "CHAERON.SCN", "BIBRAC.SCN",
                                                        "SABIS.SCN",    "RHINE.SCN"};

void redraw(AppState& app) {
  compose_screen(app);
  app_request_redraw(app);
}

// The whole view is replaced, so drags, icon splits and any notice start fresh. The report comes
// from the events kept in the campaign, and from the events the round's opening returned only when
// the kept ones give no line.
void show_map(AppState& app) {
  if (!app.campaign) return;
  CampaignState& campaign = *app.campaign;
  const std::vector<CampaignEvent> events = campaign_begin_round(campaign);
  const CampaignScreen& screen = campaign_screen_get(app);
  const ExeResources* strings = current_game_executable(app).resources.get();
  std::vector<std::string> lines = campaign_report_lines(campaign.events, screen.province_names, campaign.game, strings);
  if (lines.empty()) lines = campaign_report_lines(events, screen.province_names, campaign.game, strings);
  const auto changed = campaign_changed_provinces(events);
  if (auto instruction = campaign_instruction_line(campaign.game, campaign.round)) lines.push_back(*instruction);

  CampaignView view;
  view.report_lines = std::move(lines);
  view.changed_provinces.assign(changed.begin(), changed.end());
  // The third game scrolls to its current province; the others to the first changed province, or
  // to 0 when none changed.
  if (campaign.game == 2) {
    view.scroll = campaign_scroll_offset(screen, campaign.current);
  } else {
    view.scroll = campaign_scroll_to_province(
        changed.empty() ? std::nullopt : std::optional<std::uint64_t>(changed.front().first), app);
  }
  // Exactly one button is enabled: Battle in every round of the third game and in the first game's
  // first round, Subjugate otherwise, so game 1 in round 1 gets Subjugate.
  view.battle_enabled = campaign.game == 2 || (campaign.game == 0 && campaign.round == 1);
  view.subjugate_enabled = !view.battle_enabled;
  app.campaign_view = std::move(view);
}

// The campaign is moved out into its final result; with no campaign there is neither result nor
// music, only the redraw.
void end_campaign(AppState& app, std::chrono::steady_clock::time_point now) {
  app.campaign_view.reset();
  app.campaign_battle = false;
  std::optional<CampaignState> campaign = std::exchange(app.campaign, std::nullopt);
  app.campaign_result = campaign ? std::optional(campaign_final_result(*campaign)) : std::nullopt;
  if (app.campaign_result) {
    bool film = false;
    // The film needs a victory in the first game, its file found with case ignored, and a started
    // player; its sound is taken once and played as a voice under silenced music, and the video
    // dialog opens. Any failure falls back to the result's music below.
    if (app.campaign_result->victory && app.campaign_screen && app.campaign_screen->game == 0) {
      if (const auto path = find_file_ignore_case(app.data_dir, "320TALV.AVI")) {
        if (auto player = app.services->start_video(*path, app.palette, false, now)) {
          app.services->sound_set_music_state(kMusicSilent);
          if (player->stream) {
            if (auto sound = player->stream->take_sound()) app.services->sound_play_voice(std::move(*sound));
          }
          app.video = std::move(*player);
          app.open_dialog = OpenDialog{"VIDEODLG", dialog_purpose::Video{}, {}, {}, {}, {}, {}, {}};
          film = true;
        }
      }
    }
    if (!film) app.services->sound_set_music_state(app.campaign_result->victory ? kMusicVictory : kMusicDefeat);
  }
  redraw(app);
}

}  // namespace

std::int64_t CampaignClock::unix_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::chrono::steady_clock::time_point CampaignClock::now() const { return std::chrono::steady_clock::now(); }

// Negative seconds give 1; otherwise the low 32 bits, so 0x1'0000'0007 gives 7.
std::uint32_t campaign_seed(std::int64_t unix_seconds) {
  if (unix_seconds < 0) return 1;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(unix_seconds));
}

// Any game number but 1 or 2, including 0, gets the first table.
std::span<const char* const> campaign_battle_files(std::uint8_t game) {
  switch (game) {
    case 1: return kSecondGameBattles;
    case 2: return kThirdGameBattles;
    default: return kFirstGameBattles;
  }
}

// Loaded on the first call and kept in app.campaign_screen, so later calls reuse it.
const CampaignScreen& campaign_screen_get(AppState& app) {
  if (!app.campaign_screen)
    app.campaign_screen = std::make_shared<const CampaignScreen>(
        campaign_screen_load(app.data_dir, current_game_executable(app)));
  return *app.campaign_screen;
}

std::int32_t campaign_scroll_to_province(std::optional<std::uint64_t> province, AppState& app) {
  if (!province) return 0;
  return campaign_scroll_offset(campaign_screen_get(app), *province);
}

void campaign_new(AppState& app, const CampaignClock& clock) {
  // A campaign fights battles of its own, which a joined player's link does
  // not allow: refused before any turn is played, so none is lost.
  if (!net_own_battle_allowed(app)) {
    redraw(app);
    return;
  }
  // A host's campaign is this machine's alone: its network game, waiting
  // or connected, ends before the campaign's first step, so no battle of
  // the campaign ever runs with a link. The other player sees the
  // connection close.
  const std::optional<std::string> network_end = net_end_game(app, "a campaign was started");
  const std::uint32_t seed = campaign_seed(clock.unix_seconds());
  CampaignState state;
  switch (detect_game_folder(app.data_dir)) {
    case GameKind::Vorsanth: state = campaign_state_new_vorsanth(seed); break;
    case GameKind::Ilvret: state = campaign_state_new_ilvret(seed); break;
    default: state = campaign_state_new(seed); break;
  }
  // The opening step is taken as after a won battle.
  const CampaignStep step = campaign_after_battle(state, true);
  app.campaign = std::move(state);
  app.campaign_result.reset();
  campaign_apply_step(app, step, clock.now());
  if (!network_end) return;
  // The campaign's map covers the start screens' status line: its report
  // shows the line until the player's next press. A campaign that opens
  // with a battle has it on the battle's status line.
  if (app.campaign_view) app.campaign_view->notice = *network_end;
  report_status_line(app, *network_end);
}

void campaign_apply_step(AppState& app, const CampaignStep& step, std::chrono::steady_clock::time_point now) {
  // The art is loaded before any branch, since compose_campaign_screen draws nothing without it.
  campaign_screen_get(app);
  switch (step.kind) {
    case CampaignStepKind::Fight: {
      app.campaign_view.reset();
      // A battle that cannot start is logged to standard error and drops the campaign; the view is
      // already gone, so the start screens show again.
      if (auto started = campaign_start_battle(app, step.value); !started) {
        std::fprintf(stderr, "campaign battle: %s\n", started.error().c_str());
        app.campaign.reset();
        app.campaign_battle = false;
      }
      redraw(app);
      return;
    }
    case CampaignStepKind::Map: {
      if (!app.campaign) return;
      show_map(app);
      // From round 11 the map is not waited on: the turn is finished at once and its step applied.
      if (app.campaign->round >= 11) {
        campaign_apply_step(app, campaign_finish_turn(*app.campaign), now);
        return;
      }
      redraw(app);
      return;
    }
    case CampaignStepKind::Over: end_campaign(app, now); return;
  }
}

tl::expected<void, std::string> campaign_start_battle(AppState& app, std::uint64_t battle) {
  // A joined player's battles are the host's to choose.
  if (!net_own_battle_allowed(app)) return tl::unexpected(std::string(kNetHostChoosesTheBattle));
  const std::uint8_t game = app.campaign ? app.campaign->game : 0;
  const std::span<const char* const> files = campaign_battle_files(game);
  if (battle >= files.size()) return tl::unexpected(std::string("scenario not found"));
  const std::string file = files[battle];
  const auto path = find_file_ignore_case(app.data_dir, file);
  if (!path) return tl::unexpected(std::string("scenario not found"));
  const auto bytes = read_regular_file(*path, kBattleFileLimit);
  if (!bytes) return tl::unexpected(file_read_error_text(bytes.error(), file));
  const auto scenario = scenario_read(*bytes);
  if (!scenario) return tl::unexpected(scenario.error().text());

  const std::uint8_t hero = campaign_hero_nation(game);
  // Bit 0x0001 gives the home side to the computer and 0x0100 the visitor, each when its nation is
  // not the hero's: with hero 2, home 2 and visitor 4 give 0x0100; home 3 and visitor 4 give
  // 0x0101.
  const std::uint16_t computer_sides = static_cast<std::uint16_t>((scenario->home.nation != hero ? 0x0001 : 0) |
                                                                  (scenario->visitor.nation != hero ? 0x0100 : 0));
  // Home level in the low 16 bits, visitor above: 12 and 34 give 12 | 34 << 16.
  const std::uint32_t rout_levels =
      std::uint32_t{scenario->home.rout_level} | (std::uint32_t{scenario->visitor.rout_level} << 16);

  // The campaign waits aside while the battle is built; the third game's
  // penalty reaches the battle through its rules.
  std::optional<CampaignState> campaign = std::exchange(app.campaign, std::nullopt);
  // Only the third game passes a penalty, cleared right after so no later battle inherits it; the
  // campaign returns whether or not the start succeeds.
  app.pending_campaign_penalty = campaign && campaign->game == 2 ? campaign->penalty : 0;
  auto started = start_battle(app, file, computer_sides, rout_levels);
  app.pending_campaign_penalty = 0;
  app.campaign = std::move(campaign);
  if (!started) return tl::unexpected(started.error());
  // Set only on success, which is how campaign_battle_ended tells the campaign's battle from any
  // other.
  app.campaign_battle = true;
  return {};
}

void campaign_battle_ended(AppState& app, std::uint8_t outcome, std::chrono::steady_clock::time_point now) {
  // Only the campaign's own battle feeds it.
  const bool own = std::exchange(app.campaign_battle, false);
  // No winner (2) leaves the campaign as it is, and since its view was reset at the fight, it
  // waits without a map.
  if (outcome > 1 || !app.campaign || !own) return;
  campaign_apply_step(app, campaign_after_battle(*app.campaign, outcome == 1), now);
}

std::optional<bool> campaign_pending_result(const AppState& app) {
  if (!app.campaign_result) return std::nullopt;
  return app.campaign_result->victory;
}

bool campaign_click(AppState& app, std::chrono::steady_clock::time_point now) {
  // A pending result takes any click: it is dismissed and the start music returns.
  if (app.campaign_result) {
    app.campaign_result.reset();
    app.services->sound_set_music_state(kMusicStart);
    redraw(app);
    return true;
  }
  if (!app.campaign_view || !app.campaign_screen) return false;
  // Any click reaching the map clears the notice, button or not.
  app.campaign_view->notice.clear();
  const CampaignFrame frame = campaign_frame(app);
  const auto id = campaign_dialog_control_at(*app.campaign_screen, frame.width, frame.height, frame.cursor_x,
                                             frame.cursor_y);
  // Read only before campaign_apply_step, which can reset campaign_view.
  const CampaignView& view = *app.campaign_view;
  switch (id.value_or(0)) {
    case 2:
      app.campaign.reset();
      app.campaign_view.reset();
      app.campaign_battle = false;
      app.services->sound_set_music_state(kMusicStart);
      break;
    case 9: open_campaign_help(app); break;
    case 10:
    case 11:
      // A disabled button does nothing; an enabled one records whether the turn subjugates, then
      // finishes it.
      if ((*id == 10 ? view.battle_enabled : view.subjugate_enabled) && app.campaign) {
        app.campaign->subjugate = *id == 11;
        campaign_apply_step(app, campaign_finish_turn(*app.campaign), now);
      }
      break;
    default: break;
  }
  redraw(app);
  return true;
}

std::optional<Canvas> compose_campaign_screen(const AppState& app, std::uint64_t width, std::uint64_t height,
                                              std::chrono::steady_clock::time_point now) {
  // A pending result is drawn before any map; the map needs both a campaign and its view, so a
  // campaign waiting after a battle without a winner draws nothing.
  if (!app.campaign_screen || app.video) return std::nullopt;
  const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
  if (app.campaign_result) return campaign_result_draw(*app.campaign_screen, *app.campaign_result, w, h);
  if (app.campaign && app.campaign_view) {
    return campaign_map_draw(*app.campaign_screen, *app.campaign, *app.campaign_view, w, h, now);
  }
  return std::nullopt;
}

}  // namespace tolvaran
