/*
 * Runs the two-player network game. Dialogs collect the host or join details, and net_host_or_join
 * opens a listener or an outgoing connection into app.net. net_poll, called repeatedly, completes
 * the connection and applies the peer's messages. The host sends its rule options and then the
 * game offer, and both machines start the same battle without deployment. After that, each command
 * logged past link.sent is mirrored to the peer as a peer::Order. A protocol breach or disconnect
 * resets app.net, so handle_message and net_poll check app.net again after calls that can drop it.
 */
#include "app/net_game.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "formats/exe_resources.h"
#include "formats/text.h"
#include "app/after_command.h"
#include "app/battle_start.h"
#include "app/game_files.h"
#include "app/help.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

// Game strings shown in the message box.
constexpr std::uint16_t kStringHostFailed = 201;
constexpr std::uint16_t kStringJoinFailed = 216;
constexpr std::uint16_t kStringJoined = 109;
constexpr std::uint16_t kStringDisconnected = 219;

// Sets len to the character's byte length. An undecodable byte counts as one non-blank byte, so
// the scan always advances.
bool is_white_space_at(std::string_view text, std::size_t at, std::size_t& len) {
  const std::optional<Utf8Char> c = decode_utf8(text, at);
  len = c ? c->len : 1;
  return c && is_unicode_white_space(c->cp);
}

// The text without Unicode white space at either end.
std::string trim_white_space(std::string_view text) {
  // begin is the offset of the first non-blank character and end the byte just past the last one;
  // blanks between them are kept. Example: "  ab c " gives begin 2, end 6, and the result "ab c".
  std::size_t begin = 0, end = 0, at = 0, len = 0;
  bool leading = true;
  while (at < text.size()) {
    const bool blank = is_white_space_at(text, at, len);
    if (!blank) {
      if (leading) begin = at;
      leading = false;
      end = at + len;
    }
    at += len;
  }
  // Empty or all-blank text never clears leading and yields an empty string.
  return leading ? std::string() : std::string(text.substr(begin, end - begin));
}

// A control with no entry in texts yields nullopt, as distinct from an empty text.
std::optional<std::string_view> control_text(const OpenDialog& dialog, std::uint16_t id) {
  const auto it = dialog.texts.find(id);
  if (it == dialog.texts.end()) return std::nullopt;
  return it->second;
}

std::string trimmed_control(const OpenDialog& dialog, std::uint16_t id) {
  const auto text = control_text(dialog, id);
  return text ? trim_white_space(*text) : std::string();
}

void redraw(AppState& app) {
  compose_screen(app);
  app_request_redraw(app);
}

// Without a connected peer the message is dropped silently.
void send(NetLink& link, const PeerMessage& message) {
  // A failed write is noticed by the reader, which ends with Disconnected.
  if (link.peer) (void)link.peer->write(peer_message_line(message));
}

// The peer broke the protocol: nothing of the message is applied and the
// link is dropped.
void refuse_peer(AppState& app, std::string_view why) {
  // The reason goes only to standard error; the player sees the generic disconnected string.
  fmt::print(stderr, "network: {}\n", why);
  net_drop_link(app);
  show_message_ids(app, {kStringDisconnected});
}

// The side (0 or 1) of the battle's active leader.
std::optional<std::size_t> active_side(const PlayState& play) {
  // An active leader index past the unit list counts as no side.
  if (!play.active_leader || *play.active_leader >= play.game.battle.units.size()) return std::nullopt;
  // Side 0 is the side whose army matches sides[0].army_nation; any other army is side 1.
  return play.game.battle.units[*play.active_leader].army == play.game.sides[0].army_nation ? 0 : 1;
}

// An order of the peer may be applied only in a battle of this link and
// only while the peer's side is to act.
bool peer_turn(const AppState& app) {
  if (!app.play || !app.net || !app.net->battle_started) return false;
  const std::optional<std::size_t> side = active_side(*app.play);
  // local_sides marks the sides played on this machine, so the peer may act only when the active
  // side is not local. network_turn_allows uses the same lookup the other way round.
  return side && !app.net->local_sides[*side];
}

// A network battle: both machines start it the same way, without
// deployment and without computer sides.
tl::expected<void, std::string> start_network_battle(AppState& app, const std::string& scenario,
                                                     std::uint32_t rout_levels) {
  // Cleared before start_battle so that neither machine starts with deployment pending.
  app.pending_deployment = false;
  return start_battle(app, scenario, 0, rout_levels);
}

void connection_made(AppState& app, NetConnectResult result) {
  NetLink& link = *app.net;
  if (!result) {
    fmt::print(stderr, "network: {}\n", result.error());
    // A failed connect or accept is printed first.
    if (link.hosting) return;  // hosting with nothing to accept, until dropped
    // A joining player's failure drops the link and shows the join-failed string.
    net_drop_link(app);
    show_message_ids(app, {kStringJoinFailed});
    return;
  }
  link.peer = std::move(*result);
  if (link.hosting) {
    // The host sends its offer now if one is already chosen. Otherwise net_host_offer_game
    // returns, and net_choose_battle sends the offer later.
    net_host_offer_game(app);
  } else {
    // The joining player introduces itself. A host accepts only Hello, Order and Chat from it.
    send(link, peer::Hello{link.own_name});
    show_message_ids(app, {kStringJoined});
  }
}

// Handles one message; false when the link is gone. Sets `shown` when the
// screen is to be composed again.
bool handle_message(AppState& app, PeerMessage& message, bool& shown) {
  NetLink& link = *app.net;
  // Each message kind may come from one role only: Hello from the joining player, Options and Game
  // from the host. The wrong role drops the link before anything is applied.
  if (auto* hello = std::get_if<peer::Hello>(&message)) {
    if (!link.hosting) {
      refuse_peer(app, "the host sent a hello line");
      return false;
    }
    link.peer_name = std::move(hello->name);
  } else if (auto* options = std::get_if<peer::Options>(&message)) {
    if (link.hosting) {
      refuse_peer(app, "the joining player sent rule options");
      return false;
    }
    // The options are kept until the next Game, which consumes them.
    link.last_options = *options;
  } else if (auto* game = std::get_if<peer::Game>(&message)) {
    if (link.hosting) {
      refuse_peer(app, "the joining player offered a battle");
      return false;
    }
    if (!link.last_options) {
      // Without the host's rules the two battles would differ.
      refuse_peer(app, "a battle was offered without its rule options");
      return false;
    }
    // The host's rules and flags are set as pending for the start, so both battles use them.
    app.pending_peer_options = link.last_options->rules;
    app.pending_peer_flags = BattleFlags{link.last_options->triarii, link.last_options->extra_victory};
    link.last_options.reset();
    link.peer_name = game->host_name;
    link.local_sides = game->guest_sides;
    // Reset before the start, so a failed start leaves the link with no battle marked as started.
    link.battle_started = false;
    link.sent = 0;
    app.open_dialog.reset();
    // The two 16-bit rout levels are packed low then high, the reverse of the host's split.
    // Example: {3, 5} gives 0x00050003.
    const std::uint32_t levels = game->rout_levels[0] | (std::uint32_t{game->rout_levels[1]} << 16);
    if (auto started = start_network_battle(app, game->scenario, levels); !started) {
      refuse_peer(app, fmt::format("the battle {} did not start: {}", game->scenario, started.error()));
      return false;
    }
    link.battle_started = true;
    // Commands logged by the start itself count as sent, so only later orders are mirrored.
    link.sent = app.play ? app.play->commands.size() : 0;
  } else if (auto* order = std::get_if<peer::Order>(&message)) {
    if (!app.play || !link.battle_started) {
      refuse_peer(app, "an order arrived without a running battle");
      return false;
    }
    // An order for a side this machine plays is refused, since each machine sends only its own
    // side's orders.
    if (!peer_turn(app)) {
      refuse_peer(app, fmt::format("an order arrived out of the other player's turn: {}",
                                   command_to_text(order->command)));
      return false;
    }
    // Orders logged here but not yet sent go first, so both logs agree.
    net_send_new_orders(app);
    play_apply_command(*app.play, order->command);
    // Moving sent past the applied order keeps it from being sent back to the peer.
    link.sent = app.play->commands.size();
    after_game_change(app);
    // after_game_change can end the network game, so the link is checked again.
    if (!app.net) return false;
  } else if (auto* chat = std::get_if<peer::Chat>(&message)) {
    // Chat without a battle is dropped, since there is no log to show it in.
    if (app.play) {
      play_log_line(*app.play, fmt::format("{}: {}", link.peer_name, chat->text));
      shown = true;
    }
  } else {
    // Any other message ends the link like a disconnection.
    net_drop_link(app);
    show_message_ids(app, {kStringDisconnected});
    return false;
  }
  return true;
}

}  // namespace

// Missing text, or text that parse_peer_u16 rejects, falls back to kDefaultNetPort. Surrounding
// white space is ignored, so " 4000 " gives 4000.
std::uint16_t net_port_from_text(std::optional<std::string_view> text) {
  if (!text) return kDefaultNetPort;
  return parse_peer_u16(trim_white_space(*text)).value_or(kDefaultNetPort);
}

// USER is tried before USERNAME. A value that is not valid UTF-8 is skipped, and with neither the
// name is empty.
std::string net_default_name(const EnvLookup& env) {
  if (!env) return {};
  for (const char* name : {"USER", "USERNAME"}) {
    if (std::optional<std::string> value = env(name); value && is_valid_utf8(*value)) return *value;
  }
  return {};
}

// Stage 0 is the choice between hosting and joining; net_host_or_join listens at stage 1 and
// connects at stage 2.
std::optional<std::uint8_t> network_dialog_stage(const OpenDialog& dialog) {
  if (dialog.resource == "ENUMDIALOG") return 0;
  if (dialog.resource == "STARTSERVER") return 1;
  if (dialog.resource == "STARTCLIENT") return 2;
  return std::nullopt;
}

void open_network_dialog(AppState& app) {
  const ExeResources* resources = current_game_executable(app).resources.get();
  OpenDialog dialog;
  dialog.resource = "ENUMDIALOG";
  dialog.purpose = dialog_purpose::Network{};
  // The two list rows take strings 204 and 205 from the executable, or empty text without
  // resources. Selecting row 1 means joining in net_host_or_join.
  for (std::uint16_t id : {std::uint16_t{204}, std::uint16_t{205}}) {
    std::optional<std::string> text;
    if (resources) text = pe_string(*resources, id);
    dialog.list_items.push_back(text.value_or(""));
  }
  dialog.list_selection = 0;
  app.open_dialog = std::move(dialog);
  redraw(app);
}

void network_dialog_click(AppState& app, bool inside, std::uint16_t control, std::optional<std::size_t> list_row) {
  if (!app.open_dialog || !dialog_is<dialog_purpose::Network>(app.open_dialog->purpose)) return;
  // A dialog with any other resource is treated as stage 0.
  const std::uint8_t stage = network_dialog_stage(*app.open_dialog).value_or(0);
  if (inside) {
    switch (control) {
      case 1: {
        // A copy is passed because net_host_or_join replaces or resets app.open_dialog while it
        // still reads the dialog.
        const OpenDialog dialog = *app.open_dialog;
        net_host_or_join(app, stage, dialog);
        break;
      }
      case 2:
        app.open_dialog.reset();
        // Cancel also drops any link already made.
        net_drop_link(app);
        break;
      case 101:
        if (stage == 0) {
          // A list row is taken only when it exists. In the later stages, control 101 is the name
          // edit.
          if (list_row && *list_row < app.open_dialog->list_items.size()) app.open_dialog->list_selection = list_row;
        } else {
          app.open_dialog->focused_edit = control;
        }
        break;
      case 102:
      case 103: app.open_dialog->focused_edit = control; break;
      case 9: open_help_contents(app); break;
      default: break;
    }
  }
  redraw(app);
}

void net_host_or_join(AppState& app, std::uint8_t stage, const OpenDialog& dialog) {
  const std::string name = net_default_name(app.env);
  if (stage == 0) {
    OpenDialog next;
    next.purpose = dialog_purpose::Network{};
    // Both later stages prefill the name from the environment and the default port; joining also
    // prefills the host address.
    next.texts[101] = name;
    next.texts[103] = std::to_string(kDefaultNetPort);
    next.focused_edit = 101;
    if (dialog.list_selection == std::optional<std::size_t>(1)) {
      next.resource = "STARTCLIENT";
      next.texts[102] = "localhost";
    } else {
      next.resource = "STARTSERVER";
    }
    app.open_dialog = std::move(next);
    redraw(app);
    return;
  }
  if (stage != 1 && stage != 2) return;
  const std::uint16_t port = net_port_from_text(control_text(dialog, 103));
  const std::string own_name = trimmed_control(dialog, 101);
  // A previous link goes first, so that its listener frees the port.
  net_drop_link(app);
  // Without a transport, the failure is reported with the string for the chosen role.
  if (!app.net_transport) {
    fmt::print(stderr, "network: this program has no network\n");
    show_message_ids(app, {stage == 1 ? kStringHostFailed : kStringJoinFailed});
    return;
  }
  NetLink link;
  link.own_name = own_name;
  if (stage == 1) {
    auto listening = app.net_transport->listen(port);
    if (!listening) {
      fmt::print(stderr, "network: {}\n", listening.error());
      show_message_ids(app, {kStringHostFailed});
      return;
    }
    // The port the listener reports is printed and stored, rather than the requested one.
    fmt::print("waiting for the other player on port {}\n", listening->port);
    std::fflush(stdout);
    link.hosting = true;
    link.accept = std::move(listening->accept);
    link.port = listening->port;
    // The host plays side 0 until its offer sets local_sides from the guest sides.
    link.local_sides = {true, false};
  } else {
    // The connection is only started here; net_poll completes it through take_result.
    link.connecting = app.net_transport->connect(trimmed_control(dialog, 102), port, kNetConnectTimeout);
    link.local_sides = {false, true};
  }
  const bool hosting = link.hosting;
  app.net = std::move(link);
  app.open_dialog.reset();
  // The host chooses the battle: the start screens go to their scenario
  // list, its first battle selected when there is one.
  if (hosting && app.start_screens) {
    StartScreens& s = *app.start_screens;
    s.state = 1;
    s.row = 0;
    // selected is 1 for the first battle, or 0 when the list is empty.
    s.selected = s.files.empty() ? 0 : 1;
    app.services->show_start_screen(app);
  }
  redraw(app);
}

bool net_own_battle_allowed(AppState& app) {
  // Only a joining player in a link is refused, and its start screen status says the host chooses.
  if (!app.net || app.net->hosting) return true;
  if (app.start_screens) {
    app.start_screens->status = std::string(kNetHostChoosesTheBattle);
    app.services->show_start_screen(app);
  }
  return false;
}

void net_choose_battle(AppState& app, const GameOffer& offer) {
  if (!app.net) return;
  if (!net_own_battle_allowed(app)) {
    redraw(app);
    return;
  }
  app.net->offer = offer;
  // With no connected peer yet, the offer is stored and connection_made sends it once the joining
  // player arrives.
  if (!app.net->connected()) {
    show_message_ids(app, {kStringJoined});
    return;
  }
  net_host_offer_game(app);
}

void net_host_offer_game(AppState& app) {
  if (!app.net || !app.net->hosting || !app.net->offer || !app.net->connected()) return;
  NetLink& link = *app.net;
  const GameOffer offer = *link.offer;
  const BattleFlags flags = battle_start_flags(app);
  send(link, peer::Options{app.settings.options, flags.triarii, flags.extra_victory});
  peer::Game game;
  game.scenario = offer.scenario;
  // The 32-bit rout levels go as low and high halves, and guest_sides holds one side per byte.
  game.rout_levels = {static_cast<std::uint16_t>(offer.rout_levels & 0xFFFF),
                      static_cast<std::uint16_t>(offer.rout_levels >> 16)};
  game.guest_sides = {(offer.guest_sides & 0xFF) != 0, (offer.guest_sides >> 8) != 0};
  game.host_name = link.own_name;
  send(link, game);
  // This machine plays the sides the guest does not.
  link.local_sides = {!game.guest_sides[0], !game.guest_sides[1]};
  link.sent = 0;
  link.battle_started = false;
  app.open_dialog.reset();
  auto started = start_network_battle(app, offer.scenario, offer.rout_levels);
  // On a failed start only the error is printed. battle_started stays false, so any later order
  // from the peer is refused.
  if (!started) {
    fmt::print(stderr, "network: {}\n", started.error());
    return;
  }
  link.battle_started = true;
  link.sent = app.play ? app.play->commands.size() : 0;
}

void net_poll(AppState& app) {
  if (!app.net) return;
  // Connecting and accepting never run together. Each result is taken once, and its pending handle
  // is dropped before connection_made runs.
  if (app.net->connecting) {
    if (std::optional<NetConnectResult> result = app.net->connecting->take_result()) {
      app.net->connecting.reset();
      connection_made(app, std::move(*result));
    }
  } else if (app.net->accept) {
    if (std::optional<NetConnectResult> result = app.net->accept->take_result()) {
      app.net->accept.reset();  // the one connection is taken; the port closes
      connection_made(app, std::move(*result));
    }
  }
  // connection_made can drop the link, hence the check.
  if (!app.net || !app.net->peer) return;
  std::vector<PeerMessage> messages = app.net->peer->take_messages();
  bool shown = false;
  for (PeerMessage& message : messages) {
    // Messages after one that ends the link are discarded, and this loop does not recompose the
    // screen then.
    if (!handle_message(app, message, shown)) return;
  }
  if (shown) redraw(app);
}

bool network_turn_allows(const AppState& app) {
  // Without a link or a battle, local play is unrestricted.
  if (!app.net || !app.play) return true;
  const std::optional<std::size_t> side = active_side(*app.play);
  // No active leader means no side, so nothing is allowed.
  return side && app.net->local_sides[*side];
}

void net_send_new_orders(AppState& app) {
  if (!app.net || !app.net->peer || !app.net->battle_started || !app.play) return;
  NetLink& link = *app.net;
  const CommandLog& log = app.play->commands;
  // Entries from index sent onward go in log order. Example: sent 5 with 8 logged sends entries 5,
  // 6 and 7 and sets sent to 8.
  for (std::uint64_t i = link.sent; i < log.size(); ++i) send(link, peer::Order{log[i]});
  link.sent = log.size();
}

void net_send_chat(AppState& app, std::string_view text) {
  // Blank text is not sent; other text is sent untrimmed.
  if (trim_white_space(text).empty() || !app.net) return;
  send(*app.net, peer::Chat{std::string(text)});
  if (app.play) {
    play_log_line(*app.play, fmt::format("{}: {}", app.net->own_name, text));
    redraw(app);
  }
}

void open_chat_dialog(AppState& app) {
  OpenDialog dialog;
  dialog.resource = "NETCHAT";
  dialog.purpose = dialog_purpose::NetChat{};
  dialog.focused_edit = 107;
  app.open_dialog = std::move(dialog);
  redraw(app);
}

void net_chat_confirm(AppState& app) {
  if (!app.open_dialog || !dialog_is<dialog_purpose::NetChat>(app.open_dialog->purpose)) return;
  // The text is read before the dialog is reset, since it is held in the dialog.
  const std::string text(control_text(*app.open_dialog, 107).value_or(""));
  app.open_dialog.reset();
  net_send_chat(app, text);
  redraw(app);
}

void net_chat_click(AppState& app, bool inside, std::uint16_t control) {
  if (!app.open_dialog || !dialog_is<dialog_purpose::NetChat>(app.open_dialog->purpose)) return;
  // A click outside dismisses the chat without sending.
  if (!inside) {
    app.open_dialog.reset();
  } else if (control == 9) {
    open_help_contents(app);
  } else if (control == 108) {
    net_chat_confirm(app);
  } else if (control == 107) {
    app.open_dialog->focused_edit = control;
  }
  redraw(app);
}

// Resetting app.net destroys the NetLink together with all its members.
void net_drop_link(AppState& app) { app.net.reset(); }

// Returns nullopt when no network game runs; otherwise it returns the message for the caller to
// report.
std::optional<std::string> net_end_game(AppState& app, std::string_view why) {
  if (!app.net) return std::nullopt;
  net_drop_link(app);
  return fmt::format("network: {}: the network game ends", why);
}

}  // namespace tolvaran
