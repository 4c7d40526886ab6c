/*
 * Fills the help reader from the game's help file, the executable's ABOUTDLG template and
 * CREDITS.RTF, and answers clicks and the wheel over it. load_help_file keeps the parsed help in
 * app.help_file; the topic, contents, tutorial and info functions look topics up by title and
 * replace app.help_reader. Each reader's links vector has the same length as its paragraphs, so
 * each paragraph has one link slot. help_reader_click and help_reader_wheel do nothing without an
 * open reader, and recompose the screen after a change.
 */
#include "app/help.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "formats/dialog_template.h"
#include "formats/folder.h"
#include "formats/palette.h"
#include "formats/rtf.h"
#include "formats/text.h"
#include "render/game_folder.h"
#include "app/game_files.h"
#include "app/programs.h"
#include "app/screen.h"
#include "app/camera.h"
#include "ui/text_window.h"

namespace tolvaran {

namespace {

std::string fallback_text(AppState& app) {
  const ExeResources* resources = current_game_executable(app).resources.get();
  if (!resources) return {};
  // Entry 83 of the executable's string table is shown by show_info_screen when no topic matches;
  // it is empty without resources or that string.
  return pe_string(*resources, 83).value_or(std::string{});
}

}  // namespace

std::string_view help_file_name(GameKind game) {
  switch (game) {
    case GameKind::Vorsanth: return "VORSANTH.HLP";
    case GameKind::Ilvret: return "ILVRET.HLP";
    default: return "TALV.HLP";
  }
}

const std::optional<HelpFile>& load_help_file(AppState& app) {
  // Once a load succeeds the file is never read again; a failed load leaves help_file empty, so
  // the next call searches again.
  if (app.help_file) return app.help_file;
  // The file name follows the game detected in the data folder and is matched ignoring case.
  const auto path = find_file_ignore_case(app.data_dir, help_file_name(detect_game_folder(app.data_dir)));
  if (!path) return app.help_file;
  auto bytes = read_regular_file(*path, kHelpLimit);
  // A failed read, including a file refused by the kHelpLimit size limit, leaves help_file empty.
  if (!bytes) return app.help_file;
  if (auto help = hlp_read(*bytes)) app.help_file = std::move(*help);
  return app.help_file;
}

std::string about_dialog_close_label(AppState& app) {
  if (const ExeResources* resources = current_game_executable(app).resources.get())
    if (auto about = pe_dialog_template(*resources, "ABOUTDLG"))
      for (const auto& item : about->items)
        if (item.id == 1) return item.title;
  return "&Close";
}

HelpReader about_reader(AppState& app) {
  HelpReader reader;
  if (const ExeResources* resources = current_game_executable(app).resources.get()) {
    if (auto about = pe_dialog_template(*resources, "ABOUTDLG")) {
      reader.title = about->title;
      std::vector<const DialogItem*> statics;
      for (const auto& item : about->items)
        if (item.id == 0xFFFF) statics.push_back(&item);
      std::stable_sort(statics.begin(), statics.end(), [](const DialogItem* a, const DialogItem* b) {
        // Orders the texts top to bottom, breaking ties at equal y by title; the stable sort keeps
        // template order for identical entries.
        return a->y != b->y ? a->y < b->y : a->title < b->title;
      });
      for (const DialogItem* item : statics) reader.paragraphs.push_back(item->title);
    }
  }
  // The credits lines follow the template texts; a missing or unreadable file adds nothing.
  if (auto credits = find_file_ignore_case(app.data_dir, "CREDITS.RTF"))
    if (auto bytes = read_regular_file(*credits, kHelpLimit))
      for (auto& line : rtf_to_text(*bytes).lines) reader.paragraphs.push_back(std::move(line));
  reader.links.assign(reader.paragraphs.size(), std::nullopt);
  reader.buttons = {about_dialog_close_label(app)};
  return reader;
}

void open_help_topic(AppState& app, std::size_t n) {
  // The label is taken before the help file is loaded, so it does not depend on that load
  // succeeding.
  const std::string close = about_dialog_close_label(app);
  const auto& help = load_help_file(app);
  // n equal to topics.size() is out of range: nothing opens and any open reader stays unchanged.
  if (!help || n >= help->topics.size()) return;
  const HelpTopic& topic = help->topics[n];
  HelpReader reader;
  // The title is the topic's own title when it is not blank, else its first paragraph, else left
  // empty.
  if (!trim_ascii_space(topic.title).empty())
    reader.title = topic.title;
  else if (!topic.paragraphs.empty())
    reader.title = topic.paragraphs.front();
  reader.paragraphs = topic.paragraphs;
  reader.links.assign(reader.paragraphs.size(), std::nullopt);
  // help_reader_click closes the reader on button 0 and shows the contents on button 1.
  reader.buttons = {close, "Contents"};
  app.help_reader = std::move(reader);
}

void open_help_contents(AppState& app) {
  const auto& help = load_help_file(app);
  if (!help) return;
  HelpReader reader;
  reader.title = help->title;
  for (std::size_t i = 0; i < help->topics.size(); ++i) {
    // Untitled topics are skipped, so each link holds the topic's index in help->topics, not the
    // paragraph's position.
    if (trim_ascii_space(help->topics[i].title).empty()) continue;
    reader.paragraphs.push_back(help->topics[i].title);
    reader.links.emplace_back(i);
  }
  reader.buttons = {about_dialog_close_label(app)};
  app.help_reader = std::move(reader);
}

void open_tutorial(AppState& app) {
  const auto& help = load_help_file(app);
  if (help) {
    for (std::size_t i = 0; i < help->topics.size(); ++i) {
      // Case-sensitive substring match; the first matching topic in file order wins.
      if (help->topics[i].title.find("Tutorial") == std::string::npos) continue;
      open_help_topic(app, i);
      // Only the tutorial composes and redraws here; open_campaign_help leaves that to its caller.
      compose_screen(app);
      app_request_redraw(app);
      return;
    }
  }
  // Reached both when there is no help file and when no topic title contains "Tutorial".
  show_not_available_message(app);
}

void open_campaign_help(AppState& app) {
  const auto& help = load_help_file(app);
  if (!help) return;
  for (std::size_t i = 0; i < help->topics.size(); ++i) {
    // rfind from position 0 is a prefix test: "Campaign rules" matches, "The Campaign" does not.
    if (help->topics[i].title.rfind("Campaign", 0) == 0) {
      open_help_topic(app, i);
      return;
    }
  }
}

void show_info_screen(AppState& app, int kind) {
  if (kind == 0) {
    app.help_reader = about_reader(app);
    return;
  }
  HelpReader reader;
  reader.buttons = {about_dialog_close_label(app)};
  // The battle title is lowered so that topic names match it whatever their case.
  const std::string battle = ascii_lowered(app.title);
  const auto& help = load_help_file(app);
  const HelpTopic* found = nullptr;
  if (help) {
    for (const HelpTopic& topic : help->topics) {
      const std::string& t = topic.title;
      std::size_t end = std::string::npos;
      if (kind == 1) {
        end = t.find(" - ");
      } else if (t.find(" (") != std::string::npos && t.find("BC)") != std::string::npos) {
        end = t.find(" (");
      }
      if (end == std::string::npos) continue;
      const std::string name = ascii_lowered(trim_ascii_space(std::string_view(t).substr(0, end)));
      // The name must occur inside the lowered battle title, so "cannae" matches "the battle of
      // cannae"; an empty name never matches.
      if (!name.empty() && battle.find(name) != std::string::npos) {
        found = &topic;
        break;
      }
    }
  }
  if (found) {
    reader.title = found->title;
    auto from = found->paragraphs.begin();
    if (kind == 2) {
      auto marked = std::find_if(found->paragraphs.begin(), found->paragraphs.end(), [](const std::string& p) {
        return ascii_uppered(p).find("VICTORY CONDITIONS") != std::string::npos;
      });
      // Starts at the first paragraph containing "VICTORY CONDITIONS" in any case; without such a
      // paragraph the whole topic is shown.
      if (marked != found->paragraphs.end()) from = marked;
    }
    reader.paragraphs.assign(from, found->paragraphs.end());
  } else {
    // With no match the reader shows the battle title and the executable's fallback string.
    reader.title = app.title;
    reader.paragraphs = {fallback_text(app)};
  }
  reader.links.assign(reader.paragraphs.size(), std::nullopt);
  app.help_reader = std::move(reader);
}

void help_reader_click(AppState& app, std::int32_t x, std::int32_t y) {
  if (!app.help_reader) return;
  const ViewSize size = view_size_in_pixels(app);
  const HudContext no_art;
  const ModalWindow window = *app.help_reader;
  // Without a HUD, hit-testing runs on an empty HudContext.
  const ModalHit hit = modal_window_hit(app.hud ? *app.hud : no_art, window, size.width, size.height, x, y);
  if (const auto* link = std::get_if<modal_hit::Link>(&hit)) {
    open_help_topic(app, static_cast<std::size_t>(link->target));
  } else if (const auto* button = std::get_if<modal_hit::Button>(&hit)) {
    if (button->index == 0) {
      app.help_reader.reset();
    } else {
      open_help_contents(app);
    }
  } else {
    // A hit on nothing changes nothing and skips the redraw.
    return;
  }
  compose_screen(app);
  app_request_redraw(app);
}

void help_reader_wheel(AppState& app, double dy, bool lines) {
  if (!app.help_reader) return;
  const ViewSize size = view_size_in_pixels(app);
  // Line deltas move three steps a notch and pixel deltas one step per 13 pixels, both with the
  // sign flipped: one line up gives -3, and -26 pixels gives 2.
  const double steps = lines ? dy * -3 : dy / -13;
  // Truncated toward zero and clamped to ±1e9 before the conversion to an integer.
  const auto d = static_cast<std::int64_t>(std::clamp(std::trunc(steps), -1e9, 1e9));
  const std::int64_t height = size.height;
  // The text area is 358 pixels high from 527-pixel views up, else height minus 169; at 13 pixels
  // a line, an 800-pixel view shows 27 lines.
  const std::int64_t text_height = height >= 527 ? 358 : height - 169;
  const std::int64_t visible = std::max<std::int64_t>(1, text_height / 13);
  const HudContext no_art;
  const auto count = static_cast<std::int64_t>(
      text_wrap_line_count(app.hud ? *app.hud : no_art, *app.help_reader, size.width));
  // With 40 wrapped lines and 27 visible, scroll runs from 0 to 13; shorter texts stay at 0.
  const std::int64_t last = std::max<std::int64_t>(count - visible, 0);
  // The old scroll is capped at INT64_MAX / 2 so that adding d stays in range.
  const auto old = static_cast<std::int64_t>(std::min<std::uint64_t>(app.help_reader->scroll, INT64_MAX / 2));
  app.help_reader->scroll = static_cast<std::uint64_t>(std::clamp<std::int64_t>(old + d, 0, last));
  compose_screen(app);
  app_request_redraw(app);
}

}  // namespace tolvaran
