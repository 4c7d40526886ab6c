#pragma once

// The network game: hosting and joining through the game's three network
// dialogs, the host's battle offer, the poll that takes a new connection
// and applies what the peer sends, the turn check every battle input asks,
// the sending of new orders and chat.
//
// Both machines play the same battle from the same scenario, rules and
// seed; each command either player gives is applied on both in the same
// order. A peer that breaks the protocol's rules (a message its role may not
// send, an order out of its turn or without a running battle) loses the link
// with one "network: ..." line, and nothing of that message is applied.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace tolvaran {

// The port typed in a dialog: trimmed, decimal digits with an optional "+";
// anything else (or nothing) gives 5000. "0" lets the system choose.
inline constexpr std::uint16_t kDefaultNetPort = 5000;
std::uint16_t net_port_from_text(std::optional<std::string_view> text);

// The player's name the dialogs suggest: USER, else USERNAME, else empty (a
// variable that is unset or not valid UTF-8 counts as missing).
std::string net_default_name(const EnvLookup& env);

// How long joining waits for the host to answer.
inline constexpr std::chrono::milliseconds kNetConnectTimeout{10000};

// The network dialogs' stage, from their template: 0 "ENUMDIALOG" (host or
// join), 1 "STARTSERVER" (host), 2 "STARTCLIENT" (join).
std::optional<std::uint8_t> network_dialog_stage(const OpenDialog& dialog);

// Opens the choice between hosting and joining (the first row selected).
void open_network_dialog(AppState& app);

// A click in an open network dialog: inside the dialog or not, the control
// under the pointer (0 for none) and, on the list box, the row under the
// pointer. The caller finds these with the dialogs' hit tests.
void network_dialog_click(AppState& app, bool inside, std::uint16_t control, std::optional<std::size_t> list_row);

// OK in a network dialog (also its Enter key): the next dialog, hosting, or
// joining.
void net_host_or_join(AppState& app, std::uint8_t stage, const OpenDialog& dialog);

// Whether this machine may start a battle of its own: the start screens'
// choice, a campaign's battle, the editor's test battle. A joined player may
// not while the link is up, since the host chooses the battle; then the start
// screens, when they are open, say kNetHostChoosesTheBattle on their status
// line (the caller composes the screen).
inline constexpr std::string_view kNetHostChoosesTheBattle = "the host chooses the battle";
bool net_own_battle_allowed(AppState& app);

// Stores the host's chosen battle (the start screen's start action with a
// link): shows string 109 while no peer is connected yet, else offers it.
// A joined player's choice starts nothing (net_own_battle_allowed).
void net_choose_battle(AppState& app, const GameOffer& offer);

// Sends the offer and starts the battle, once the link has a peer and an offer.
void net_host_offer_game(AppState& app);

// The 100 ms step while a link exists: the accepted or joined connection,
// then every message waiting, in arrival order.
void net_poll(AppState& app);

// Whether the local player may act now: true without a link or a battle,
// else when the active leader's side is commanded here. Also decides which
// machine asks the elite-initiative choice (the other waits for its order).
bool network_turn_allows(const AppState& app);

// Sends every command of the battle's log not yet sent (the after-command
// pass). Nothing while the link has no peer or no battle runs.
void net_send_new_orders(AppState& app);

// The chat dialog's confirmation with the text typed: sends it when
// connected and shows it in the battle's message log.
void net_send_chat(AppState& app, std::string_view text);

// The chat dialog (menu command 241): "NETCHAT", the edit control 107 in
// focus, replacing any open dialog. Its Enter (or button 108) confirms:
// net_chat_confirm takes the typed text, closes the dialog and sends it.
void open_chat_dialog(AppState& app);
void net_chat_confirm(AppState& app);
// A click in the open chat dialog: outside it closes the dialog, its Send
// button (108) confirms, Help (9) opens the help contents.
void net_chat_click(AppState& app, bool inside, std::uint16_t control);

// Drops the link: the connection is shut down and closed, the listener or
// connection attempt given up.
void net_drop_link(AppState& app);

// Ends the network game, when there is one (hosting, joining or connected),
// because the local player turned to something of this machine's alone: the
// link is dropped, so the other player sees the connection close. Gives the
// line that tells the player, "network: {why}: the network game ends", for
// the caller to write on standard error and show on its status line; none
// when there was no network game.
std::optional<std::string> net_end_game(AppState& app, std::string_view why);

}  // namespace tolvaran
