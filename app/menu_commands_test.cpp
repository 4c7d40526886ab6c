// The game menu in the running application: the synthetic executable's
// CHILDMENU drawn into the overlay, opened and chosen with clicks, and what
// each command id does to the application.
#include <gtest/gtest.h>

#include <functional>

#include "testkit/data_folder_builder.h"
#include "testkit/game_folder_builder.h"
#include "ui/dialog.h"
#include "app/app_resumed.h"
#include "app/app_start.h"
#include "app/menu_commands.h"
#include "app/running_app_test.h"
#include "app/screen.h"
#include "app/window_events.h"
#include "play/unit_orders.h"

namespace tolvaran {
namespace {

class MenuCommandsTest : public testing_app::RunningAppTest {
 protected:
  // The synthetic play scenario, or no battle at all.
  std::optional<AppState> running(bool battle = true) {
    std::vector<std::string> after_folder;
    if (battle) after_folder.push_back("PLAY.SCN");
    return start_app(std::move(after_folder), std::make_unique<AppServices>());
  }
};

// One table: a command id, what the application holds before, and what the
// command changed.
TEST_F(MenuCommandsTest, EachCommandsEffect) {
  struct Case {
    std::uint16_t id;
    bool battle;
    std::function<void(AppState&)> before;
    std::function<void(const AppState&)> check;
  };
  auto nothing = [](AppState&) {};
  auto last_command = [](const AppState& app) { return app.play->commands.back().kind; };
  const Case cases[] = {
      {101, false, nothing, [](const AppState& app) { EXPECT_TRUE(app.exit_requested); }},
      {102, false, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.help_reader);
         EXPECT_EQ(app.help_reader->title, "About Synthetic Battles");
         EXPECT_EQ(app.help_reader->paragraphs.back(), "Credits two");
       }},
      {216, true, nothing, [](const AppState& app) { EXPECT_EQ(app.zoom_level, 2); }},
      {217, true, [](AppState& app) { set_zoom_level(app, 0); }, [](const AppState& app) { EXPECT_EQ(app.zoom_level, 1); }},
      {218, true, nothing, [](const AppState& app) { EXPECT_EQ(app.zoom_level, 0); }},
      {218, false, nothing, [](const AppState& app) { EXPECT_EQ(app.zoom_level, 0); }},
      {223, true, nothing, [](const AppState& app) { EXPECT_EQ(app.play->view.turned, 1); }},
      {226, true, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.open_dialog);
         EXPECT_EQ(app.open_dialog->resource, "LOADSAVEDLG");
         EXPECT_EQ(app.open_dialog->texts.at(0), "Save Game");
       }},
      {227, true, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.open_dialog);
         EXPECT_EQ(app.open_dialog->texts.at(0), "Save Game");
       }},
      {230, false, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.open_dialog);
         EXPECT_EQ(app.open_dialog->resource, "PREFERENCES");
         EXPECT_TRUE(dialog_is<dialog_purpose::Preferences>(app.open_dialog->purpose));
       }},
      {236, true, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.help_reader);
         EXPECT_EQ(app.help_reader->paragraphs, std::vector<std::string>{"Not available in this version."});
       }},
      {237, true, nothing, [](const AppState& app) { EXPECT_TRUE(app.help_reader); }},
      {238, false, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.help_reader);
         EXPECT_EQ(app.help_reader->title, "Synthetic Help");
       }},
      {239, true, nothing, [](const AppState& app) { EXPECT_TRUE(app.message_window_switch); }},
      {239, true, [](AppState& app) { app.message_window_switch = true; },
       [](const AppState& app) { EXPECT_FALSE(app.message_window_switch); }},
      {241, true, nothing,
       [](const AppState& app) {
         ASSERT_TRUE(app.open_dialog);
         EXPECT_EQ(app.open_dialog->resource, "NETCHAT");
         EXPECT_EQ(app.open_dialog->focused_edit, 107);
       }},
      {250, false, nothing, [](const AppState& app) { EXPECT_FALSE(app.overview_switch); }},
      {251, false, [](AppState& app) { app.overview_switch = false; },
       [](const AppState& app) { EXPECT_TRUE(app.overview_switch); }},
      {211, true, nothing,
       [](const AppState& app) {
         EXPECT_FALSE(app.play);
         EXPECT_FALSE(app.current_save);
         EXPECT_TRUE(app.shell_screen);  // no start screens without their subsystem
       }},
      {212, true, nothing, [&](const AppState& app) { EXPECT_EQ(last_command(app), CommandKind::GroupMove); }},
      {213, true, nothing, [&](const AppState& app) { EXPECT_EQ(last_command(app), CommandKind::Rally); }},
      {214, true, nothing, [&](const AppState& app) { EXPECT_EQ(last_command(app), CommandKind::RecoverCohesion); }},
      {219, true, nothing, [&](const AppState& app) { EXPECT_EQ(last_command(app), CommandKind::FireMode); }},
      {220, true, nothing,
       [&](const AppState& app) {
         EXPECT_EQ(app.play->commands.back(), (Command{CommandKind::Turn, 1, 0, 0}));
       }},
      {221, true, nothing,
       [&](const AppState& app) {
         EXPECT_EQ(app.play->commands.back(), (Command{CommandKind::Turn, 0, 0, 0}));
       }},
      {235, true, nothing, [&](const AppState& app) { EXPECT_EQ(last_command(app), CommandKind::AboutFace); }},
      {255, true, nothing, [&](const AppState& app) { EXPECT_EQ(last_command(app), CommandKind::Undo); }},
      // Unit details: the selected unit's window, none without a selection.
      {225, true, [](AppState& app) { app.play->selection = app.play->active_leader; },
       [](const AppState& app) { EXPECT_TRUE(app.unit_details); }},
      {225, true, nothing, [](const AppState& app) { EXPECT_FALSE(app.unit_details); }},
      // The side summary: the game overview window opens over a battle;
      // without one the flag is cleared.
      {229, true, nothing, [](const AppState& app) { EXPECT_TRUE(app.overview_window); }},
      {229, false, [](AppState& app) { app.overview_window = true; },
       [](const AppState& app) { EXPECT_FALSE(app.overview_window); }},
      {224, true, nothing,
       [&](const AppState& app) {
         // No order given yet: the activation ends at once.
         EXPECT_EQ(std::count(app.play->commands.begin(), app.play->commands.end(),
                              Command{CommandKind::FinishActivation, 0, 0, 0}),
                   1);
       }},
      {253, true, [](AppState& app) { app.play->displays.resize(2); },
       [](const AppState& app) { EXPECT_TRUE(app.play->displays.empty()); }},
      // 248 in the first game with group orders off does nothing; with them
      // on and confirmation wanted it asks, keeping Retreat (0) waiting.
      {248, true, nothing, [](const AppState& app) { EXPECT_FALSE(app.open_dialog); }},
      {248, true,
       [](AppState& app) {
         app.play->game.battle.rule_options.group_orders = true;
         app.pending_group_order = 9;
       },
       [](const AppState& app) {
         ASSERT_TRUE(app.open_dialog);
         EXPECT_EQ(app.open_dialog->resource, "GROUPCOMMANDCONFIRM");
         EXPECT_EQ(app.pending_group_order, 0);
       }},
      {259, true,
       [](AppState& app) {
         app.play->game.battle.rule_options.group_orders = true;
         app.preferences.confirm_group = 0;
       },
       [](const AppState& app) {
         EXPECT_FALSE(app.open_dialog);
         EXPECT_EQ(app.play->commands.back(), (Command{CommandKind::IssueGroupOrder, 1, 0, 0}));
       }},
      {247, true, [](AppState& app) { app.play->game.game_kind = 1; },
       [](const AppState& app) { EXPECT_EQ(app.open_dialog->resource, "GROUPCOMMANDCONFIRM"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto app = running(c.battle);
    ASSERT_TRUE(app);
    c.before(*app);
    const int uploads = rec_.overlay_uploads;
    const int redraws = rec_.redraws;
    run_menu_command(*app, c.id);
    c.check(*app);
    EXPECT_GT(rec_.overlay_uploads, uploads);
    EXPECT_GT(rec_.redraws, redraws);
  }
}

// Commands whose needs are not met, and ids without a command, change
// nothing but still compose and redraw.
TEST_F(MenuCommandsTest, UnmetNeedsAndUnknownIdsOnlyRedraw) {
  auto app = running();
  ASSERT_TRUE(app);
  const std::size_t commands = app->play->commands.size();
  const ViewCentre centre = app->view_centre;
  for (std::uint16_t id : {105, 300}) {
    const int uploads = rec_.overlay_uploads;
    run_menu_command(*app, id);
    EXPECT_GT(rec_.overlay_uploads, uploads) << id;
  }
  EXPECT_EQ(app->play->commands.size(), commands);
  EXPECT_EQ(app->view_centre, centre);
  EXPECT_FALSE(app->open_dialog);
  EXPECT_FALSE(app->help_reader);

  // 212 on the other player's turn of a network game does nothing; so does
  // 220 without a battle.
  app->net.emplace();
  app->net->battle_started = true;
  app->net->local_sides = {false, false};
  run_menu_command(*app, 212);
  EXPECT_EQ(app->play->commands.size(), commands);
  app->net.reset();
  auto empty = running(false);
  ASSERT_TRUE(empty);
  run_menu_command(*empty, 220);
  EXPECT_FALSE(empty->play);
}

// Centring: 209 on the active leader, 222 on the selected unit.
TEST_F(MenuCommandsTest, CentresOnTheLeaderAndTheSelection) {
  auto app = running();
  ASSERT_TRUE(app);
  ASSERT_TRUE(app->play->active_leader);
  app->view_centre = {1, 1};
  run_menu_command(*app, 209);
  EXPECT_NE(app->view_centre, (ViewCentre{1, 1}));
  const ViewCentre leader = app->view_centre;
  app->view_centre = {1, 1};
  run_menu_command(*app, 222);  // nothing selected
  EXPECT_EQ(app->view_centre, (ViewCentre{1, 1}));
  app->play->selection = app->play->active_leader;
  run_menu_command(*app, 222);
  EXPECT_EQ(app->view_centre, leader);
}

TEST_F(MenuCommandsTest, ItemStatesAndCheckMarks) {
  auto idle = running(false);
  ASSERT_TRUE(idle);
  for (std::uint16_t id : {101, 102, 238}) EXPECT_TRUE(battle_menu_item_state(*idle, id)) << id;
  for (std::uint16_t id : {103, 216, 226, 230}) EXPECT_FALSE(battle_menu_item_state(*idle, id)) << id;

  auto app = running();
  ASSERT_TRUE(app);
  const AppState& a = *app;
  EXPECT_TRUE(battle_menu_item_state(a, 103));
  EXPECT_FALSE(battle_menu_item_state(a, 104));
  EXPECT_FALSE(battle_menu_item_state(a, 107));
  EXPECT_TRUE(battle_menu_item_state(a, 261));
  EXPECT_TRUE(battle_menu_item_state(a, 224));
  for (std::uint16_t id : {213, 225}) EXPECT_FALSE(battle_menu_item_state(a, id)) << id;  // nothing selected
  EXPECT_FALSE(battle_menu_item_state(a, 254));
  EXPECT_FALSE(battle_menu_item_state(a, 255));  // nothing to undo
  EXPECT_FALSE(battle_menu_item_state(a, 241));  // no connection
  EXPECT_TRUE(battle_menu_item_state(a, 250));
  EXPECT_FALSE(battle_menu_item_state(a, 251));
  app->play->battle_over = true;
  EXPECT_FALSE(battle_menu_item_state(a, 226));
  EXPECT_FALSE(battle_menu_item_state(a, 224));
  app->play->battle_over = false;
  app->play->selection = app->play->active_leader;
  EXPECT_TRUE(battle_menu_item_state(a, 225));
  app->play->selection.reset();

  // The zoom items by level, the turned view, the message window.
  for (std::uint8_t level : {0, 1, 2}) {
    set_zoom_level(*app, level);
    for (std::uint16_t id : {216, 217, 218}) EXPECT_EQ(menu_item_checked(a, id), id == 218 - level) << id;
  }
  EXPECT_FALSE(menu_item_checked(a, 223));
  run_menu_command(*app, 223);
  EXPECT_TRUE(menu_item_checked(a, 223));
  EXPECT_FALSE(menu_item_checked(a, 239));
  app->message_window_switch = true;
  EXPECT_TRUE(menu_item_checked(a, 239));
  EXPECT_FALSE(menu_item_checked(a, 250));
}

// Clicking a title opens its drop-down in the highlight colour; hovering
// highlights an item; clicking an item runs it; another title opens in its
// place; a click elsewhere only closes.
TEST_F(MenuCommandsTest, TheMenuBarOnScreen) {
  auto app = running();
  ASSERT_TRUE(app);
  ASSERT_EQ(app->menu_bar.titles.size(), 4u);
  ASSERT_TRUE(rec_.overlay);
  EXPECT_EQ(overlay_at(2, 2), kMenuFace);
  EXPECT_EQ(overlay_at(600, 18), kMenuShadow);
  click(*app, 8, 8);
  ASSERT_EQ(app->open_menu, 0u);
  EXPECT_EQ(overlay_at(5, 2), kMenuHighlight);
  // With a menu open, pointing at another title opens that one; hovering
  // Zoom Out highlights it.
  const MenuRect view_title = menu_dropdown_rect(app->menu_bar, 2);
  app_window_event(*app, window_event::CursorMoved{{view_title.x + 3.0, 8}});
  ASSERT_EQ(app->open_menu, 2u);
  EXPECT_FALSE(app->open_menu_item);
  app_window_event(*app, window_event::CursorMoved{{view_title.x + 10.0, 19 + 3 + 2 * 17 + 5.0}});
  EXPECT_EQ(app->open_menu_item, 2u);
  EXPECT_EQ(overlay_at(view_title.x + 5, 19 + 3 + 2 * 17 + 1), kMenuHighlight);
  click(*app, view_title.x + 10, 19 + 3 + 2 * 17 + 5);
  EXPECT_FALSE(app->open_menu);
  EXPECT_EQ(app->zoom_level, 2);
  EXPECT_NE(rec_.titles.back().find("Zoom Out"), std::string::npos);
  // A click outside closes without a command.
  click(*app, view_title.x + 3, 8);
  click(*app, 600, 400);
  EXPECT_FALSE(app->open_menu);
  EXPECT_EQ(app->zoom_level, 2);
  // A disabled item does nothing: Save once the battle is over.
  app->play->battle_over = true;
  click(*app, 8, 8);
  click(*app, 20, 19 + 3 + 17 + 8 + 5);
  EXPECT_FALSE(app->open_menu);
  EXPECT_FALSE(app->open_dialog);
  // While a dialog is open the bar does not open.
  run_menu_command(*app, 230);
  click(*app, 8, 8);
  EXPECT_FALSE(app->open_menu);
  // Escape closes an open menu without ending the loop.
  app->open_dialog.reset();
  click(*app, 8, 8);
  EXPECT_EQ(app_window_event(*app, window_event::Key{NamedKey::Escape, true}), LoopControl::Continue);
  EXPECT_FALSE(app->open_menu);
}

// The group order's confirmation: its box switches the question off for
// good, and Yes gives the order kept waiting.
TEST_F(MenuCommandsTest, GroupOrderConfirmedThroughItsDialog) {
  auto app = running();
  ASSERT_TRUE(app);
  app->play->game.battle.rule_options.group_orders = true;
  run_menu_command(*app, 260);
  ASSERT_TRUE(app->open_dialog);
  EXPECT_EQ(app->pending_group_order, 2);
  const auto origin = dialog_origin(*app->hud, *app->open_dialog, 1280, 800);
  ASSERT_TRUE(origin);
  const auto x0 = static_cast<double>(origin->x), y0 = static_cast<double>(origin->y);
  click(*app, x0 + 10 * 7 / 4 + 3, y0 + 44 * 13 / 8 + 4);  // box 17
  ASSERT_TRUE(app->open_dialog);
  EXPECT_EQ(app->open_dialog->ticked, std::vector<std::uint16_t>{17});
  click(*app, x0 + 30 * 7 / 4 + 5, y0 + 58 * 13 / 8 + 5);  // Yes
  EXPECT_FALSE(app->open_dialog);
  EXPECT_EQ(app->preferences.confirm_group, 0);
  EXPECT_EQ(app->play->commands.back(), (Command{CommandKind::IssueGroupOrder, 2, 0, 0}));
}

// The help reader on screen: a link opens its topic, the topic's second
// button the contents, the first button closes; the wheel never scrolls a
// short text.
TEST_F(MenuCommandsTest, HelpReaderClicksAndWheel) {
  auto app = running();
  ASSERT_TRUE(app);
  run_menu_command(*app, 238);
  ASSERT_TRUE(app->help_reader);
  EXPECT_EQ(overlay_at(700, 400), 255);  // the white text area
  EXPECT_EQ(overlay_at(372, 227), 2);    // the first link's underline
  click(*app, 380, 216 + 13 * 2 + 5);    // "Tutorial", the second topic
  ASSERT_TRUE(app->help_reader);
  EXPECT_EQ(app->help_reader->title, "Tutorial");
  EXPECT_EQ(app->help_reader->buttons.size(), 2u);
  app_window_event(*app, window_event::Wheel{0, -2, true});
  EXPECT_EQ(app->help_reader->scroll, 0u);
  click(*app, 544 + 40, 579 + 10);  // button 1: the contents
  EXPECT_EQ(app->help_reader->title, "Synthetic Help");
  click(*app, 700, 400);  // plain text area: nothing
  EXPECT_TRUE(app->help_reader);
  click(*app, 596 + 40, 579 + 10);  // the one button: close
  EXPECT_FALSE(app->help_reader);
  EXPECT_EQ(overlay_at(700, 400), 0);
}

// Control keys reach the menu commands in a battle.
TEST_F(MenuCommandsTest, ControlKeys) {
  auto app = running();
  ASSERT_TRUE(app);
  app_window_event(*app, window_event::ModifiersChanged{kModControl});
  app_window_event(*app, window_event::Key{std::string("c"), true});
  EXPECT_TRUE(app->message_window_switch);
  app_window_event(*app, window_event::Key{std::string("z"), true});
  EXPECT_EQ(app->play->commands.back().kind, CommandKind::Undo);
  app_window_event(*app, window_event::Key{std::string("q"), true});
  EXPECT_FALSE(app->play);
}

}  // namespace
}  // namespace tolvaran
