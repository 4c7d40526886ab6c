// The network game between two headless application states in one process,
// over 127.0.0.1 with ports the system chooses, sharing one synthetic game
// folder; the polls are run by hand. Also the peer that breaks the rules.
#include "app/net_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "formats/file_read.h"
#include "testkit/app/net_links.h"
#include "testkit/game_folder_builder.h"
#include "game/command_range.h"
#include "play/battle_animations.h"
#include "play/unit_orders.h"
#include "app/after_command.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/battle_start.h"
#include "app/platform/net_sockets.h"
#include "app/recording_presenter_test.h"
#include "app/saved_games.h"
#include "app/settings.h"
#include "app/window_events.h"

namespace tolvaran {
namespace {

using namespace std::chrono_literals;
using testkit::wait_connect_result;
using testing::HasSubstr;
using testing_presenter::fake;
using testing_presenter::Recording;

// Polls until the condition holds or a few seconds have passed, running
// `poll` before each asking.
bool poll_until(const std::function<void()>& poll, const std::function<bool()>& done,
                std::chrono::milliseconds limit = 5000ms) {
  return testkit::poll_until(
      [&] {
        poll();
        return done();
      },
      limit);
}

std::string message_text(const AppState& app) {
  if (!app.open_dialog || app.open_dialog->resource != "MESSAGEBOX") return "";
  const auto it = app.open_dialog->texts.find(101);
  return it == app.open_dialog->texts.end() ? "" : it->second;
}

class NetGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = testkit::write_game_folder(root_.path() / "game");
    transport_ = make_tcp_transport();
  }

  std::unique_ptr<AppState> make_app(std::string user) {
    EnvLookup env = [this, user](std::string_view name) -> std::optional<std::string> {
      if (name == "USER") return user;
      if (name == "YELT_SAVES") return (user_.path() / user).string();
      return std::nullopt;
    };
    auto started = app_start(StartInputs{{data_.string()}, env, Clock::time_point{}, nullptr});
    EXPECT_TRUE(started) << started.error().message;
    auto app = std::make_unique<AppState>(std::move(*started));
    recordings_.push_back(std::make_unique<Recording>());
    EXPECT_TRUE(app_resumed(*app, fake(recordings_.back().get())));
    app->net_transport = transport_;
    // Animations are applied at once, so both battles are complete after
    // every command.
    app->preferences.movement_animation = 0;
    app->preferences.combat_animation = 0;
    return app;
  }

  // Hosts on a port the system chooses through the dialogs; gives the port.
  std::uint16_t host_through_dialogs(AppState& app) {
    open_network_dialog(app);
    network_dialog_click(app, true, 1, {});  // OK with the first row: host
    EXPECT_EQ(app.open_dialog->resource, "STARTSERVER");
    app.open_dialog->texts[103] = " 0 ";
    testing::internal::CaptureStdout();
    network_dialog_click(app, true, 1, {});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(app.net && app.net->hosting);
    if (!app.net) return 0;
    EXPECT_EQ(out, fmt::format("waiting for the other player on port {}\n", app.net->port));
    EXPECT_NE(app.net->port, 0);
    return app.net->port;
  }

  void join_through_dialogs(AppState& app, std::uint16_t port) {
    open_network_dialog(app);
    network_dialog_click(app, true, 101, 1);  // the second row: join
    network_dialog_click(app, true, 1, {});
    EXPECT_EQ(app.open_dialog->resource, "STARTCLIENT");
    app.open_dialog->texts[102] = "127.0.0.1";
    app.open_dialog->texts[103] = std::to_string(port);
    network_dialog_click(app, true, 1, {});
    EXPECT_TRUE(app.net && !app.net->hosting);
  }

  testkit::TempFolder root_, user_;
  std::filesystem::path data_;
  std::shared_ptr<NetTransport> transport_;
  std::vector<std::unique_ptr<Recording>> recordings_;
};

TEST_F(NetGameTest, TheDialogsLeadToHostingOrJoiningWithTheDefaultName) {
  auto app = make_app("Ann");
  open_network_dialog(*app);
  ASSERT_TRUE(app->open_dialog);
  EXPECT_TRUE(dialog_is<dialog_purpose::Network>(app->open_dialog->purpose));
  EXPECT_EQ(app->open_dialog->list_items, (std::vector<std::string>{"Host a game", "Join a game"}));
  EXPECT_EQ(app->open_dialog->list_selection, std::optional<std::size_t>(0));
  network_dialog_click(*app, true, 101, 7);  // no such row: the selection stays
  EXPECT_EQ(app->open_dialog->list_selection, std::optional<std::size_t>(0));
  network_dialog_click(*app, true, 101, 1);
  network_dialog_click(*app, true, 1, {});
  ASSERT_TRUE(app->open_dialog);
  EXPECT_EQ(app->open_dialog->resource, "STARTCLIENT");
  EXPECT_EQ(app->open_dialog->texts.at(101), "Ann");
  EXPECT_EQ(app->open_dialog->texts.at(102), "localhost");
  EXPECT_EQ(app->open_dialog->texts.at(103), "5000");
  EXPECT_EQ(app->open_dialog->focused_edit, std::optional<std::uint16_t>(101));
  network_dialog_click(*app, true, 103, {});
  EXPECT_EQ(app->open_dialog->focused_edit, std::optional<std::uint16_t>(103));
  network_dialog_click(*app, false, 1, {});  // outside: nothing but a redraw
  EXPECT_EQ(app->open_dialog->resource, "STARTCLIENT");
  network_dialog_click(*app, true, 2, {});  // Cancel
  EXPECT_FALSE(app->open_dialog);
  EXPECT_FALSE(app->net);

  // Cancel while hosting closes the listener: hosting again on that port works.
  const std::uint16_t port = host_through_dialogs(*app);
  open_network_dialog(*app);
  network_dialog_click(*app, true, 2, {});
  EXPECT_FALSE(app->net);
  open_network_dialog(*app);
  network_dialog_click(*app, true, 1, {});
  app->open_dialog->texts[103] = std::to_string(port);
  testing::internal::CaptureStdout();
  network_dialog_click(*app, true, 1, {});
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(app->net);
  EXPECT_EQ(app->net->port, port);
  // Hosting again while hosting replaces the link on the same port.
  open_network_dialog(*app);
  network_dialog_click(*app, true, 1, {});
  app->open_dialog->texts[103] = std::to_string(port);
  testing::internal::CaptureStdout();
  network_dialog_click(*app, true, 1, {});
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(app->net);
  EXPECT_EQ(app->net->port, port);

  // A port in use by somebody else: string 201 and no link.
  auto other = transport_->listen(0);
  ASSERT_TRUE(other);
  open_network_dialog(*app);
  network_dialog_click(*app, true, 1, {});
  app->open_dialog->texts[103] = std::to_string(other->port);
  testing::internal::CaptureStderr();
  network_dialog_click(*app, true, 1, {});
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("network: "));
  EXPECT_FALSE(app->net);
  EXPECT_EQ(message_text(*app), "Hosting failed");

  // Joining a port where nobody listens: string 216 and no link.
  const std::uint16_t closed = other->port;
  other->accept.reset();
  join_through_dialogs(*app, closed);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(poll_until([&] { net_poll(*app); }, [&] { return !app->net; }));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("network: "));
  EXPECT_EQ(message_text(*app), "Joining failed");
}

TEST_F(NetGameTest, HostingOpensTheScenarioListWithTheFirstBattleChosenWhenThereIsOne) {
  for (const bool empty : {true, false}) {
    auto app = make_app("Ann");
    app->start_screens.emplace();
    if (!empty) app->start_screens->files = {"PLAY.SCN", "ELITE.SCN"};
    app->start_screens->row = 1;
    host_through_dialogs(*app);
    ASSERT_TRUE(app->start_screens);
    EXPECT_EQ(app->start_screens->state, 1);
    EXPECT_EQ(app->start_screens->row, 0u);
    EXPECT_EQ(app->start_screens->selected, empty ? 0u : 1u) << empty;
  }
}

// A transport whose joins never reach anybody, as on a machine too slow to
// connect before the test looks; listening is the real one's.
class StalledJoins final : public NetTransport {
 public:
  explicit StalledJoins(NetTransport& real) : real_(real) {}
  tl::expected<NetListening, std::string> listen(std::uint16_t port) override { return real_.listen(port); }
  std::unique_ptr<NetPending> connect(const std::string&, std::uint16_t, std::chrono::milliseconds) override {
    return std::make_unique<Never>();
  }

 private:
  struct Never final : NetPending {
    std::optional<NetConnectResult> take_result() override { return std::nullopt; }
  };
  NetTransport& real_;
};

// The test kit's check that the other player saw a link end holds only once
// it did: not while the link lives on elsewhere (an end that forgot part of
// it), and not for a join that never reached the other player.
TEST_F(NetGameTest, TheKitSeesALinkEndOnlyWhenTheOtherPlayerDoes) {
  for (const testkit::NetLinkState state : testkit::kNetLinkStates) {
    SCOPED_TRACE(testkit::net_link_state_name(state));
    auto app = make_app("Ann");
    auto peer = testkit::make_net_link(*app, *transport_, state);
    ASSERT_TRUE(peer) << peer.error();
    std::optional<NetLink> kept = std::exchange(app->net, std::nullopt);
    EXPECT_FALSE(testkit::net_link_seen_ended(*transport_, *peer, 300ms));
    kept.reset();
    EXPECT_TRUE(testkit::net_link_seen_ended(*transport_, *peer));
  }

  auto app = make_app("Ann");
  StalledJoins stalled(*transport_);
  const auto peer = testkit::make_net_link(*app, stalled, testkit::NetLinkState::GuestJoining);
  ASSERT_FALSE(peer);
  EXPECT_EQ(peer.error(), "the join did not arrive: no connection");
}

TEST(NetPortAndName, PortTextAndDefaultName) {
  const std::pair<std::optional<std::string_view>, std::uint16_t> ports[] = {
      {" 6000 ", 6000}, {"+6000", 6000}, {"\t6000\xC2\xA0", 6000}, {"0", 0},    {"", 5000},
      {"letters", 5000}, {"65536", 5000}, {"-1", 5000},              {"6 000", 5000}, {std::nullopt, 5000},
  };
  for (const auto& [text, want] : ports) EXPECT_EQ(net_port_from_text(text), want) << text.value_or("<none>");

  struct Case {
    std::optional<std::string> user, username;
    std::string want;
  };
  const Case names[] = {
      {"ann", "bob", "ann"},
      {std::nullopt, "bob", "bob"},
      {"\xFF", "bob", "bob"},  // not valid UTF-8: missing
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : names) {
    const EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
      if (name == "USER") return c.user;
      if (name == "USERNAME") return c.username;
      return std::nullopt;
    };
    EXPECT_EQ(net_default_name(env), c.want);
  }
  EXPECT_EQ(net_default_name(nullptr), "");
}

// One step of the side to act: a human player's orders (select the first
// commanded unit, move it towards the enemy's end, then finish), with a
// "computer step" order now and then. False when nothing can be done.
bool play_one_step(AppState& app, int step) {
  PlayState& play = *app.play;
  bool changed = false;
  const std::vector<UnitIndex> commanded = game_commanded_units(play.game);
  if (step % 5 == 4) {
    play_computer_step(play);
    changed = true;  // logged all the same
  } else if (!commanded.empty() && !play.selection) {
    const Hex hex = play.game.battle.units[commanded[0]].hex();
    changed = play_hex_click(play, hex.col, hex.row, 0);
  } else if (play.selection) {
    const std::vector<Hex> reach = play_highlight_hexes(play);
    if (!reach.empty() && step % 3 != 2) {
      const Hex to = reach[static_cast<std::size_t>(step) % reach.size()];
      changed = play_hex_click(play, to.col, to.row, 0);
    } else {
      changed = play_end_activation(play, false);
    }
  } else {
    changed = play_end_activation(play, false);
  }
  if (changed) after_game_change(app);
  return changed;
}

TEST_F(NetGameTest, TwoPlayersHostJoinChatAndPlayOneBattleToTheSameEnd) {
  auto host = make_app("Hana");
  auto guest = make_app("Gus");
  auto poll_both = [&] {
    net_poll(*host);
    net_poll(*guest);
  };
  const std::uint16_t port = host_through_dialogs(*host);
  join_through_dialogs(*guest, port);
  ASSERT_TRUE(poll_until(poll_both, [&] { return host->net->connected() && guest->net && guest->net->connected(); }));
  EXPECT_EQ(message_text(*guest), "Connected");
  ASSERT_TRUE(poll_until(poll_both, [&] { return host->net->peer_name == "Gus"; }));

  // The host chooses the battle: the guest commands side 1; rout levels of
  // 0 break both sides at the first victory check.
  host->settings.options.roads = true;
  host->settings.options.pursuit = true;
  host->preferences.triarii = 0;
  guest->preferences.triarii = 1;  // the host's choice holds on both
  net_choose_battle(*host, GameOffer{"PLAY.SCN", 0, 0x0100});
  ASSERT_TRUE(host->play);
  ASSERT_TRUE(poll_until(poll_both, [&] { return guest->play.has_value(); }));
  EXPECT_EQ(guest->net->peer_name, "Hana");
  EXPECT_EQ(host->net->local_sides, (std::array<bool, 2>{true, false}));
  EXPECT_EQ(guest->net->local_sides, (std::array<bool, 2>{false, true}));
  EXPECT_TRUE(guest->play->game.battle.rule_options.roads);
  EXPECT_FALSE(guest->play->game.battle.rule_options.group_orders);
  EXPECT_EQ(guest->play->game.sides[1].rout_level, 0);
  EXPECT_FALSE(guest->play->deploying);
  EXPECT_EQ(host->play->game, guest->play->game);

  // Chat both ways; a blank line is not sent.
  open_chat_dialog(*guest);
  guest->open_dialog->texts[107] = "good luck";
  net_chat_confirm(*guest);
  EXPECT_FALSE(guest->open_dialog);
  ASSERT_TRUE(poll_until(poll_both, [&] { return host->play->log.back() == "Gus: good luck"; }));
  net_send_chat(*host, "  ");
  // A click outside the chat dialog closes it unsent; its Send button sends.
  open_chat_dialog(*host);
  host->open_dialog->texts[107] = "not sent";
  net_chat_click(*host, false, 108);
  EXPECT_FALSE(host->open_dialog);
  open_chat_dialog(*host);
  host->open_dialog->texts[107] = "you too";
  net_chat_click(*host, true, 107);
  EXPECT_EQ(host->open_dialog->focused_edit, std::optional<std::uint16_t>(107));
  net_chat_click(*host, true, 108);
  EXPECT_FALSE(host->open_dialog);
  EXPECT_EQ(host->play->log.back(), "Hana: you too");
  ASSERT_TRUE(poll_until(poll_both, [&] { return guest->play->log.back() == "Hana: you too"; }));
  EXPECT_EQ(std::count(guest->play->log.begin(), guest->play->log.end(), "Hana: not sent"), 0);

  // Exactly one machine may act at a time; play until the battle ends.
  int steps = 0;
  for (; steps < 400 && !host->play->battle_over; ++steps) {
    const bool host_turn = network_turn_allows(*host);
    const bool guest_turn = network_turn_allows(*guest);
    ASSERT_NE(host_turn, guest_turn) << "step " << steps;
    AppState& actor = host_turn ? *host : *guest;
    play_one_step(actor, steps);
    ASSERT_TRUE(poll_until(poll_both, [&] {
      return host->play->commands.size() == guest->play->commands.size();
    })) << "step " << steps;
  }
  ASSERT_TRUE(host->play->battle_over) << steps << " steps";
  EXPECT_TRUE(guest->play->battle_over);
  EXPECT_FALSE(network_turn_allows(*host));
  EXPECT_FALSE(network_turn_allows(*guest));
  EXPECT_EQ(host->play->commands, guest->play->commands);
  const auto given = [&](CommandKind kind) {
    return std::count_if(host->play->commands.begin(), host->play->commands.end(),
                         [&](const Command& c) { return c.kind == kind; });
  };
  EXPECT_GT(given(CommandKind::HexClick), 0);
  EXPECT_GT(given(CommandKind::ComputerStep), 0);
  EXPECT_EQ(host->play->game, guest->play->game);
  EXPECT_EQ(host->play->log, guest->play->log);
  EXPECT_EQ(host->play->winner, guest->play->winner);
  EXPECT_EQ(play_battle_outcome(*host->play), play_battle_outcome(*guest->play));
  EXPECT_EQ(host->net->sent, host->play->commands.size());
  EXPECT_EQ(guest->net->sent, guest->play->commands.size());

  // The guest leaves: the host is told and plays on alone.
  net_drop_link(*guest);
  ASSERT_TRUE(poll_until(poll_both, [&] { return !host->net; }));
  EXPECT_EQ(message_text(*host), "The other player left");
  EXPECT_TRUE(network_turn_allows(*host));
}

TEST_F(NetGameTest, ABattleChosenBeforeTheGuestArrivesStartsWhenItConnects) {
  auto host = make_app("Hana");
  auto guest = make_app("");
  const std::uint16_t port = host_through_dialogs(*host);
  // The guest commands no side: every battle input of the guest is refused.
  net_choose_battle(*host, GameOffer{"PLAY.SCN", 10 | (10u << 16), 0});
  EXPECT_EQ(message_text(*host), "Connected");
  EXPECT_FALSE(host->play);
  join_through_dialogs(*guest, port);
  auto poll_both = [&] {
    net_poll(*host);
    net_poll(*guest);
  };
  ASSERT_TRUE(poll_until(poll_both, [&] { return host->play && guest->play; }));
  EXPECT_EQ(host->net->local_sides, (std::array<bool, 2>{true, true}));
  EXPECT_EQ(guest->net->local_sides, (std::array<bool, 2>{false, false}));
  EXPECT_TRUE(network_turn_allows(*host));
  EXPECT_FALSE(network_turn_allows(*guest));
  EXPECT_EQ(guest->net->peer_name, "Hana");
  EXPECT_EQ(host->net->peer_name, "");

  // The guest's order keys do nothing; the host's order reaches the guest
  // and is not sent back.
  const std::size_t before = guest->play->commands.size();
  app_window_event(*guest, window_event::Key{std::string("m"), true});
  EXPECT_EQ(guest->play->commands.size(), before);
  app_window_event(*host, window_event::Key{std::string("m"), true});
  ASSERT_EQ(host->play->commands.size(), before + 1);
  ASSERT_TRUE(poll_until(poll_both, [&] { return guest->play->commands.size() == before + 1; }));
  std::this_thread::sleep_for(50ms);
  poll_both();
  EXPECT_EQ(host->play->commands.size(), before + 1);
  EXPECT_EQ(host->play->game, guest->play->game);
}

// Saves `name` in the app's saves folder: the battle `file` started with the
// computer word and a few steps played, then the app's battle is gone.
void save_a_battle(AppState& app, const std::string& file, std::uint16_t computer, const std::string& name) {
  ASSERT_TRUE(start_battle(app, file, computer, 10 | (10u << 16)));
  for (int step = 0; step < 6; ++step) play_one_step(app, step);
  testing::internal::CaptureStdout();
  save_or_load_game(app, true, name, name);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("saved "));
  app.play.reset();
}

// The side (0 or 1) of the active leader, none without one.
std::optional<std::size_t> active_side_of(const PlayState& play) {
  if (!play.active_leader) return std::nullopt;
  return play.game.battle.units[*play.active_leader].army == play.game.sides[0].army_nation ? 0 : 1;
}

TEST_F(NetGameTest, LoadingASaveDuringABattleEndsTheNetworkGameOnBothMachines) {
  auto host = make_app("Hana");
  auto guest = make_app("Gus");
  save_a_battle(*host, "PARAIT.SCN", 0x0100, "alone");
  auto poll_both = [&] {
    net_poll(*host);
    net_poll(*guest);
  };
  join_through_dialogs(*guest, host_through_dialogs(*host));
  ASSERT_TRUE(poll_until(poll_both, [&] { return host->net->connected() && guest->net && guest->net->connected(); }));
  net_choose_battle(*host, GameOffer{"PLAY.SCN", 10 | (10u << 16), 0x0100});
  ASSERT_TRUE(poll_until(poll_both, [&] { return guest->play.has_value(); }));
  // A few orders each way, up to the host's turn.
  for (int step = 0; step < 40 && (step < 4 || !network_turn_allows(*host)); ++step) {
    play_one_step(network_turn_allows(*host) ? *host : *guest, step);
    ASSERT_TRUE(poll_until(poll_both, [&] { return host->play->commands.size() == guest->play->commands.size(); }));
  }
  ASSERT_TRUE(network_turn_allows(*host));
  ASSERT_FALSE(host->play->battle_over);
  const Game guest_battle = guest->play->game;
  const CommandLog guest_log = guest->play->commands;

  // The host loads its own battle on its turn: the link goes with the old
  // battle, and nothing of the loaded one reaches the guest.
  testing::internal::CaptureStderr();
  save_or_load_game(*host, false, "alone", "");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(host->play);
  EXPECT_EQ(host->battle_source, "PARAIT.SCN");
  EXPECT_FALSE(host->net);
  EXPECT_EQ(err, "network: a saved game was loaded: the network game ends\n");
  EXPECT_EQ(host->play->status, "network: a saved game was loaded: the network game ends");
  ASSERT_TRUE(poll_until([&] { net_poll(*guest); }, [&] { return !guest->net; }));
  EXPECT_EQ(message_text(*guest), "The other player left");
  EXPECT_EQ(guest->play->game, guest_battle);
  EXPECT_EQ(guest->play->commands, guest_log);
  // Each plays on alone, both sides.
  EXPECT_TRUE(network_turn_allows(*host));
  EXPECT_TRUE(network_turn_allows(*guest));
}

// Each machine's save of a network battle names the battle and the game
// whose data folder it ran in, a folder neither machine imported, and the
// files its own start of the battle read; each loads that battle back there.
TEST_F(NetGameTest, EachPlayersSaveOfANetworkBattleLoadsThatBattle) {
  auto host = make_app("Hana");
  auto guest = make_app("Gus");
  auto poll_both = [&] {
    net_poll(*host);
    net_poll(*guest);
  };
  join_through_dialogs(*guest, host_through_dialogs(*host));
  ASSERT_TRUE(
      poll_until(poll_both, [&] { return host->net->connected() && guest->net && guest->net->connected(); }));
  net_choose_battle(*host, GameOffer{"PARAIT.SCN", 10 | (10u << 16), 0x0100});
  ASSERT_TRUE(poll_until(poll_both, [&] { return guest->play.has_value(); }));
  for (int step = 0; step < 8; ++step) {
    play_one_step(network_turn_allows(*host) ? *host : *guest, step);
    ASSERT_TRUE(
        poll_until(poll_both, [&] { return host->play->commands.size() == guest->play->commands.size(); }));
  }
  ASSERT_EQ(host->play->game, guest->play->game);
  const Game played = host->play->game;
  for (AppState* app : {host.get(), guest.get()}) {
    testing::internal::CaptureStdout();
    save_or_load_game(*app, true, "Together", "");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("saved "));
    const auto text = read_text_file(saves_dir(app->env) / "Together.sav", kSaveLimit);
    ASSERT_TRUE(text);
    const auto save = save_file_read(*text);
    ASSERT_TRUE(save) << save.error();
    EXPECT_EQ(save->scenario, "PARAIT.SCN");
    EXPECT_EQ(save->game, GameKind::Talvorian);
    ASSERT_TRUE(save->fingerprint);
    EXPECT_EQ(save->fingerprint, app->battle_fingerprint);
  }
  // Both read the one folder's files.
  EXPECT_EQ(host->battle_fingerprint, guest->battle_fingerprint);
  const std::optional<BattleFingerprint> fingerprint = host->battle_fingerprint;
  for (AppState* app : {host.get(), guest.get()}) {
    ASSERT_TRUE(start_battle(*app, "PLAY.SCN", 0, 0));
    ASSERT_NE(app->battle_fingerprint, fingerprint);
    testing::internal::CaptureStderr();
    save_or_load_game(*app, false, "Together", "");
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app->play) << printed;
    EXPECT_EQ(app->play->game, played) << printed;
    EXPECT_EQ(app->data_dir, data_);
    EXPECT_EQ(app->battle_fingerprint, fingerprint);
  }
}

TEST_F(NetGameTest, AHostStillWaitingThatLoadsASaveStopsListeningOnceTheBattleStarts) {
  auto host = make_app("Hana");
  save_a_battle(*host, "PLAY.SCN", 0, "both");  // two players at one machine
  // A save whose battle cannot start.
  ASSERT_TRUE(start_battle(*host, "PLAY.SCN", 0, 0));
  std::optional<SaveGame> broken = build_save_record(*host, "broken");
  ASSERT_TRUE(broken);
  host->play.reset();
  broken->scenario = "NOPE.SCN";
  ASSERT_TRUE(save_file_write(saves_dir(host->env), "broken", *broken));
  const std::uint16_t port = host_through_dialogs(*host);

  // A load that fails keeps the network game and its listener.
  testing::internal::CaptureStderr();
  save_or_load_game(*host, false, "broken", "");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("load "));
  ASSERT_TRUE(host->net);
  EXPECT_TRUE(host->net->accept);

  testing::internal::CaptureStderr();
  save_or_load_game(*host, false, "both", "");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("network: a saved game was loaded"));
  ASSERT_TRUE(host->play);
  EXPECT_FALSE(host->net);
  // The port is free again.
  auto again = transport_->listen(port);
  EXPECT_TRUE(again) << (again ? "" : again.error());

  // Side 1's leaders take their orders here too.
  PlayState& play = *host->play;
  for (int i = 0; i < 20 && active_side_of(play) != std::optional<std::size_t>(1); ++i) {
    play_end_activation(play, false);
    after_game_change(*host);
  }
  ASSERT_EQ(active_side_of(play), std::optional<std::size_t>(1));
  const std::size_t before = play.commands.size();
  app_window_event(*host, window_event::Key{std::string("m"), true});
  EXPECT_EQ(play.commands.size(), before + 1);
}

// A peer that breaks the rules: every case ends without a crash, with the
// battle as it was, and with the link dropped and the player told.
struct HostileCase {
  std::string name;
  bool peer_is_host;              // the test plays the host, the app joins
  std::optional<std::uint16_t> battle_guest_sides;  // a battle runs first (app hosting)
  std::string bytes;
  std::string refusal;  // the "network: " line's words; empty: only the end of the stream
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostilePeerTest : public NetGameTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePeerTest, EndsCleanlyWithTheBattleUnchanged) {
  const HostileCase& c = GetParam();
  auto app = make_app("Local");
  std::unique_ptr<NetConnection> peer;
  std::optional<NetListening> listening;
  if (c.peer_is_host) {
    auto listened = transport_->listen(0);
    ASSERT_TRUE(listened);
    listening = std::move(*listened);
    join_through_dialogs(*app, listening->port);
    auto accepted = wait_connect_result(*listening->accept);
    ASSERT_TRUE(accepted && *accepted);
    peer = std::move(**accepted);
    ASSERT_TRUE(poll_until([&] { net_poll(*app); }, [&] { return app->net->connected(); }));
  } else {
    const std::uint16_t port = host_through_dialogs(*app);
    auto joining = transport_->connect("127.0.0.1", port, 5000ms);
    auto joined = wait_connect_result(*joining);
    ASSERT_TRUE(joined && *joined);
    peer = std::move(**joined);
    ASSERT_TRUE(poll_until([&] { net_poll(*app); }, [&] { return app->net->connected(); }));
    if (c.battle_guest_sides) {
      net_choose_battle(*app, GameOffer{"PLAY.SCN", 10 | (10u << 16), *c.battle_guest_sides});
      ASSERT_TRUE(app->play);
    }
  }
  const std::optional<Game> before = app->play ? std::optional<Game>(app->play->game) : std::nullopt;

  testing::internal::CaptureStderr();
  ASSERT_TRUE(peer->write(c.bytes));
  peer.reset();  // and the peer is gone
  const bool ended = poll_until([&] { net_poll(*app); }, [&] { return !app->net; });
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  if (c.refusal.empty()) {
    EXPECT_EQ(err, "");
  } else {
    EXPECT_THAT(err, testing::StartsWith("network: "));
    EXPECT_THAT(err, HasSubstr(c.refusal));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_EQ(message_text(*app), "The other player left");
  ASSERT_EQ(app->play.has_value(), before.has_value());
  if (before) {
    EXPECT_EQ(app->play->game, *before);
    EXPECT_LE(app->play->log.size(), kPlayLogLines);
  }
  EXPECT_TRUE(network_turn_allows(*app));
}

std::string repeated(std::string_view line, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += line;
  return out;
}

const std::uint16_t kGuestNone = 0, kGuestBoth = 0x0101;

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePeerTest,
    ::testing::Values(
        // What a guest may not send.
        HostileCase{"GuestSendsOptions", false, kGuestNone, "options roads\n", "the joining player sent rule"},
        HostileCase{"GuestOffersABattle", false, kGuestNone, "options\ngame PLAY.SCN 1 1 1 1 x\n",
                    "the joining player sent rule"},
        HostileCase{"GuestSendsGame", false, kGuestNone, "game PLAY.SCN 1 1 1 1 x\n", "the joining player offered"},
        HostileCase{"OrderWithoutABattle", false, std::nullopt, "o a\n", "an order arrived without a running battle"},
        HostileCase{"OrderOutOfTurn", false, kGuestNone, "o a\n", "an order arrived out of the other player's turn"},
        HostileCase{"HexClickOutOfTurn", false, kGuestNone, "o c 2 3 l\n", "out of the other player's turn"},
        HostileCase{"UndoOutOfTurn", false, kGuestNone, "chat hi\no u\n", "out of the other player's turn"},
        HostileCase{"EliteAnswerOutOfTurn", false, kGuestNone, "o e 1\n", "out of the other player's turn"},
        HostileCase{"RefusedOrderStopsTheRest", false, kGuestNone, "o m\no a\no a\n", "out of the other"},
        // What the stream reader ends or ignores.
        HostileCase{"Garbage", false, kGuestNone, "xyzzy\n\n\r\nO a\n o a\nhello\t\n\x01\x02\n", ""},
        HostileCase{"UnreadableOrders", false, kGuestBoth, repeated("o zz 9\n", 500), ""},
        HostileCase{"BadGameLine", false, kGuestNone, "game PLAY.SCN 65536 1 1 1 x\n", ""},
        HostileCase{"InvalidUtf8EndsTheStream", false, kGuestBoth, "chat \xFF\xFE\no a\n", ""},
        HostileCase{"OverlongLineEndsTheStream", false, kGuestBoth, std::string(70000, 'o') + "\no a\n", ""},
        HostileCase{"ChatFloodKeepsTheLogShort", false, kGuestNone, repeated("chat spam spam spam\n", 20000), ""},
        HostileCase{"HelloFlood", false, kGuestNone, repeated("hello " + std::string(1000, 'n') + "\n", 2000), ""},
        HostileCase{"DisconnectInTheMiddleOfABatch", false, kGuestBoth, "chat a\nchat b\no a", ""},
        HostileCase{"NulBytes", false, kGuestNone, std::string("chat \0\0\n\0\n", 10), ""},
        HostileCase{"ChatWithoutABattle", false, std::nullopt, "chat hi\nhello G\n", ""},
        // What a host may not send.
        HostileCase{"HostSendsHello", true, std::nullopt, "hello H\n", "the host sent a hello line"},
        HostileCase{"HostOrderBeforeTheBattle", true, std::nullopt, "o a\n", "without a running battle"},
        HostileCase{"GameWithoutOptions", true, std::nullopt, "game PLAY.SCN 10 10 0 1 H\n",
                    "a battle was offered without its rule options"},
        HostileCase{"GameOutsideTheDataFolder", true, std::nullopt, "options\ngame ../DATA/PLAY.SCN 10 10 0 1 H\n",
                    "the battle ../DATA/PLAY.SCN did not start"},
        HostileCase{"GameThatDoesNotExist", true, std::nullopt, "options\ngame NOPE.SCN 10 10 0 1 H\no a\n",
                    "the battle NOPE.SCN did not start"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(NetGameTest, AGuestRefusesTheHostsOrderOnItsOwnTurnAndKeepsItsBattle) {
  auto app = make_app("Local");
  auto listened = transport_->listen(0);
  ASSERT_TRUE(listened);
  join_through_dialogs(*app, listened->port);
  auto accepted = wait_connect_result(*listened->accept);
  ASSERT_TRUE(accepted && *accepted);
  std::unique_ptr<NetConnection> peer = std::move(**accepted);
  // The guest commands both sides, so no order of the host is in turn.
  ASSERT_TRUE(peer->write("options roads\ngame PLAY.SCN 0 0 1 1 H\n"));
  ASSERT_TRUE(poll_until([&] { net_poll(*app); }, [&] { return app->play.has_value(); }));
  EXPECT_TRUE(app->play->game.battle.rule_options.roads);
  EXPECT_EQ(app->play->game.sides[0].rout_level, 0);  // a rout level of 0 is taken as written
  const Game before = app->play->game;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(peer->write("o a\n"));
  ASSERT_TRUE(poll_until([&] { net_poll(*app); }, [&] { return !app->net; }));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("network: an order arrived out of"));
  EXPECT_EQ(app->play->game, before);
  // Alone, the player goes on and the battle takes its orders.
  EXPECT_TRUE(network_turn_allows(*app));
  for (int step = 0; step < 50 && !app->play->battle_over; ++step) play_one_step(*app, step);
}

}  // namespace
}  // namespace tolvaran
