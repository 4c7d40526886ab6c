/*
 * Draws the four shell screens (content manager, settings, rules and battle list) into one palette
 * image, and turns clicks and wheel turns on them into state changes. shell_view copies what
 * drawing needs out of AppState. shell_draw_screen centres a panel on the textured background and
 * hands it to the screen's drawer, which appends a ShellButton for each clickable rectangle.
 * show_shell_screen draws at the base scale, makes the picture the app's only canvas and keeps its
 * buttons in app.shell.buttons. shell_click later hit-tests those buttons, so hits always match
 * the last drawing, and most actions end by redrawing through show_shell_screen or
 * set_shell_screen.
 */
#include "start/shell_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "formats/palette.h"
#include "render/game_folder.h"
#include "render/geometry.h"
#include "app/app_resumed.h"
#include "app/camera.h"
#include "app/screen.h"
#include "app/start_screen_flow.h"
#include "start/game_library.h"

namespace tolvaran {

namespace {

// The order here is both the row order on the two game screens and the id offset: kShellImport + g
// and kShellChooseGame + g map back through kGames[g], so reordering moves rows and ids together.
constexpr std::array<GameKind, 3> kGames{GameKind::Talvorian, GameKind::Vorsanth, GameKind::Ilvret};

// Entry i labels rule_option_table()[i] on the Rules screen, and shell_click takes the ids
// kShellRuleOption + 0..14, one per entry.
constexpr std::array<std::string_view, 15> kRuleLabels{
    "Manual: elephants and chariots (and heavy horse) pay 2 MP to turn",
    "Manual: shock with terrain shifts, its charge, size ratio and leader rules",
    "Manual: woods protect, replenishment, 15% leader hits",
    "Manual: leaving zones of control, skirmishers' flank zone, slopes",
    "Manual: group order odds, leaders' withdrawal risk and zones, Gallic rallies",
    "Manual: rout points, turn limits and battles' special rules",
    "Manual: clash values as Vorsanth's and Ilvret's manuals print them",
    "Talvorian: cavalry pursue broken units (from Vorsanth)",
    "Talvorian: deploy before the battle (from Vorsanth)",
    "Talvorian: backward movement (from Vorsanth)",
    "Talvorian: group retreat, attack, restore cohesion (from Vorsanth)",
    "Talvorian, Vorsanth: road to road costs 1 MP (from Ilvret)",
    "Talvorian, Vorsanth: rallied units stay shaken (from Ilvret)",
    "Talvorian, Vorsanth: staff leaders command at no extra cost (from Ilvret)",
    "Vorsanth: superiority doesn't stack (from Ilvret)",
};

struct PanelSize {
  std::int32_t width, height;
};

// The panel size wanted before it is shrunk to the window; the return after the switch covers
// values outside the four enumerators.
PanelSize panel_size(ShellScreenKind kind) {
  switch (kind) {
    case ShellScreenKind::ContentManager: return {520, 370};
    case ShellScreenKind::Settings: return {520, 300};
    case ShellScreenKind::Rules: return {720, 590};
    case ShellScreenKind::BattleList: return {520, 560};
  }
  return {520, 370};
}

std::string_view subtitle(ShellScreenKind kind) {
  switch (kind) {
    case ShellScreenKind::ContentManager: return "Content manager";
    case ShellScreenKind::Settings: return "Settings";
    case ShellScreenKind::Rules: return "Rules";
    case ShellScreenKind::BattleList: return "Choose a battle or a campaign";
  }
  return "";
}

bool is_imported(const ShellView& view, GameKind game) {
  return std::find(view.imported.begin(), view.imported.end(), game) != view.imported.end();
}

// Empty when game_slot has nothing for the game, which draws as no text.
std::string_view title_of(GameKind game) {
  const auto slot = game_slot(game);
  return slot ? slot->title : std::string_view();
}

// The panel and its content's left edge and width.
struct Panel {
  std::int32_t x, y, width, height;
  std::int32_t lx, lw;
};

// Lets callers pass 64-bit sums; both coordinates go through saturating_i32 to reach the 32-bit
// shell_draw_text.
void draw_text(Canvas& c, std::string_view text, std::int64_t x, std::int64_t y, float size, bool bold,
               std::uint8_t ramp) {
  shell_draw_text(c, text, saturating_i32(static_cast<double>(x)), saturating_i32(static_cast<double>(y)), size,
                  bold, ramp);
}

// Rows are 58 pixels apart from p.y + 112: a tick or an empty box, the game's title and state, and
// an Import or Re-import button. With three games the last separator lands at p.y + 278, above the
// Continue and Quit buttons at p.y + 296.
void draw_content_manager(const Panel& p, const ShellView& view, Canvas& c, std::vector<ShellButton>& buttons) {
  draw_text(c, "Import the games you own: choose the folder where each is installed.", p.lx, p.y + 96, 13, false,
            kRampBody);
  for (std::size_t g = 0; g < kGames.size(); ++g) {
    const GameKind game = kGames[g];
    const std::int32_t ry = p.y + 112 + 58 * static_cast<std::int32_t>(g);
    const bool imported = is_imported(view, game);
    if (imported) {
      shell_draw_tick(c, p.lx + 2, ry + 6, 16, kRampImported);
    } else {
      shell_draw_outline(c, ShellRect{p.lx + 3, ry + 9, 13, 13});
    }
    draw_text(c, title_of(game), p.lx + 28, ry + 20, 15, true, kRampBody);
    draw_text(c, imported ? "Imported" : "Not imported", p.lx + 28, ry + 38, 13, false,
              imported ? kRampImported : kRampMuted);
    const std::string_view label = imported ? "Re-import" : "Import...";
    // A button is its label width plus 24 wide, so this puts the button's right edge on the
    // content's right edge, lx + lw.
    const std::int32_t bx = p.lx + p.lw - shell_text_width(label, 13, true) - 24;
    // Every import button is disabled while any import runs, and its id is kShellImport plus the
    // game's index.
    shell_draw_button(view, c, buttons, static_cast<std::uint16_t>(kShellImport + g), label, bx, ry + 8,
                      !view.import_running);
    shell_fill_rect(c, p.lx, ry + 50, p.lw, 1, kShellSeparator);
  }
  const std::int32_t y = p.y + 296;
  // Continue needs at least one imported game and no import in progress; Quit sits 12 pixels right
  // of it.
  const std::int32_t right =
      shell_draw_button(view, c, buttons, kShellContinue, "Continue", p.lx, y, !view.imported.empty() && !view.import_running);
  shell_draw_button(view, c, buttons, kShellQuit, "Quit", right + 12, y, true);
}

// Rows are 30 pixels apart from p.y + 108. The selected game's row is a sunken face with a tick
// and enabled ink. A game that is not imported shows in muted ink, with "not imported"
// right-aligned 6 pixels in, and gets no button, so only imported games can be chosen.
void draw_settings(const Panel& p, const ShellView& view, Canvas& c, std::vector<ShellButton>& buttons) {
  draw_text(c, "Select Game: whose battles, campaign, menus and art you play", p.lx, p.y + 96, 13, false, kRampBody);
  for (std::size_t g = 0; g < kGames.size(); ++g) {
    const GameKind game = kGames[g];
    const std::int32_t ry = p.y + 108 + 30 * static_cast<std::int32_t>(g);
    const bool imported = is_imported(view, game);
    std::uint8_t ramp = imported ? kRampBody : kRampMuted;
    if (game == view.selected) {
      shell_fill_rect(c, p.lx, ry, p.lw, 26, kShellFace);
      shell_draw_frame(c, ShellRect{p.lx, ry, p.lw, 26}, true);
      shell_draw_tick(c, p.lx + 6, ry + 4, 14, kRampEnabled);
      ramp = kRampEnabled;
    }
    draw_text(c, title_of(game), p.lx + 28, ry + 18, 13, true, ramp);
    if (!imported) {
      const std::int32_t w = shell_text_width("not imported", 13, false);
      draw_text(c, "not imported", std::int64_t{p.lx} + p.lw - w - 6, ry + 18, 13, false, kRampMuted);
    } else {
      // The whole 26-pixel row is the click target, with id kShellChooseGame plus the game's
      // index.
      buttons.push_back(ShellButton{static_cast<std::uint16_t>(kShellChooseGame + g), p.lx, ry, p.lw, 26, 0});
    }
  }
  const std::int32_t y = p.y + 214;
  std::int32_t x = p.lx;
  // Each button starts 12 pixels right of the previous one's right edge, as shell_draw_button
  // returns it.
  x = shell_draw_button(view, c, buttons, kShellBack, "Back", x, y, true) + 12;
  // Game preferences is enabled only when at least one game is imported.
  x = shell_draw_button(view, c, buttons, kShellGamePreferences, "Game preferences", x, y, !view.imported.empty()) + 12;
  x = shell_draw_button(view, c, buttons, kShellRules, "Rules", x, y, true) + 12;
  shell_draw_button(view, c, buttons, kShellContentManager, "Content manager", x, y, true);
}

// Rows are 28 pixels apart from p.y + 108. Each row is an outlined box, ticked when the option is
// on, then its label, with a full-width 24-pixel click target. The fifteenth row starts at p.y +
// 500, above Back at p.y + 540.
void draw_rules(const Panel& p, const ShellView& view, Canvas& c, std::vector<ShellButton>& buttons) {
  draw_text(c, "Off: the games as they shipped (their plain bugs fixed). New battles use these.", p.lx, p.y + 96, 13,
            false, kRampBody);
  const auto table = rule_option_table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::int32_t ry = p.y + 108 + 28 * static_cast<std::int32_t>(i);
    shell_draw_outline(c, ShellRect{p.lx + 3, ry + 5, 14, 14});
    if (rule_option_get(view.options, table[i].key)) shell_draw_tick(c, p.lx + 2, ry + 3, 16, kRampImported);
    draw_text(c, kRuleLabels[i], p.lx + 28, ry + 17, 13, false, kRampBody);
    buttons.push_back(ShellButton{static_cast<std::uint16_t>(kShellRuleOption + i), p.lx, ry, p.lw, 24, 0});
  }
  shell_draw_button(view, c, buttons, kShellBack, "Back", p.lx, p.y + 540, true);
}

// Removes the last UTF-8 character of a text.
void pop_char(std::string& text) {
  // Drops continuation bytes (10xxxxxx) from the end until it drops a lead or single byte, so one
  // whole character goes; an empty text stays empty.
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) break;
  }
}

// The detail text cut from its end to fit the room, ending in "..." when cut.
std::string fit_detail(std::string detail, std::int64_t room) {
  // Removes one character at a time until the 13-pixel text fits or nothing is left; a negative
  // room empties it. When something was cut and more than one byte remains, one more character
  // makes way for the "...". A text cut down to a single byte gets no "...".
  bool cut = false;
  while (!detail.empty() && shell_text_width(detail, 13, false) > room) {
    pop_char(detail);
    cut = true;
  }
  if (cut && detail.size() > 1) {
    pop_char(detail);
    detail += "...";
  }
  return detail;
}

void draw_battle_list(const Panel& p, const ShellScreen& screen, const ShellView& view, Canvas& c,
                      std::vector<ShellButton>& buttons) {
  const std::int64_t n = static_cast<std::int64_t>(screen.rows.size());
  // first_row is capped at INT32_MAX before the 64-bit arithmetic below.
  const std::int64_t t = static_cast<std::int64_t>(std::min<std::size_t>(screen.first_row, INT32_MAX));
  const std::int64_t lx = p.lx, lw = p.lw;
  // The list starts 84 pixels under the panel's top.
  const std::int64_t lt = std::int64_t{p.y} + 84;
  // Rows are 22 pixels apart. A 560-pixel panel shows (560 - 140) / 22 = 19 rows, and at least one
  // row shows at any height.
  const std::int64_t v = std::max<std::int64_t>((std::int64_t{p.height} - 140) / 22, 1);
  // The track is 2 pixels shorter than v rows: 416 for 19 rows. m is the largest first row, 0 when
  // all rows fit.
  const std::int64_t th = 22 * v - 2;
  const std::int64_t m = std::max<std::int64_t>(n - v, 0);
  const std::int64_t track_x = lx + lw - 12;

  shell_fill_rect(c, track_x, lt, 12, th, kShellPressedFace);
  auto rect = [](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return ShellRect{saturating_i32(static_cast<double>(x)), saturating_i32(static_cast<double>(y)),
                     saturating_i32(static_cast<double>(w)), saturating_i32(static_cast<double>(h))};
  };
  shell_draw_frame(c, rect(track_x, lt, 12, th), true);
  if (n > 0) {
    // The thumb is its share of the track, at least 10 pixels: 38 rows with 19 visible give 19 *
    // 416 / 38 = 208. Its offset scales the first row over 0..m, so first row 19 of m = 19 puts it
    // at 208, the bottom. When all rows fit, m is 0 and the offset stays 0 without dividing.
    const std::int64_t h = std::max<std::int64_t>(std::min(v, n) * th / n, 10);
    const std::int64_t o = n > v ? (th - h) * t / m : 0;
    shell_fill_rect(c, lx + lw - 11, lt + o, 10, h, kShellFace);
    shell_draw_frame(c, rect(lx + lw - 11, lt + o, 10, h), false);
  }
  // The track is cut into v click segments, each carrying the first row it scrolls to, k * m / (v
  // - 1): the top segment gives 0 and the bottom one m. With a single segment the value is 0.
  for (std::int64_t k = 0; k < v; ++k) {
    const std::int64_t first = v >= 2 ? k * m / (v - 1) : 0;
    const ShellRect r = rect(track_x, lt + th * k / v, 12, th / v);
    buttons.push_back(ShellButton{kShellScrollSegment, r.x, r.y, r.width, r.height, static_cast<std::size_t>(first)});
  }
  // Only rows t .. t + v - 1 that exist are drawn, and each registers a button holding its own
  // index as the row.
  for (std::int64_t i = t; i < std::min(t + v, n); ++i) {
    const BattleListRow& row = screen.rows[static_cast<std::size_t>(i)];
    const std::int64_t ry = lt + 22 * (i - t);
    // A row looks pressed while the button is down inside it. Its width stops 18 pixels short of
    // the content's right edge, clear of the 12-pixel track.
    const bool pressed = view.button_down && lx <= view.button_x && view.button_x < lx + lw - 18 &&
                         ry <= view.button_y && view.button_y < ry + 20;
    if (pressed) {
      shell_fill_rect(c, lx, ry, lw - 18, 20, kShellPressedFace);
      shell_draw_frame(c, rect(lx, ry, lw - 18, 20), true);
    }
    const auto slot = game_slot(row.game);
    draw_text(c, slot ? slot->short_name : std::string_view(), lx + 6, ry + 15, 13, true, kRampTitle);
    draw_text(c, row.title, lx + 96, ry + 15, 13, false, kRampBody);
    if (row.detail) {
      // The detail starts 10 pixels after the title and is cut to end by lx + lw - 22, left of the
      // track.
      const std::int64_t x = lx + 96 + shell_text_width(row.title, 13, false) + 10;
      draw_text(c, fit_detail(*row.detail, lx + lw - 22 - x), x, ry + 15, 13, false, kRampMuted);
    }
    shell_fill_rect(c, lx, ry + 20, lw - 18, 1, kShellSeparator);
    const ShellRect r = rect(lx, ry, lw - 18, 20);
    buttons.push_back(ShellButton{kShellBattleRow, r.x, r.y, r.width, r.height, static_cast<std::size_t>(i)});
  }
  // Back goes below the list: 19 rows put it at p.y + 510, 10 pixels under the track's end at p.y
  // + 500.
  shell_draw_button(view, c, buttons, kShellBack, "Back", p.lx, saturating_i32(static_cast<double>(p.y + 22 * v + 92)),
                    true);
}

// Leaves the shell screens for a game; false (and still on the same screen)
// when no game is imported or switching is not possible.
bool leave_for_game(AppState& app, GameKind game) {
  // The screen is taken out of app before switch_game runs, so the switch sees no shell screen. On
  // failure the screen is put back and redrawn, and the false return leaves the app on the same
  // screen.
  ShellScreen saved = std::move(*app.shell_screen);
  app.shell_screen.reset();
  if (app.services->switch_game(app, game)) return true;
  app.shell_screen = std::move(saved);
  show_shell_screen(app);
  return false;
}

bool leave_for_continued_game(AppState& app) {
  // False when chosen_game gives no game, and the screen is left untouched.
  const auto game = chosen_game(app);
  return game && leave_for_game(app, *game);
}

}  // namespace

std::span<const std::string_view, 15> shell_rule_labels() { return kRuleLabels; }

ShellPicture shell_draw_screen(const ShellScreen& screen, const ShellView& view, std::int32_t width,
                               std::int32_t height) {
  // Sizes under 1 become 1. Should canvas_new fail, a 1 x 1 panel-coloured image with no buttons
  // comes back.
  const std::int32_t w = std::max(width, 1), h = std::max(height, 1);
  ShellPicture picture;
  auto made = canvas_new(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), kShellPanel);
  if (!made) {
    picture.image = Canvas{{kShellPanel}, 1, 1};
    return picture;
  }
  Canvas& c = picture.image = std::move(*made);
  shell_fill_background(c);

  const PanelSize size = panel_size(screen.kind);
  Panel p{};
  // The panel keeps 20-pixel side margins and 16-pixel top and bottom margins, is centred, and
  // never starts above row 16. A 1024 x 768 view showing the content manager gives a 520 x 370
  // panel at (252, 199).
  p.width = std::min(size.width, w - 40);
  p.height = std::min(size.height, h - 32);
  p.x = (w - p.width) / 2;
  p.y = std::max((h - p.height) / 2, 16);
  shell_fill_rect(c, p.x, p.y, p.width, p.height, kShellPanel);
  shell_draw_outline(c, ShellRect{p.x, p.y, p.width, p.height});
  // A second outline inset by 3 pixels makes a double border; content starts 22 pixels in from
  // both sides.
  shell_draw_outline(c, ShellRect{p.x + 3, p.y + 3, p.width - 6, p.height - 6});
  p.lx = p.x + 22;
  p.lw = p.width - 44;
  shell_draw_header(p.x, p.y, p.width, c, subtitle(screen.kind));

  switch (screen.kind) {
    case ShellScreenKind::ContentManager: draw_content_manager(p, view, c, picture.buttons); break;
    case ShellScreenKind::Settings: draw_settings(p, view, c, picture.buttons); break;
    case ShellScreenKind::Rules: draw_rules(p, view, c, picture.buttons); break;
    case ShellScreenKind::BattleList: draw_battle_list(p, screen, view, c, picture.buttons); break;
  }
  // The status line sits 16 pixels above the panel's bottom, in title ink for an error and in
  // muted ink otherwise.
  draw_text(c, view.status, p.lx, std::int64_t{p.y} + p.height - 16, 13, false,
            view.status_error ? kRampTitle : kRampMuted);
  return picture;
}

// The selected game is the settings' game when it is imported, otherwise the first imported game,
// and None when no game is imported.
ShellView shell_view(const AppState& app) {
  ShellView view;
  view.status = app.shell.status;
  view.status_error = app.shell.status_error;
  view.imported = app.services->imported_games(kGames);
  view.button_down = app.shell.button_down;
  view.button_x = app.shell.button_x;
  view.button_y = app.shell.button_y;
  view.options = app.settings.options;
  // An import counts as running while app.shell.importing names a game.
  view.import_running = app.shell.importing != GameKind::None;
  if (std::find(view.imported.begin(), view.imported.end(), app.settings.game) != view.imported.end()) {
    view.selected = app.settings.game;
  } else if (!view.imported.empty()) {
    view.selected = view.imported.front();
  }
  return view;
}

void show_shell_screen(AppState& app) {
  // Does nothing without a shell screen. View sizes are capped at INT32_MAX for drawing.
  if (!app.shell_screen) return;
  // The start screens fit themselves with a scale of their own; the shell
  // always draws at the base scale.
  app.display_scale = app.base_scale;
  app.shell.scale = app.display_scale;
  const ViewSize size = view_size_in_pixels(app);
  ShellPicture picture = shell_draw_screen(*app.shell_screen, shell_view(app),
                                           static_cast<std::int32_t>(std::min<std::uint32_t>(size.width, INT32_MAX)),
                                           static_cast<std::int32_t>(std::min<std::uint32_t>(size.height, INT32_MAX)));
  // The buttons are kept for shell_click, so clicks are tested against the picture now shown.
  app.shell.buttons = std::move(picture.buttons);
  // The picture becomes the only canvas, unzoomed and centred in the view.
  app.canvases.clear();
  app.canvases.push_back(std::move(picture.image));
  app.zoom_level = 0;
  app.view_centre = {static_cast<float>(app.canvases[0].width) / 2, static_cast<float>(app.canvases[0].height) / 2};
  // With a presenter, a failed GPU layer rebuild is printed and drawing carries on; the shell
  // palette is uploaded and any overlay is cleared.
  if (app.presenter) {
    if (auto layers = rebuild_gpu_layers(app); !layers) fmt::print(stderr, "error: {}\n", layers.error());
    app.presenter->upload_palette(new_shell_palette());
    app.overlay_size.reset();
    app.presenter->upload_overlay_image(nullptr);
  }
  update_window_title(app);
  app_request_redraw(app);
}

void set_shell_screen(AppState& app, ShellScreen screen) {
  app.shell_screen = std::move(screen);
  // The status is cleared so a message from the previous screen does not carry over.
  app.shell.status.clear();
  app.shell.status_error = false;
  show_shell_screen(app);
}

// The first button in list order that contains the point wins. Right and bottom edges are
// excluded, and the sums are taken in 64 bits so a large x + width cannot overflow.
std::optional<ShellButton> shell_button_at(std::span<const ShellButton> buttons, std::int32_t x, std::int32_t y) {
  for (const ShellButton& b : buttons) {
    if (b.x <= x && std::int64_t{x} < std::int64_t{b.x} + b.width && b.y <= y &&
        std::int64_t{y} < std::int64_t{b.y} + b.height) {
      return b;
    }
  }
  return std::nullopt;
}

void shell_click(AppState& app, const ShellClickServices& services) {
  if (!app.shell_screen) return;
  // The cursor is divided by the scale the screen was drawn at, or by 1 if that scale is not
  // positive, to get image pixels.
  const double scale = app.shell.scale > 0 ? app.shell.scale : 1;
  const auto button = shell_button_at(app.shell.buttons, saturating_i32(app.cursor.x / scale),
                                      saturating_i32(app.cursor.y / scale));
  if (!button) return;
  const ShellScreenKind kind = app.shell_screen->kind;
  const std::uint16_t id = button->id;
  // The tests run in order, so Back on the Rules screen returns to Settings while Back on any
  // other screen leaves for the chosen game.
  if (id == kShellContinue && kind == ShellScreenKind::ContentManager) {
    leave_for_continued_game(app);
  } else if (id == kShellQuit && kind == ShellScreenKind::ContentManager) {
    app.exit_requested = true;
  } else if (id == kShellBack && kind == ShellScreenKind::Rules) {
    set_shell_screen(app, ShellScreen{ShellScreenKind::Settings, {}, 0});
  } else if (id == kShellBack) {
    leave_for_continued_game(app);
  } else if (id == kShellContentManager && kind == ShellScreenKind::Settings) {
    set_shell_screen(app, ShellScreen{ShellScreenKind::ContentManager, {}, 0});
  } else if (id == kShellRules && kind == ShellScreenKind::Settings) {
    set_shell_screen(app, ShellScreen{ShellScreenKind::Rules, {}, 0});
  } else if (id == kShellGamePreferences && kind == ShellScreenKind::Settings) {
    // The dialog opens only after leaving for the game succeeds. It is for the game found in the
    // data folder, or for Talvorian when none is found.
    if (!leave_for_continued_game(app)) return;
    const GameKind game = detect_game_folder(app.data_dir);
    OpenDialog dialog = open_preferences_dialog(app.preferences, game == GameKind::None ? GameKind::Talvorian : game);
    dialog.purpose = dialog_purpose::Preferences{};
    app.open_dialog = std::move(dialog);
    compose_screen(app);
    app_request_redraw(app);
  } else if (id >= kShellImport && id < kShellImport + 3 && kind == ShellScreenKind::ContentManager) {
    // A click during a running import is ignored. Without a folder picker the error shows as the
    // status and nothing is imported; without given files, a fresh ImportFiles is used.
    if (app.shell.importing != GameKind::None) return;
    const GameKind game = kGames[id - kShellImport];
    if (services.picker == nullptr) {
      app.shell.status = "No folder picker: install zenity.";
      app.shell.status_error = true;
      show_shell_screen(app);
      return;
    }
    import_game(app, game, *services.picker, services.files ? services.files : std::make_shared<ImportFiles>());
  } else if (id >= kShellChooseGame && id < kShellChooseGame + 3 && kind == ShellScreenKind::Settings) {
    // Saving and then redrawing moves the selection to the chosen game at once.
    app.settings.game = kGames[id - kShellChooseGame];
    settings_save(app.settings, app.env);
    show_shell_screen(app);
  } else if (id >= kShellRuleOption && id < kShellRuleOption + 15 && kind == ShellScreenKind::Rules) {
    // The option is toggled only when rule_option_lookup finds its key; the settings are saved
    // either way.
    if (bool* flag = rule_option_lookup(app.settings.options, rule_option_table()[id - kShellRuleOption].key)) {
      *flag = !*flag;
    }
    settings_save(app.settings, app.env);
    show_shell_screen(app);
  } else if (id == kShellScrollSegment && kind == ShellScreenKind::BattleList) {
    const std::size_t n = app.shell_screen->rows.size();
    // The segment's first row is capped at the last row's index, or 0 for an empty list.
    app.shell_screen->first_row = std::min(button->row, n == 0 ? 0 : n - 1);
    show_shell_screen(app);
  } else if (id == kShellBattleRow && kind == ShellScreenKind::BattleList) {
    // The row is checked against the list and then copied, since leave_for_game takes the screen
    // and its rows out of app.
    if (button->row >= app.shell_screen->rows.size()) return;
    const BattleListRow row = app.shell_screen->rows[button->row];
    if (!leave_for_game(app, row.game)) return;
    // A row with no file starts a new campaign. A row with a file loads that scenario from the
    // game's imported folder, but only when start screens are on and a folder is found.
    if (!row.file) {
      app.services->campaign_new(app, row.game);
    } else if (app.start_screens) {
      if (auto dir = app.services->imported_data_dir(row.game)) {
        app.services->load_scenario_from_folder(app, *dir, *row.file);
      }
    }
  }
}

void shell_wheel(AppState& app, double dy, bool lines) {
  if (!app.shell_screen || app.shell_screen->kind != ShellScreenKind::BattleList) return;
  // Line deltas round to whole rows, while pixel deltas count one row per 22 pixels, truncated.
  // Both are negated, so dy = -3 lines adds 3 to the first row and dy = 50 pixels takes 2 off it.
  const double step_value = lines ? -std::round(dy) : -std::trunc(dy / 22);
  const std::int64_t step = saturating_i32(step_value);
  const double scale = app.shell.scale > 0 ? app.shell.scale : 1;
  // Without a presenter the height is taken as 1, which leaves one visible row.
  const std::int64_t h =
      app.presenter ? static_cast<std::int64_t>(std::ceil(window_inner_size(app).height / scale)) : 1;
  const std::int64_t n = static_cast<std::int64_t>(app.shell_screen->rows.size());
  // The visible count uses the window height less 32, capped at 560: a window 800 pixels high at
  // scale 1 gives (560 - 160) / 22 = 18 rows.
  const std::int64_t visible = std::max<std::int64_t>((std::min<std::int64_t>(h - 32, 560) - 160) / 22, 1);
  const std::int64_t most = std::max<std::int64_t>(n - visible, 0);
  const std::int64_t first = static_cast<std::int64_t>(std::min<std::size_t>(app.shell_screen->first_row, INT32_MAX));
  // The new first row is clamped to 0..n - visible, so scrolling past either end stops there.
  app.shell_screen->first_row = static_cast<std::size_t>(std::clamp<std::int64_t>(first + step, 0, most));
  show_shell_screen(app);
}

}  // namespace tolvaran
