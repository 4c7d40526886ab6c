/*
 * Turns pointer presses, moves and a periodic tick into changes of the campaign view and state.
 * Every handler converts the frame cursor into dialog coordinates by subtracting the centred
 * dialog origin, then hit-tests in this order: the army flag, then troop icons, then the map for
 * scrolling. A press records drag_kind and the drag fields in CampaignView, moves update them, and
 * release reads them to transfer troops or march, then clears them. Icon splits are kept per
 * province and troop kind in the view and replace the default denominations until troops move.
 * Each handler that changes something ends by composing the screen and asking for a redraw.
 */
#include "campaign/screen/campaign_map_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/geometry.h"
#include "campaign/campaign_report.h"
#include "campaign/campaign_rounds.h"
#include "campaign/screen/campaign_map_draw.h"
#include "app/camera.h"
#include "app/screen.h"

namespace tolvaran {

namespace {

using std::chrono::milliseconds;

// Works on a half-open rectangle in dialog coordinates. The edges are summed in 64 bits, so large
// sizes cannot wrap a 32-bit sum.
bool inside_viewport(const CampaignScreen& screen, std::int32_t x, std::int32_t y) {
  const std::int64_t vx = screen.view_origin.x, vy = screen.view_origin.y;
  return x >= vx && x < vx + screen.view_width && y >= vy && y < vy + screen.view_height;
}

bool inside(const Canvas& image, std::int64_t left, std::int64_t top, std::int64_t x, std::int64_t y) {
  return x >= left && x < left + static_cast<std::int64_t>(image.width) && y >= top &&
         y < top + static_cast<std::int64_t>(image.height);
}

// The first troop icon under a dialog point, among provinces in order.
std::optional<CampaignIconPlacement> icon_under(const CampaignScreen& screen, const CampaignState& state,
                                                const CampaignView& view, std::int32_t dx, std::int32_t dy,
                                                std::uint64_t* province) {
  // Provinces are searched in index order, and within each the infantry icons come before the
  // cavalry ones. Where icons overlap, the lowest province's infantry wins, and an icon whose cel
  // has no image is skipped.
  const std::uint64_t n = campaign_province_span(screen, state);
  for (std::uint64_t p = 0; p < n; ++p) {
    for (const CampaignIconPlacement& icon :
         campaign_unit_icon_layout(screen, state.units, p, view.scroll, view.icon_splits)) {
      const auto& icons = icon.troop_kind == 0 ? screen.infantry_icons : screen.cavalry_icons;
      if (icon.cel < icons.size() && inside(icons[icon.cel], icon.x, icon.y, dx, dy)) {
        *province = p;
        return icon;
      }
    }
  }
  return std::nullopt;
}

void redraw(AppState& app) {
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace

// The count is the smallest of the screen's five per-province tables and the state's three lists.
// Every index below it is valid in all eight, which lets a state with more provinces than the
// screen is drawn without reading past a table.
std::uint64_t campaign_province_span(const CampaignScreen& screen, const CampaignState& state) {
  return std::min({screen.area_origins.size(), screen.name_points.size(), screen.icon_origins.size(),
                   screen.numeral_points.size(), screen.flag_points.size(), state.status.size(),
                   state.subjugation.size(), state.units.size()});
}

// The scroll limit is the map width minus the view width: a 900-wide map in a 520-wide view
// scrolls 0 to 380. The result is 0 with no map or a map narrower than the view, and is capped at
// INT32_MAX.
std::int32_t campaign_scroll_limit(const CampaignScreen& screen) {
  if (!screen.map) return 0;
  const std::int64_t limit = static_cast<std::int64_t>(screen.map->width) - screen.view_width;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(limit, 0, INT32_MAX));
}

// Returns the first province whose blackout has a non-zero pixel under the point. The point is
// shifted by the scroll, the view origin and the area origin across, and by map_top as well down.
// The flag in valid is set only during a drag: for a flag drag it holds when the army can march
// there, and for an icon drag when the province is not the source and has status 2. With no match,
// the result is {false, 0}.
std::pair<bool, std::uint64_t> campaign_province_at(const CampaignScreen& screen, const CampaignState& state,
                                                   const CampaignView& view, std::int32_t x, std::int32_t y) {
  if (!inside_viewport(screen, x, y)) return {false, 0};
  // Provinces beyond the blackout list are also excluded, since their shapes are read from it.
  const std::uint64_t n = std::min<std::uint64_t>(campaign_province_span(screen, state), screen.area_blackouts.size());
  for (std::uint64_t i = 0; i < n; ++i) {
    const Canvas& shape = screen.area_blackouts[i];
    const std::int64_t px = std::int64_t{x} + view.scroll - screen.view_origin.x - screen.area_origins[i].x;
    const std::int64_t py = std::int64_t{y} - screen.view_origin.y - screen.map_top - screen.area_origins[i].y;
    if (!canvas_is_consistent(shape) || !inside(shape, 0, 0, px, py)) continue;
    if (shape.pixels[static_cast<std::size_t>(py) * shape.width + static_cast<std::size_t>(px)] == 0) continue;
    bool valid = false;
    if (view.drag_kind == kCampaignDragFlag) {
      valid = campaign_can_march_to(state, i);
    } else if (view.drag_kind == kCampaignDragIcon) {
      valid = i != view.drag_source && state.status[i] == 2;
    }
    return {valid, i};
  }
  return {false, 0};
}

// Gives an empty hit outside the viewport. Inside it, the flag takes precedence over icons, and
// icons over the map. A scroll hit records the current scroll and the cursor x so that a drag can
// scroll relative to them.
CampaignHit campaign_hit_test(const CampaignScreen& screen, const CampaignState& state, const CampaignView& view,
                              std::int64_t frame_width, std::int64_t frame_height, std::int32_t x, std::int32_t y) {
  const CampaignPoint origin = campaign_dialog_origin(screen, frame_width, frame_height);
  const std::int32_t dx = x - origin.x, dy = y - origin.y;
  if (!inside_viewport(screen, dx, dy)) return {};
  if (state.current < campaign_province_span(screen, state) && screen.army_flag) {
    // The flag's top-left in dialog coordinates moves left with the scroll across and is offset by
    // map_top down, matching how the map is drawn.
    const std::int64_t left = std::int64_t{screen.view_origin.x} + screen.flag_points[state.current].x - view.scroll;
    const std::int64_t top = std::int64_t{screen.view_origin.y} + screen.flag_points[state.current].y + screen.map_top;
    if (inside(*screen.army_flag, left, top, dx, dy)) return CampaignHit{CampaignHit::Kind::Flag};
  }
  std::uint64_t province = 0;
  if (auto icon = icon_under(screen, state, view, dx, dy, &province)) {
    return CampaignHit{CampaignHit::Kind::Icon, icon->denomination, province, icon->troop_kind};
  }
  CampaignHit hit{CampaignHit::Kind::Scroll};
  hit.scroll = view.scroll;
  hit.cursor_x = dx;
  return hit;
}

// Splits the icon under the point on a double click. A fifty becomes five tens, a ten two fives, a
// five five ones, and five ones merge back into a five. A denomination splits only when the next
// smaller group is empty, so 57 infantry, {1, 0, 1, 2}, becomes {0, 5, 1, 2} from its fifty, while
// its five stays whole because two ones remain.
bool campaign_unit_icon_at(const CampaignScreen& screen, const CampaignState& state, CampaignView& view,
                           std::int64_t frame_width, std::int64_t frame_height, std::int32_t x, std::int32_t y) {
  const CampaignPoint origin = campaign_dialog_origin(screen, frame_width, frame_height);
  std::uint64_t p = 0;
  const auto icon = icon_under(screen, state, view, x - origin.x, y - origin.y, &p);
  if (!icon) return false;
  const auto key = std::make_pair(p, icon->troop_kind);
  const auto split = view.icon_splits.find(key);
  // A split stored earlier is used when present; otherwise the split is the default breakdown of
  // the province's troop count.
  std::array<std::uint16_t, 4> c =
      split != view.icon_splits.end() ? split->second : campaign_troop_denominations(state.units[p][icon->troop_kind]);
  // c holds the counts of 50s, 10s, 5s and 1s.
  switch (icon->denomination) {
    case 50:
      if (c[1] != 0 || c[0] == 0) return false;
      c[0] -= 1;
      c[1] = 5;
      break;
    case 10:
      if (c[2] != 0 || c[1] == 0) return false;
      c[1] -= 1;
      c[2] = 2;
      break;
    case 5:
      if (c[3] != 0 || c[2] == 0) return false;
      c[2] -= 1;
      c[3] = 5;
      break;
    case 1:
      if (c[3] < 5) return false;
      c[3] -= 5;
      c[2] += 1;
      break;
    default: return false;
  }
  // The stored split is what the icon layout draws from now on.
  view.icon_splits[key] = c;
  return true;
}

// Dialog units become pixels at 7/4 across and 13/8 down, so an item at x 20 starts at pixel 35.
// The first item in list order that contains the point wins.
std::optional<std::uint16_t> campaign_dialog_control_at(const CampaignScreen& screen, std::int64_t frame_width,
                                                        std::int64_t frame_height, std::int32_t x, std::int32_t y) {
  if (!screen.dialog) return std::nullopt;
  const CampaignPoint origin = campaign_dialog_origin(screen, frame_width, frame_height);
  const std::int32_t dx = x - origin.x, dy = y - origin.y;
  for (const DialogItem& item : screen.dialog->items) {
    const std::int32_t ix = item.x * 7 / 4, iy = item.y * 13 / 8, w = item.cx * 7 / 4, h = item.cy * 13 / 8;
    if (dx >= ix && dx < ix + w && dy >= iy && dy < iy + h) return item.id;
  }
  return std::nullopt;
}

// The scroll target is the province's name point when it has one. Otherwise it is the area origin
// plus half the shadow or outline width. The target is put mid-view and clamped: a name at x 400
// in a 520-wide view scrolls to 140.
std::int32_t campaign_scroll_offset(const CampaignScreen& screen, std::uint64_t p) {
  std::int64_t c = 0;
  if (p < screen.name_points.size() && screen.name_points[p]) {
    c = screen.name_points[p]->x;
  } else {
    c = p < screen.area_origins.size() ? screen.area_origins[p].x : 0;
    if (p < screen.area_shadows.size()) {
      c += static_cast<std::int64_t>(screen.area_shadows[p].width / 2);
    } else if (p < screen.area_outlines.size()) {
      c += static_cast<std::int64_t>(screen.area_outlines[p].width / 2);
    }
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(c - screen.view_width / 2, 0, campaign_scroll_limit(screen)));
}

// Gives the view's size and the cursor, both in image pixels, which is the space
// campaign_dialog_origin is computed in.
CampaignFrame campaign_frame(const AppState& app) {
  CampaignFrame frame;
  const ViewSize size = view_size_in_pixels(app);
  frame.width = size.width;
  frame.height = size.height;
  const ImagePoint cursor = image_point(app, app.cursor);
  frame.cursor_x = cursor.x;
  frame.cursor_y = cursor.y;
  return frame;
}

// Returns true when the event was taken by the map. The map ignores events while it is not shown
// or while a dialog or help reader is open. A press clears any notice, may split an icon on a
// double click, or else starts a drag chosen by the hit test. A release ends the drag by moving
// troops or marching.
bool campaign_map_mouse_button(AppState& app, bool pressed, std::chrono::steady_clock::time_point now) {
  if (!app.campaign_view || app.open_dialog || app.help_reader || !app.start_screens) return false;
  if (!app.campaign_screen || !app.campaign) return false;
  const CampaignScreen& screen = *app.campaign_screen;
  CampaignState& state = *app.campaign;
  CampaignView& view = *app.campaign_view;
  const CampaignFrame frame = campaign_frame(app);
  const CampaignPoint origin = campaign_dialog_origin(screen, frame.width, frame.height);
  const std::int32_t dx = frame.cursor_x - origin.x, dy = frame.cursor_y - origin.y;

  if (pressed) {
    // The press is the player's next action: a notice has been seen.
    if (!view.notice.empty()) {
      view.notice.clear();
      redraw(app);
    }
    bool double_click = false;
    if (app.campaign_last_press) {
      const auto elapsed = std::chrono::duration_cast<milliseconds>(now - app.campaign_last_press->time).count();
      // A double click is a second press within 400 ms and 4 pixels each way of the last one. A
      // press stamped before the last one never counts.
      double_click = elapsed >= 0 && elapsed < 400 &&
                     std::abs(std::int64_t{frame.cursor_x} - app.campaign_last_press->x) <= 4 &&
                     std::abs(std::int64_t{frame.cursor_y} - app.campaign_last_press->y) <= 4;
    }
    // The press is recorded before a split is tried. It is cleared after a successful split, so
    // that a third quick click starts a new pair instead of splitting again.
    app.campaign_last_press = CampaignPress{now, frame.cursor_x, frame.cursor_y};
    // No splitting happens while changed provinces are still being shown.
    if (double_click && view.changed_provinces.empty() &&
        campaign_unit_icon_at(screen, state, view, frame.width, frame.height, frame.cursor_x, frame.cursor_y)) {
      app.campaign_last_press.reset();
      redraw(app);
      return true;
    }
    const CampaignHit hit = campaign_hit_test(screen, state, view, frame.width, frame.height, frame.cursor_x,
                                              frame.cursor_y);
    switch (hit.kind) {
      case CampaignHit::Kind::None: return false;
      case CampaignHit::Kind::Flag: view.drag_kind = kCampaignDragFlag; break;
      case CampaignHit::Kind::Icon:
        view.drag_kind = kCampaignDragIcon;
        view.drag_denomination = hit.denomination;
        view.drag_source = hit.province;
        view.drag_troop_kind = hit.troop_kind;
        break;
      case CampaignHit::Kind::Scroll:
        view.drag_kind = kCampaignDragScroll;
        view.drag_start_scroll = hit.scroll;
        // The starting cursor x is stored in drag_source as the bits of a signed value. The move
        // handler casts it back, so a negative x survives the round trip.
        view.drag_source = static_cast<std::uint64_t>(static_cast<std::int64_t>(hit.cursor_x));
        break;
    }
    // The drag cursor starts at the press point, so a dragged image is drawn there at once.
    view.drag_cursor_x = dx;
    view.drag_cursor_y = dy;
    redraw(app);
    return true;
  }

  if (view.drag_kind == kCampaignDragNone) return false;
  const auto [valid, p] = campaign_province_at(screen, state, view, dx, dy);
  if (view.drag_kind == kCampaignDragIcon && valid) {
    // Stored splits for both provinces are dropped once their counts change, so the layout falls
    // back to the new totals.
    if (campaign_transfer_troops(state, view.drag_source, p, view.drag_troop_kind, view.drag_denomination)) {
      view.icon_splits.erase({view.drag_source, view.drag_troop_kind});
      view.icon_splits.erase({p, view.drag_troop_kind});
    }
  } else if (view.drag_kind == kCampaignDragFlag && valid && campaign_march_to(state, p)) {
    // After a march, exactly one of Battle and Subjugate is enabled, depending on whether a battle
    // lies ahead. In game 2 it is always Battle.
    const bool battle = campaign_battle_ahead(state);
    view.battle_enabled = battle;
    view.subjugate_enabled = !battle;
    const std::string name = p < screen.province_names.size() ? screen.province_names[p] : std::string();
    view.report_lines.push_back(campaign_march_line(state.game, battle, name));
    if (state.game == 2) {
      view.battle_enabled = true;
      view.subjugate_enabled = false;
    }
  }
  // Releasing always ends the drag and the hover mark, including when the drop was invalid or
  // refused.
  view.drag_kind = kCampaignDragNone;
  view.hover_valid = false;
  redraw(app);
  return true;
}

// On a move during a drag, the drag cursor follows the pointer. A scroll drag sets scroll = start
// scroll + start x - x, clamped to the limit, so moving 30 left scrolls 30 right. Flag and icon
// drags within 50 of either side scroll 20 per move. Hover is updated on every move.
void campaign_map_mouse_move(AppState& app) {
  if (!app.campaign_screen || !app.campaign || !app.campaign_view) return;
  const CampaignScreen& screen = *app.campaign_screen;
  CampaignView& view = *app.campaign_view;
  const CampaignFrame frame = campaign_frame(app);
  const CampaignPoint origin = campaign_dialog_origin(screen, frame.width, frame.height);
  const std::int32_t x = frame.cursor_x - origin.x, y = frame.cursor_y - origin.y;
  const std::int32_t limit = campaign_scroll_limit(screen);
  if (view.drag_kind != kCampaignDragNone) {
    view.drag_cursor_x = x;
    view.drag_cursor_y = y;
    if (view.drag_kind == kCampaignDragScroll) {
      const std::int64_t scroll =
          std::int64_t{view.drag_start_scroll} + static_cast<std::int64_t>(view.drag_source) - x;
      view.scroll = static_cast<std::int32_t>(std::clamp<std::int64_t>(scroll, 0, limit));
    } else if (x < 50) {
      view.scroll = std::max(0, view.scroll - 20);
    } else if (x > 548) {
      view.scroll = std::min(limit, view.scroll + 20);
    }
  }
  const auto [valid, p] = campaign_province_at(screen, *app.campaign, view, x, y);
  view.hover_valid = valid;
  view.hovered_province = p;
  redraw(app);
}

// Shows each queued changed province for 2 seconds, starting its timer on the first tick. When the
// time is up, it moves to the next province with a fresh timer, which also restarts the dissolve
// that drawing times from changed_since. The view is scrolled to the front province. The tick asks
// to be called again 40 ms later and returns nothing once the queue is empty.
std::optional<std::chrono::steady_clock::time_point> campaign_centring_tick(AppState& app,
                                                                           std::chrono::steady_clock::time_point now) {
  if (!app.campaign_view || app.campaign_view->changed_provinces.empty()) return std::nullopt;
  CampaignView& view = *app.campaign_view;
  if (!view.changed_since) view.changed_since = now;
  if (now - *view.changed_since >= std::chrono::seconds(2)) {
    view.changed_provinces.pop_front();
    if (view.changed_provinces.empty()) {
      view.changed_since.reset();
    } else {
      view.changed_since = now;
    }
  }
  if (!view.changed_provinces.empty() && app.campaign_screen) {
    view.scroll = campaign_scroll_offset(*app.campaign_screen, view.changed_provinces.front().first);
  }
  redraw(app);
  return now + milliseconds(40);
}

}  // namespace tolvaran
