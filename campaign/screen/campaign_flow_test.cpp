#include "campaign/screen/campaign_flow.h"

#include <gtest/gtest.h>

#include "campaign/campaign_report.h"
#include "campaign/campaign_text.h"
#include "campaign/screen/campaign_app_fixture_test.h"
#include "testkit/app/net_links.h"
#include "testkit/campaign_art_builder.h"
#include "testkit/scenario_builder.h"
#include "testkit/sparse_file.h"
#include "ui/bitmap_font.h"
#include "ui/hud_windows.h"
#include "app/battle_start.h"
#include "app/battle_hud.h"
#include "app/battle_outcome.h"
#include "app/camera.h"
#include "app/click_dispatch.h"
#include "app/net_game.h"
#include "app/platform/net_sockets.h"
#include "app/result_dialogs.h"
#include "app/saved_games.h"
#include "app/start_screen_flow.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

using campaign_fixture::CampaignApp;

void click_at(AppState& app, double x, double y) {
  app.cursor = WindowPoint{x, y};
  dispatch_click(app, false);
}

// The Battle (10), Subjugate (11), Help (9) and Quit (2) buttons of the
// synthetic dialog in the 600 x 450 window.
void press_battle(AppState& app) { click_at(app, 100, 430); }

TEST(CampaignFlow, ANewCampaignOpensOnItsFirstRound) {
  CampaignApp t;
  AppState& app = *t.app;
  app.services->campaign_new(app, GameKind::Talvorian);
  ASSERT_TRUE(app.campaign && app.campaign_view && app.campaign_screen);
  // The seed comes from the clock: the same campaign again from that seed.
  CampaignState expected = campaign_state_new(campaign_seed(t.clock->seconds));
  campaign_after_battle(expected, true);
  campaign_begin_round(expected);
  EXPECT_EQ(*app.campaign, expected);
  const CampaignView& view = *app.campaign_view;
  const std::vector<std::string> lines = {"--- Round 1 --- 10 rounds left to conquer the world.",
                                          "12 infantry reinforcements gather in Area 0.",
                                          "3 cavalry reinforcements gather in Area 0.",
                                          "Press Battle to fight for Macedon."};
  EXPECT_EQ(view.report_lines, lines);
  EXPECT_TRUE(view.battle_enabled);
  EXPECT_FALSE(view.subjugate_enabled);
  EXPECT_EQ(view.drag_kind, kCampaignDragNone);
  // The map is the overlay over the start screen.
  ASSERT_TRUE(t.rec.overlay);
  EXPECT_EQ(t.rec.overlay->pixels[0], testkit::campaign_colour::kDialog);
  EXPECT_EQ(campaign_seed(-5), 1u);
  EXPECT_EQ(campaign_seed(0x1'0000'0007), 7u);
}

TEST(CampaignFlow, BattleFightsTheCampaignBattleAndItsEndFeedsTheCampaign) {
  for (const std::uint8_t outcome : {1, 0, 2}) {
    CampaignApp t;
    AppState& app = *t.app;
    app.services->campaign_new(app, GameKind::Talvorian);
    CampaignState before = *app.campaign;
    const CampaignStep fight = campaign_finish_turn(before);
    ASSERT_EQ(fight.kind, CampaignStepKind::Fight);
    press_battle(app);
    ASSERT_TRUE(app.play) << int{outcome};
    EXPECT_FALSE(app.campaign_view);
    EXPECT_TRUE(app.campaign_battle);
    ASSERT_EQ(t.services->requests.size(), 1u);
    const BattleRequest& request = t.services->requests[0];
    EXPECT_EQ(request.file, campaign_battle_files(0)[fight.value]);
    EXPECT_EQ(request.computer_sides, 0x0100);  // the hero (nation 2) is side 0
    EXPECT_EQ(request.rules.rout_levels, 12u | (34u << 16));
    EXPECT_EQ(request.rules.campaign_penalty, 0);

    ASSERT_TRUE(app.campaign);
    CampaignState expected = *app.campaign;
    t.leave_battle();
    app.services->campaign_battle_end(app, outcome);
    if (outcome == 2) {
      // No winner: the campaign waits without its map.
      EXPECT_EQ(app.campaign, expected);
      EXPECT_FALSE(app.campaign_view);
      continue;
    }
    const CampaignStep step = campaign_after_battle(expected, outcome == 1);
    if (step.kind == CampaignStepKind::Map) campaign_begin_round(expected);
    if (step.kind == CampaignStepKind::Over) {
      EXPECT_FALSE(app.campaign);
      EXPECT_TRUE(app.campaign_result);
    } else {
      ASSERT_TRUE(app.campaign);
      EXPECT_EQ(app.campaign->round, expected.round);
      EXPECT_EQ(app.campaign->rng, expected.rng);
      EXPECT_EQ(app.campaign->status, expected.status);
      EXPECT_EQ(app.campaign_view.has_value(), step.kind == CampaignStepKind::Map);
    }
  }
}

TEST(CampaignFlow, AMissingBattleFileEndsTheCampaign) {
  for (const std::uint64_t battle : {0u, 11u}) {
    CampaignApp t;
    AppState& app = *t.app;
    std::filesystem::remove(t.data / "CHAERONE.SCN");
    app.services->campaign_new(app, GameKind::Talvorian);
    ::testing::internal::CaptureStderr();
    // Battle 11 lies outside the first game's table of eleven.
    campaign_apply_step(app, CampaignStep{CampaignStepKind::Fight, battle}, t.clock->time);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "campaign battle: scenario not found\n");
    EXPECT_FALSE(app.campaign);
    EXPECT_FALSE(app.campaign_view);
    EXPECT_FALSE(app.play);
  }
}

// A campaign battle's scenario of 200 GiB (no room on disk) is refused by
// its size before anything is allocated for it, and the campaign ends with a
// message naming the file and the limit.
TEST(CampaignFlow, AHugeBattleFileEndsTheCampaignWithItsLimit) {
  CampaignApp t;
  AppState& app = *t.app;
  testkit::write_sparse_file(t.data / "CHAERONE.SCN");
  app.services->campaign_new(app, GameKind::Talvorian);
  ::testing::internal::CaptureStderr();
  campaign_apply_step(app, CampaignStep{CampaignStepKind::Fight, 0}, t.clock->time);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "campaign battle: CHAERONE.SCN is larger than 16 MiB, the most a battle file may be\n");
  EXPECT_FALSE(app.campaign);
  EXPECT_FALSE(app.play);
}

// A joined player's campaign fights no battle of its own while the link is
// up: the host chooses the battle. A new campaign is refused before its
// first turn; a campaign that meets a joined link before its battle ends as
// with a battle that cannot start. The start screens say why, and the link
// stays.
TEST(CampaignFlow, AJoinedPlayersCampaignIsRefused) {
  {
    CampaignApp t;
    AppState& app = *t.app;
    app.net.emplace();  // joined
    app.services->campaign_new(app, GameKind::Talvorian);
    EXPECT_FALSE(app.campaign);
    EXPECT_FALSE(app.campaign_view);
    EXPECT_FALSE(app.play);
    EXPECT_TRUE(app.net);
    ASSERT_TRUE(app.start_screens);
    EXPECT_EQ(app.start_screens->status, kNetHostChoosesTheBattle);
  }
  CampaignApp t;
  AppState& app = *t.app;
  app.services->campaign_new(app, GameKind::Talvorian);
  ASSERT_TRUE(app.campaign_view);
  app.net.emplace();  // joined
  ::testing::internal::CaptureStderr();
  press_battle(app);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "campaign battle: the host chooses the battle\n");
  EXPECT_TRUE(t.services->requests.empty());
  EXPECT_FALSE(app.play);
  EXPECT_FALSE(app.campaign);
  EXPECT_FALSE(app.campaign_view);
  EXPECT_TRUE(app.net);
  ASSERT_TRUE(app.start_screens);
  EXPECT_EQ(app.start_screens->status, kNetHostChoosesTheBattle);
}

// Whether the picture shows the text in the font's letters: a place where
// the ink of the text, drawn alone, is all one colour and nothing else
// within the ink's bounds has that colour.
bool shows_text(const Canvas& picture, const BitmapFont& font, std::string_view text) {
  const std::int32_t width = bitmap_font_text_width(font, text);
  auto stamp = canvas_new(static_cast<std::uint64_t>(std::max(width, 1)), 2 * kFontBaseline, 0);
  if (!stamp) return false;
  bitmap_font_draw_text_colour(font, *stamp, text, 0, 0, 1);
  std::uint64_t left = stamp->width, top = stamp->height, right = 0, bottom = 0;
  for (std::uint64_t y = 0; y < stamp->height; ++y) {
    for (std::uint64_t x = 0; x < stamp->width; ++x) {
      if (stamp->pixels[y * stamp->width + x] == 0) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  if (right <= left || right - left > picture.width || bottom - top > picture.height) return false;
  // Ink and blank offsets taken in turns, so that a plain area fails at once.
  std::vector<std::uint64_t> ink, blank;
  for (std::uint64_t y = top; y < bottom; ++y) {
    for (std::uint64_t x = left; x < right; ++x) {
      (stamp->pixels[y * stamp->width + x] != 0 ? ink : blank)
          .push_back((y - top) * picture.width + (x - left));
    }
  }
  std::vector<std::pair<std::uint64_t, bool>> checks;
  for (std::size_t i = 0; i < std::max(ink.size(), blank.size()); ++i) {
    if (i < ink.size()) checks.emplace_back(ink[i], true);
    if (i < blank.size()) checks.emplace_back(blank[i], false);
  }
  for (std::uint64_t y = 0; y + (bottom - top) <= picture.height; ++y) {
    for (std::uint64_t x = 0; x + (right - left) <= picture.width; ++x) {
      const std::uint8_t* at = &picture.pixels[y * picture.width + x];
      const std::uint8_t colour = at[ink.front()];
      const bool found = std::all_of(checks.begin(), checks.end(), [&](const auto& check) {
        return (at[check.first] == colour) == check.second;
      });
      if (found) return true;
    }
  }
  return false;
}

// The picture the window shows now, after a redraw.
std::optional<Canvas> window_picture(CampaignApp& t) {
  app_window_event(*t.app, window_event::RedrawRequested{});
  return testing_presenter::presented_picture(t.rec);
}

// A host's new campaign is its own: a network game, waiting or connected,
// ends as the campaign starts. The other player sees the connection close
// (a waiting host's port is free again), standard error and the start
// screens' status line say so, and since the campaign's map covers the
// start screens the map shows the line too, at any window size, until the
// player's next press. The campaign's battle is then played here alone,
// the computer on the enemy's side. A joining player's new campaign stays
// refused, and its link stays.
TEST(CampaignFlow, AHostsNewCampaignEndsTheNetworkGame) {
  const std::string line = "network: a campaign was started: the network game ends";
  const std::shared_ptr<NetTransport> transport = make_tcp_transport();
  for (const testkit::NetLinkState state : testkit::kNetLinkStates) {
    SCOPED_TRACE(testkit::net_link_state_name(state));
    CampaignApp t;
    AppState& app = *t.app;
    auto peer = testkit::make_net_link(app, *transport, state);
    ASSERT_TRUE(peer) << peer.error();
    app.open_dialog.reset();  // the joined player's message

    ::testing::internal::CaptureStderr();
    app.services->campaign_new(app, GameKind::Talvorian);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app.start_screens);
    if (!testkit::net_link_hosting(state)) {
      EXPECT_EQ(err, "");
      EXPECT_TRUE(app.net);
      EXPECT_FALSE(app.campaign);
      EXPECT_EQ(app.start_screens->status, kNetHostChoosesTheBattle);
      continue;
    }
    EXPECT_EQ(err, line + "\n");
    EXPECT_FALSE(app.net);
    EXPECT_EQ(app.start_screens->status, line);
    EXPECT_TRUE(testkit::net_link_seen_ended(*transport, *peer));
    ASSERT_TRUE(app.campaign && app.campaign_view && app.campaign_screen);

    // The window, resized from the small one the campaign began in to the
    // default size and to one smaller than the campaign's dialog, shows the
    // line in the report's letters.
    const BitmapFont& font = app.campaign_screen->report_font;
    for (const WindowSize size : {WindowSize{600, 450}, WindowSize{1280, 800}, WindowSize{420, 300}}) {
      app_window_event(app, window_event::Resized{size});
      const auto picture = window_picture(t);
      ASSERT_TRUE(picture);
      EXPECT_TRUE(shows_text(*picture, font, line)) << size.width << " x " << size.height;
    }
    // The player's next press (here on the report) takes it away, and the
    // report shows its last three lines again.
    app_window_event(app, window_event::Resized{WindowSize{600, 450}});
    app_window_event(app, window_event::CursorMoved{WindowPoint{300, 395}});
    app_window_event(app, window_event::Button{MouseButton::Left, true});
    app_window_event(app, window_event::Button{MouseButton::Left, false});
    ASSERT_TRUE(app.campaign_view);
    const auto after = window_picture(t);
    ASSERT_TRUE(after);
    EXPECT_FALSE(shows_text(*after, font, line));
    const std::vector<std::string>& report = app.campaign_view->report_lines;
    ASSERT_GE(report.size(), 3u);
    EXPECT_TRUE(shows_text(*after, font, report[report.size() - 3]));

    press_battle(app);
    ASSERT_TRUE(app.play);
    EXPECT_TRUE(app.campaign_battle);
    EXPECT_FALSE(app.net);
    ASSERT_EQ(t.services->requests.size(), 1u);
    EXPECT_EQ(t.services->requests[0].computer_sides, 0x0100);
    EXPECT_TRUE(network_turn_allows(app));
  }
}

TEST(CampaignFlow, TheComputerTakesTheSidesNotOfTheHerosNation) {
  struct Case {
    std::uint8_t home, visitor;
    std::uint16_t sides;
  };
  const Case cases[] = {{2, 4, 0x0100}, {4, 2, 0x0001}, {2, 2, 0x0000}, {3, 4, 0x0101}};
  for (const Case& c : cases) {
    CampaignApp t;
    AppState& app = *t.app;
    testkit::ScnBuilder scenario;
    scenario.layout = testkit::ScnLayout::Vorsanth;
    scenario.home_nation = c.home;
    scenario.visitor_nation = c.visitor;
    scenario.home_plans = {"PLAY.AI"};
    scenario.visitor_plans = {"PLAY.AI"};
    testkit::ScnUnitRecord unit;
    unit.kind = 19;
    unit.nation = c.home;
    scenario.unit(unit);
    testkit::DataFolderBuilder files;
    files.file("LYGINUS.SCN", scenario.build());
    files.write_to(t.data);
    app.campaign = campaign_state_new(1);
    // (A battle of one nation against itself is refused when it is built.)
    (void)campaign_start_battle(app, 1);
    ASSERT_FALSE(t.services->requests.empty());
    EXPECT_EQ(t.services->requests.back().computer_sides, c.sides) << int{c.home} << " " << int{c.visitor};
    EXPECT_EQ(t.services->requests.back().file, "LYGINUS.SCN");
  }
}

TEST(CampaignFlow, TheThirdGamesPenaltyWeakensTheHerosTroops) {
  CampaignApp t(GameKind::Ilvret);
  AppState& app = *t.app;
  CampaignState campaign = campaign_state_new_ilvret(5);
  campaign.penalty = 3;
  app.campaign = campaign;
  ASSERT_TRUE(campaign_start_battle(app, 0));
  EXPECT_EQ(t.services->requests.back().file, "DYRRHACH.SCN");
  EXPECT_EQ(t.services->requests.back().rules.campaign_penalty, 3);
  EXPECT_EQ(app.pending_campaign_penalty, 0);
  ASSERT_TRUE(app.play);
  std::vector<std::pair<std::uint8_t, std::uint16_t>> qualities;
  for (const Unit& unit : app.play->game.battle.units) qualities.emplace_back(unit.nation, unit.troop_quality);
  // The leaders and the enemy's units keep theirs; 5 becomes 2, 3 becomes 1.
  const std::vector<std::pair<std::uint8_t, std::uint16_t>> expected = {{9, 0}, {9, 2}, {9, 1}, {10, 0}, {10, 5}};
  EXPECT_EQ(qualities, expected);
  EXPECT_EQ(app.campaign, campaign);
}

TEST(CampaignFlow, OnlyTheCampaignsOwnBattleFeedsIt) {
  CampaignApp t;
  AppState& app = *t.app;
  app.services->campaign_new(app, GameKind::Talvorian);
  press_battle(app);
  ASSERT_TRUE(app.play && app.campaign_battle);
  const auto campaign_save = build_save_record(app, "campaign");
  ASSERT_TRUE(campaign_save);
  EXPECT_TRUE(campaign_save->campaign.has_value());
  // The campaign battle ends without a winner: the campaign is kept.
  t.leave_battle();
  app.services->campaign_battle_end(app, 2);
  const CampaignState kept = *app.campaign;
  // An unrelated battle is neither saved with the campaign nor feeds it.
  ASSERT_TRUE(start_battle(app, "test.scn", 0, 0));
  EXPECT_FALSE(app.campaign_battle);
  const auto save = build_save_record(app, "other");
  ASSERT_TRUE(save);
  EXPECT_FALSE(save->campaign.has_value());
  t.leave_battle();
  app.services->campaign_battle_end(app, 1);
  EXPECT_EQ(app.campaign, kept);
  EXPECT_FALSE(app.campaign_view);
}

TEST(CampaignFlow, LeavingACampaignBattleStaysWithItsGame) {
  // The chosen game (settings) is another imported game than the one whose
  // campaign runs, as after a campaign begun from the battle list.
  for (const bool campaign : {true, false}) {
    CampaignApp t;
    AppState& app = *t.app;
    t.services->imported = {GameKind::Talvorian, GameKind::Vorsanth};
    app.settings.game = GameKind::Vorsanth;
    app.current_game = GameKind::Talvorian;
    if (campaign) {
      app.services->campaign_new(app, GameKind::Talvorian);
      press_battle(app);
      ASSERT_TRUE(app.play);
    } else {
      ASSERT_TRUE(start_battle(app, "test.scn", 0, 0));
    }
    leave_battle(app);
    EXPECT_EQ(t.services->switches.empty(), campaign);
    EXPECT_EQ(app.data_dir, t.data);
  }
}

// The end-of-game window's Leave button, in window points.
std::optional<WindowPoint> leave_button(const AppState& app) {
  const ViewSize view = view_size_in_pixels(app);
  const EndOfBattleOutcome outcome = battle_outcome_shown(app);
  for (double y = 0; y < 450; y += 2) {
    for (double x = 0; x < 600; x += 2) {
      const ImagePoint point = image_point(app, WindowPoint{x, y});
      if (end_of_game_hit(*app.hud, outcome, view.width, view.height, point.x, point.y) == 1) return WindowPoint{x, y};
    }
  }
  return std::nullopt;
}

TEST(CampaignFlow, LeavingTheEndOfGameWindowFeedsOnlyTheCampaignsBattle) {
  for (const bool campaign_battle : {true, false}) {
    SCOPED_TRACE(campaign_battle);
    CampaignApp t;
    AppState& app = *t.app;
    app.services->campaign_new(app, GameKind::Talvorian);
    if (campaign_battle) {
      press_battle(app);
    } else {
      // A campaign kept without its map (after a battle with no winner),
      // and then another battle.
      app.campaign_view.reset();
      ASSERT_TRUE(start_battle(app, "test.scn", 0, 0));
    }
    ASSERT_TRUE(app.play && app.hud && app.campaign);
    CampaignState expected = *app.campaign;
    // The hero's side (side 0) has won; the window shows the outcome.
    app.play->battle_over = true;
    app.play->winner = 0;
    app.end_of_game_window = true;
    const auto leave = leave_button(app);
    ASSERT_TRUE(leave);
    click_at(app, leave->x, leave->y);
    EXPECT_FALSE(app.end_of_game_window);
    if (!campaign_battle) {
      // Another battle leaves the campaign as it was, without its map.
      EXPECT_FALSE(app.play);
      EXPECT_EQ(app.campaign, expected);
      EXPECT_FALSE(app.campaign_view);
      continue;
    }
    // The win steps the campaign: here on to its next battle.
    const CampaignStep step = campaign_after_battle(expected, true);
    ASSERT_EQ(step.kind, CampaignStepKind::Fight);
    ASSERT_TRUE(app.campaign);
    EXPECT_EQ(*app.campaign, expected);
    ASSERT_EQ(t.services->requests.size(), 2u);
    EXPECT_EQ(t.services->requests[1].file, campaign_battle_files(0)[step.value]);
    EXPECT_TRUE(app.play);
    EXPECT_TRUE(app.campaign_battle);
    EXPECT_FALSE(app.campaign_view);
  }
}

TEST(CampaignFlow, TheOutcomeIsTheHerosSide) {
  CampaignApp t(GameKind::Vorsanth);
  AppState& app = *t.app;
  EXPECT_EQ(campaign_battle_outcome(app), 2);  // no battle
  app.campaign = campaign_state_new_vorsanth(3);
  ASSERT_TRUE(campaign_start_battle(app, 0));
  ASSERT_TRUE(app.play);
  EXPECT_EQ(campaign_battle_outcome(app), 2);
  app.play->winner = 0;  // side 0 has the hero's nation 7
  EXPECT_EQ(campaign_battle_outcome(app), 1);
  app.play->winner = 1;
  EXPECT_EQ(campaign_battle_outcome(app), 0);
}

TEST(CampaignFlow, TheEndShowsTheResultWithItsFilmOrMusic) {
  struct Case {
    bool victory, film_file, film_plays;
    std::vector<std::uint8_t> music;
    int voices;
  };
  const Case cases[] = {
      {true, true, true, {2}, 1},    // the film silences the music and plays its sound
      {true, true, false, {1}, 0},   // a film that cannot start: the victory music
      {true, false, false, {1}, 0},  // no film file
      {false, true, true, {0}, 0},   // a defeat has no film
  };
  for (const Case& c : cases) {
    CampaignApp t;
    AppState& app = *t.app;
    if (c.film_file) {
      testkit::DataFolderBuilder files;
      files.file("320talv.avi", {1, 2, 3});
      files.write_to(t.data);
    }
    t.services->videos = c.film_plays;
    app.services->campaign_new(app, GameKind::Talvorian);
    app.campaign->status[6] = c.victory ? 2 : 1;
    const CampaignResult expected = campaign_final_result(*app.campaign);
    t.services->music.clear();
    campaign_apply_step(app, CampaignStep{CampaignStepKind::Over, 0}, t.clock->time);
    EXPECT_FALSE(app.campaign);
    EXPECT_FALSE(app.campaign_view);
    ASSERT_TRUE(app.campaign_result);
    EXPECT_EQ(*app.campaign_result, expected);
    EXPECT_EQ(t.services->music, c.music);
    EXPECT_EQ(t.services->voices, c.voices);
    EXPECT_EQ(app.video.has_value(), c.film_plays && c.victory);
    EXPECT_EQ(app.open_dialog.has_value(), c.film_plays && c.victory);
    if (app.open_dialog) {
      EXPECT_EQ(app.open_dialog->resource, "VIDEODLG");
    }
    if (app.video) {
      // While the film plays the result is not drawn; afterwards it is. Its
      // dialog's OK ends it with the pending result's music, once.
      EXPECT_FALSE(compose_campaign_screen(app, 600, 450, t.clock->time));
      t.services->music.clear();
      battle_end_music(app);
      EXPECT_FALSE(app.video);
      EXPECT_FALSE(app.open_dialog);
      EXPECT_EQ(t.services->music, std::vector<std::uint8_t>{1});
      battle_end_music(app);
      EXPECT_EQ(t.services->music, std::vector<std::uint8_t>{1});
    }
    ASSERT_TRUE(compose_campaign_screen(app, 600, 450, t.clock->time));
    // A click anywhere dismisses the result and nothing else.
    t.services->music.clear();
    click_at(app, 100, 430);
    EXPECT_FALSE(app.campaign_result);
    EXPECT_FALSE(app.play);
    EXPECT_EQ(t.services->music, std::vector<std::uint8_t>{3});
  }
}

TEST(CampaignFlow, QuitSubjugateAndTheLastRound) {
  {
    CampaignApp t;
    AppState& app = *t.app;
    app.services->campaign_new(app, GameKind::Talvorian);
    t.services->music.clear();
    click_at(app, 175 + 50, 430);  // Subjugate is disabled in the first round
    EXPECT_TRUE(app.campaign_view);
    EXPECT_FALSE(app.play);
    click_at(app, 420 + 50, 430);  // Quit
    EXPECT_FALSE(app.campaign || app.campaign_view || app.campaign_result);
    EXPECT_EQ(t.services->music, std::vector<std::uint8_t>{3});
  }
  {
    CampaignApp t(GameKind::Vorsanth);
    AppState& app = *t.app;
    app.services->campaign_new(app, GameKind::Vorsanth);
    ASSERT_TRUE(app.campaign_view);
    EXPECT_FALSE(app.campaign_view->battle_enabled);
    EXPECT_TRUE(app.campaign_view->subjugate_enabled);
    CampaignState expected = *app.campaign;
    expected.subjugate = true;
    const CampaignStep step = campaign_finish_turn(expected);
    click_at(app, 175 + 50, 430);
    ASSERT_TRUE(app.campaign);
    EXPECT_TRUE(app.campaign->subjugate || step.kind != CampaignStepKind::Fight);
    if (step.kind == CampaignStepKind::Fight) {
      EXPECT_TRUE(app.play);
      EXPECT_EQ(t.services->requests.back().file, campaign_battle_files(1)[step.value]);
    }
  }
  {
    // Reaching round 11 shows no instruction line and ends the campaign.
    CampaignApp t;
    AppState& app = *t.app;
    app.services->campaign_new(app, GameKind::Talvorian);
    app.campaign->round = 11;
    campaign_apply_step(app, CampaignStep{CampaignStepKind::Map, 0}, t.clock->time);
    EXPECT_FALSE(app.campaign);
    EXPECT_TRUE(app.campaign_result);
  }
}

}  // namespace
}  // namespace tolvaran
