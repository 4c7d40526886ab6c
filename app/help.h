#pragma once

// The game's help file and credits in the help reader: the contents, a topic,
// the tutorial, About and the battle's history and victory conditions.
// Every failure is silent: no reader opens, or the fallback text shows.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/game_kind.h"
#include "formats/hlp.h"
#include "app/app_state.h"

namespace tolvaran {

// "TALV.HLP", "VORSANTH.HLP", "ILVRET.HLP" by game; an unknown game takes the
// first game's.
std::string_view help_file_name(GameKind game);

// The game's help file, read and kept on its first successful load; nothing
// when it is missing or does not parse (the next call tries again).
const std::optional<HelpFile>& load_help_file(AppState& app);

// The caption of control 1 of the current game's ABOUTDLG template, else
// "&Close".
std::string about_dialog_close_label(AppState& app);

// The About texts: the template's caption as the title, its unnamed static
// texts top to bottom, then the lines of the data folder's CREDITS.RTF.
HelpReader about_reader(AppState& app);

// Opens topic n in the help reader; nothing without a help file or topic.
void open_help_topic(AppState& app, std::size_t topic);
// The contents: the help title and one linked line per titled topic.
void open_help_contents(AppState& app);
// The first topic whose title contains "Tutorial", else the "not available"
// message; composes and requests the redraw.
void open_tutorial(AppState& app);
// The first topic whose title begins with "Campaign" (the campaign screen's
// help button).
void open_campaign_help(AppState& app);
// 0 About, 1 the current battle's history, 2 its victory conditions.
void show_info_screen(AppState& app, int kind);

// A click while the help reader is open, at an image point: a link opens its
// topic, button 0 closes the reader and any other button shows the contents.
// Composes and redraws after a change.
void help_reader_click(AppState& app, std::int32_t x, std::int32_t y);

// The wheel over the help reader: by whole lines (three a notch; a line
// for 13 pixels), never beyond the last screenful.
void help_reader_wheel(AppState& app, double dy, bool lines);

}  // namespace tolvaran
